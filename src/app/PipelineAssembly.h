// The render pipeline as one scene tree, built once in the first frame (Application::assemblePipeline
// in PipelineAssembly.cpp): the list that owns its 21 nodes, and the scatter of the plant instances.
// Tree links do not own; ownedNodes does, until the process exits.
#pragma once

#include "foundation/Matrix4.h"

#include <vector>

class SceneObject;

// Owning pointers in creation order; at process exit each node is deleted front to back.
class OwnedNodeList {
public:
    // Deletes every node, first created first, through its virtual destructor. This runs with the
    // static objects, after the window library has shut down and no GL context is current (see the .cpp).
    ~OwnedNodeList();
    // Takes ownership of node; returns it, for building a node and keeping it in one step.
    SceneObject* append(SceneObject* node);

    std::vector<SceneObject*> nodes; // in creation order; nothing is ever removed
};

// The nodes of the pipeline (empty until the first frame).
extern OwnedNodeList ownedNodes;

// One run of plant placement: a row of instancesPerRun plants starting at (x0, 1.5, z0).
struct PlantRun {
    float x0;    // x of the row's start
    int yRange;  // heights spread over 0.01 * (0 .. yRange - 1) above 1.5
    float z0;    // z of the row's start
};

// Plants per run; two runs fill each of the two plant nodes (126 of their 128 instances).
const int instancesPerRun = 63;
// The four runs in placement order: runs 0 and 1 fill the first plant node, 2 and 3 the second.
extern const PlantRun plantRuns[4];

// The seven rand() results behind one plant instance, in the order they are drawn.
struct PlantDraws {
    int a, b, c;   // rotation axis (c, b, a), each taken modulo 100
    int angle;     // rotation in degrees: angle % 30 - 15
    int z, y, x;   // jitter of the position, each taken modulo its range
};

// Draws the seven numbers of the next instance from rand(), in the order a, b, c, angle, z, y, x.
PlantDraws drawPlant();
// The placement of instance i (0 .. 62) of run: translate(x, y, z) * rotate(angle, (c, b, a));
// an axis of (0, 0, 0) gives no rotation.
Matrix4 plantInstance(const PlantRun& run, int i, const PlantDraws& draws);
