// Model: one loaded mesh, the list of its submeshes in file order.
// Made by Modelsmanager::loadModel; the plant node uploads the first submesh and deletes the Model.
#pragma once

#include "mesh/Submesh.h"

#include <memory>
#include <vector>

class Model {
public:
    // The submeshes in the order of the file; the Model owns them.
    std::vector<std::unique_ptr<Submesh>> submeshes;

    Model() = default;
    // Deletes every submesh.
    virtual ~Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The submeshes in file order; they stay owned by this Model.
    std::vector<Submesh*> getSubmeshes() const;
};
