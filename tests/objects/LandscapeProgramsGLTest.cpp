// Which program each landscape node draws with in each pass, and what it leaves behind in the
// shader manager: the program stack depth, the lock and the current program. Inside the water
// node's mirrored scene the reflection program is locked; the terrain and the sky open the lock
// for their own programs, the light sphere respects it.
#include "objects/ObjectsGLFixture.h"

#include "objects/SceneObject_LightSphere.h"
#include "objects/SceneObject_Skysphere.h"
#include "objects/SceneObject_Terrain.h"
#include "objects/SceneObject_Water.h"

using namespace objects_test;

namespace {

enum class Node { Terrain, Sky, LightSphere };

struct ProgramCase {
    const char* name;
    Node node;
    RenderPass pass;
    bool underWater;      // drawn in the water's subtree (pass 1 with the reflection program locked)
    const char* drawsWith; // the program whose colour the node's pixels must show
};

// Test listings show the row's name.
void PrintTo(const ProgramCase& row, std::ostream* out) { *out << row.name; }

std::unique_ptr<SceneObject> makeNode(Node node)
{
    switch (node) {
    case Node::Terrain:
        return std::make_unique<SceneObject_Terrain>();
    case Node::Sky:
        return std::make_unique<SceneObject_Skysphere>();
    case Node::LightSphere:
        return std::make_unique<SceneObject_LightSphere>();
    }
    return nullptr;
}

} // namespace

class LandscapeProgramsGLTest : public ObjectsGLTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(LandscapeProgramsGLTest, DrawsWithThePassProgramAndLeavesStackAndLockAsFound)
{
    const ProgramCase& row = GetParam();
    registerWaterProgram(false);
    std::unique_ptr<SceneObject> node = makeNode(row.node);

    // The node draws into a capture target between two probes, so its pixels and the state on
    // either side of it can be compared.
    ProbeNode before;
    ProbeNode after;
    CaptureNode capture;
    capture.addChild(&before);
    capture.addChild(node.get());
    capture.addChild(&after);
    Target window;
    window.bindAndClear();

    SceneObject_Water water;
    if (row.underWater) {
        water.addChild(&capture);
        water.traverse(Matrix4(), MainPass);
    } else {
        capture.traverse(Matrix4(), row.pass);
    }

    EXPECT_EQ(capture.target.centre(), signatures().at(row.drawsWith));

    ASSERT_EQ(before.records.size(), 1u);
    ASSERT_EQ(after.records.size(), 1u);
    const ProbeRecord& entered = before.records[0];
    const ProbeRecord& left = after.records[0];
    EXPECT_EQ(entered.pass, row.pass);
    EXPECT_EQ(entered.locked, row.underWater);
    EXPECT_EQ(left.locked, entered.locked);
    EXPECT_EQ(left.stackDepth, entered.stackDepth);
    EXPECT_EQ(left.currentProgram, entered.currentProgram);
    EXPECT_EQ(left.programInUse, entered.programInUse);

    // After the whole traversal the start-up state is back.
    ShaderManager& shaders = ShaderManager::instance();
    EXPECT_FALSE(shaders.locked);
    EXPECT_TRUE(shaders.programStack.empty());
    EXPECT_EQ(shaders.names[static_cast<size_t>(shaders.currentIndex)], "base");
}

// A terrain drawn in pass 1 outside a locked subtree is not a case the pipeline builds; it must
// still leave the lock clear and the stack balanced (row "TerrainReflectionUnlocked").
INSTANTIATE_TEST_SUITE_P(
    NodesAndPasses, LandscapeProgramsGLTest,
    ::testing::Values(ProgramCase{"TerrainMain", Node::Terrain, MainPass, false, "heightmap"},
                      ProgramCase{"TerrainReflection", Node::Terrain, ReflectionPass, true, "heightmap-reflect"},
                      ProgramCase{"TerrainLightView", Node::Terrain, LightViewPass, false, "heightmap-simple"},
                      ProgramCase{"TerrainReflectionUnlocked", Node::Terrain, ReflectionPass, false,
                                  "heightmap-reflect"},
                      ProgramCase{"SkyMain", Node::Sky, MainPass, false, "skysphere"},
                      ProgramCase{"SkyReflection", Node::Sky, ReflectionPass, true, "skysphere"},
                      ProgramCase{"SkyLightView", Node::Sky, LightViewPass, false, "skysphere"},
                      ProgramCase{"LightSphereMain", Node::LightSphere, MainPass, false, "light-sphere"},
                      ProgramCase{"LightSphereReflection", Node::LightSphere, ReflectionPass, true,
                                  "phong_shader-reflection"},
                      ProgramCase{"LightSphereLightView", Node::LightSphere, LightViewPass, false, "light-sphere"}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });
