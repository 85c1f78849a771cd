// Model: one loaded mesh, the list of its submeshes in file order.
#include "mesh/Model.h"

std::vector<Submesh*> Model::getSubmeshes() const
{
    std::vector<Submesh*> list;
    list.reserve(submeshes.size());
    for (const auto& submesh : submeshes) {
        list.push_back(submesh.get());
    }
    return list;
}
