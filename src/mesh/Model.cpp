// Model: one loaded mesh, the list of its submeshes in file order.
// Made by the mesh reader at pipeline assembly for the plant node, which uploads its first submesh.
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
