// One frame of the assembled pipeline in the program's own window and context: the pass and the
// render target every node is drawn in, the state handed to the next frame, and a quiet end when
// the nodes are deleted after the window library is gone.
#include "app/PipelineAssemblyGLFixture.h"

#include "resources/ShaderManager.h"
#include "scene/SceneObject.h"
#include "scene/SceneObject_FBO.h"

#include "platform/WindowLayer.h"

#include <GL/glew.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace app_test;

namespace {

// One traversal of a node: the pass it was handed and the framebuffer bound when it was entered.
struct Visit {
    int pass;
    std::string target; // colour texture of the bound render target, or "window"
    bool operator==(const Visit& other) const { return pass == other.pass && target == other.target; }
};

std::ostream& operator<<(std::ostream& out, const Visit& visit)
{
    return out << "(" << visit.pass << ", " << visit.target << ")";
}

// Takes a node's place in one parent's child list and records every traversal through that link.
class TraversalProbe : public SceneObject {
public:
    TraversalProbe(SceneObject* watched, std::map<SceneObject*, std::vector<Visit>>& visits)
        : watched(watched), visits(visits) {}

    void traverse(Matrix4 parentWorld, RenderPass pass) override
    {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        visits[watched].push_back({pass, targetName(GLuint(framebuffer))});
        watched->traverse(parentWorld, pass);
    }

private:
    static std::string targetName(GLuint framebuffer)
    {
        if (framebuffer == 0)
            return "window";
        for (SceneObject* owned : ownedNodes.nodes) {
            const SceneObject_FBO* target = dynamic_cast<SceneObject_FBO*>(owned);
            if (target != nullptr && target->framebuffer == framebuffer)
                return target->colorTextureName;
        }
        return "unknown framebuffer " + std::to_string(framebuffer);
    }

    SceneObject* watched;
    std::map<SceneObject*, std::vector<Visit>>& visits;
};

TEST_F(PipelineAssemblyGLTest, OneFrameVisitsEveryNodeInItsPassesAndTargets)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));

    // Put a probe on every link, and one in front of the root, then draw one frame as renderFrame does.
    std::map<SceneObject*, std::vector<Visit>> visits;
    std::vector<std::unique_ptr<TraversalProbe>> probes;
    std::map<SceneObject*, std::vector<SceneObject*>> links;
    for (SceneObject* parent : ownedNodes.nodes) {
        links[parent] = parent->children;
        for (SceneObject*& child : parent->children) {
            probes.push_back(std::make_unique<TraversalProbe>(child, visits));
            child = probes.back().get();
        }
    }
    TraversalProbe rootProbe(application->rootNode, visits);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rootProbe.traverse(Matrix4(), MainPass);
    for (auto& link : links)
        link.first->children = link.second;

    const Visit light = {2, "fbo_light_color"};
    const std::vector<Visit> landscapeVisits = {light, {2, "scene_reflection"}, {0, "fbo_scene"},
                                                {1, "scene_reflection"}};
    const std::vector<Visit> mainAndLight = {light, {0, "fbo_scene"}};
    const std::map<Node, std::vector<Visit>> expected = {
        {Root, {{0, "window"}}},
        {BloomCombine, {{0, "window"}}},
        {SceneTarget, {{0, "window"}}},
        {LightTarget, {{0, "fbo_scene"}}},
        {LightView, {{0, "fbo_light_color"}}},
        {SceneGroup, mainAndLight},
        {Sky, landscapeVisits},
        {LightSphere, mainAndLight},
        {Landscape, landscapeVisits},
        {Terrain, {light, {2, "scene_refraction"}, {2, "scene_reflection"}, {0, "fbo_scene"},
                   {0, "scene_refraction"}, {1, "scene_reflection"}}},
        {FirstPlants, landscapeVisits},
        {SecondPlants, landscapeVisits},
        {RefractionTarget, mainAndLight},
        {Water, mainAndLight},
        // Entered once in the shadow pass and once inside the water, which has switched to pass 1.
        {ReflectionTarget, {light, {1, "fbo_scene"}}},
        {BloomTarget, {{0, "window"}}},
        {BloomStep3, {{0, "fbo_bloom"}}},
        {BloomHorizontal, {{0, "fbo_bloom"}}},
        {BloomStep2, {{0, "bloom-blurred-horizontal"}}},
        {BloomVertical, {{0, "bloom-blurred-horizontal"}}},
        {BloomStep1, {{0, "bloom-blurred-vertical"}}},
    };
    ASSERT_EQ(expected.size(), size_t(NodeCount));
    for (const auto& [n, nodeVisits] : expected)
        EXPECT_EQ(visits[node(n)], nodeVisits) << nodeNames[n];

    // The frame hands the next one the window, its viewport and an unlocked, empty program stack.
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_TRUE(SceneObject_FBO::framebufferStack.empty());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 1024, 768}));
    EXPECT_FALSE(ShaderManager::instance().locked);
    EXPECT_TRUE(ShaderManager::instance().programStack.empty());
}

// Last in the list: its destructor runs only once every node before it has been deleted.
class DeletionWitness : public SceneObject {
public:
    ~DeletionWitness() override { std::fputs("all pipeline nodes deleted\n", stderr); }
};

TEST_F(PipelineAssemblyGLTest, NodesAreDeletedQuietlyAfterTheWindowLibraryIsGone)
{
    // The child process re-runs this test from the start, so it inherits Mesa's error reporting.
    setenv("MESA_DEBUG", "1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            application->assemblePipeline();
            application->rootNode->traverse(Matrix4(), MainPass);
            ownedNodes.append(new DeletionWitness());
            // As the program ends: the window library goes first, the nodes with the static objects.
            glfwTerminate();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("all pipeline nodes deleted"),
                         ::testing::Not(::testing::HasSubstr("Mesa: ")),
                         ::testing::Not(::testing::HasSubstr("GL User Error"))));
}

} // namespace
