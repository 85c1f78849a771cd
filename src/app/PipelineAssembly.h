// The list that owns every scene node the pipeline assembly creates (Application::assemblePipeline
// in PipelineAssembly.cpp). Tree links do not own; this list does, until the process exits.
#pragma once

#include <cstddef>
#include <vector>

class SceneObject;

// Owning pointers in creation order; at process exit each node is deleted front to back.
class OwnedNodeList {
public:
    // Deletes every node, first created first, through its virtual destructor.
    ~OwnedNodeList();
    // Takes ownership of node; returns it, for building a node and keeping it in one step.
    SceneObject* append(SceneObject* node);

    std::vector<SceneObject*> nodes; // in creation order; nothing is ever removed
};

// The nodes of the pipeline (empty until the first frame).
extern OwnedNodeList ownedNodes;
