// SceneObject_MainPassOnly: the child is reached in the main pass only, with the parent's world
// matrix as if it hung in the filter's place.
#include "scene/SceneObject_MainPassOnly.h"

#include "support/TestMatrices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A node that notes the passes it is traversed in.
class PassLog : public SceneObject {
public:
    void traverse(Matrix4 parentWorld, RenderPass pass) override
    {
        passes.push_back(pass);
        worlds.push_back(parentWorld);
    }
    std::vector<RenderPass> passes;
    std::vector<Matrix4> worlds;
};

TEST(SceneObject_MainPassOnlyTest, ReachesTheChildInTheMainPassOnly)
{
    PassLog child;
    SceneObject_MainPassOnly filter(&child);
    const Matrix4 world = translate(Matrix4(), Vector3(1.0f, 2.0f, 3.0f));
    for (RenderPass pass : {LightViewPass, MainPass, ReflectionPass})
        filter.traverse(world, pass);
    ASSERT_EQ(child.passes, std::vector<RenderPass>{MainPass});
    EXPECT_TRUE(tovrin_test::sameMatrix(child.worlds[0], world));
}

} // namespace
