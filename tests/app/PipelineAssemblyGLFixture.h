// Shared fixture of the pipeline-assembly GL tests: the Application's own window and context with
// every program and file texture registered from small fixture data (one stand-in GLSL pair for
// all fifteen programs, 4 x 4 images, a one-triangle plant mesh), and the owned nodes by name.
#pragma once

#include "app/Application.h"
#include "app/PipelineAssembly.h"

#include <gtest/gtest.h>

#include <memory>

class SceneObject;

namespace app_test {

// The owned nodes by creation order.
enum Node {
    BloomVertical, BloomHorizontal, BloomTarget, SceneTarget, ReflectionTarget, RefractionTarget, LightTarget,
    LightView, BloomStep1, BloomStep2, BloomStep3, BloomCombine,
    Root, SceneGroup, Landscape, Sky, Water, Terrain, FirstPlants, SecondPlants, LightSphere,
    NodeCount
};

// Names of the nodes for failure messages, by Node.
extern const char* const nodeNames[NodeCount];

// The fragment stage of every fixture program: reads texcoord, paints one colour.
extern const char* const standInFragmentSource;

// The owned node n.
inline SceneObject* node(Node n) { return ownedNodes.nodes.at(n); }

// The owned node n as its own kind (null if it is not one).
template <class T>
T* nodeAs(Node n) { return dynamic_cast<T*>(node(n)); }

// The program as it stands before its first frame: the Application's window and context, every
// program and file texture registered from the fixture data. Any driver-reported GL error fails.
class PipelineAssemblyGLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Application> application;
};

} // namespace app_test
