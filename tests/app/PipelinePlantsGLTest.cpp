// The plant instances the pipeline assembly scatters, in the program's own window and context: the
// two runs per node replayed from the unseeded rand sequence, and the same layout in every run
// of the program (each a process of its own).
#include "app/PipelineAssemblyGLFixture.h"

#include "mesh/SceneObject_OgreImport.h"
#include "support/TestMatrices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace app_test;
using tovrin_test::sameMatrix;

namespace {

// The instances of each plant node, as the assembly placed them.
std::vector<Matrix4> instancesOf(Node n) { return nodeAs<SceneObject_OgreImport>(n)->instances; }

TEST_F(PipelineAssemblyGLTest, PlantNodesHoldTheirTwoRunsOfTheUnseededSequence)
{
    // Nothing seeds the generator, so the assembly starts from the default seed, 1.
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    const std::vector<Matrix4> placed[2] = {instancesOf(FirstPlants), instancesOf(SecondPlants)};
    ASSERT_EQ(placed[0].size(), 126u);
    ASSERT_EQ(placed[1].size(), 126u);

    // Replay: seven draws per instance, run after run; runs 1 and 2 go to the first node, 3 and 4 to the second.
    std::srand(1);
    for (int run = 0; run < 4; ++run) {
        for (int i = 0; i < instancesPerRun; ++i) {
            int draw[7];
            for (int& d : draw)
                d = std::rand();
            const PlantDraws draws = {draw[0], draw[1], draw[2], draw[3], draw[4], draw[5], draw[6]};
            const Matrix4 expected = plantInstance(plantRuns[run], i, draws);
            const Matrix4& actual = placed[run / 2][(run % 2) * instancesPerRun + i];
            ASSERT_TRUE(sameMatrix(actual, expected)) << "run " << run + 1 << ", instance " << i;
        }
    }
}

// Prints the layout of both plant nodes, one exact line per instance.
std::string layoutText()
{
    std::ostringstream text;
    for (Node n : {FirstPlants, SecondPlants}) {
        for (const Matrix4& m : instancesOf(n)) {
            text << "plant";
            for (int k = 0; k < 16; ++k) {
                char number[32];
                std::snprintf(number, sizeof number, " %a", m[k]);
                text << number;
            }
            text << "\n";
        }
    }
    return text.str();
}

// The layout lines a fresh process of this test prints when asked to (see below).
std::string layoutOfAnotherRun()
{
    char executable[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0)
        return "";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string command = std::string("TOVRIN_PRINT_PLANT_LAYOUT=1 '") + executable + "' --gtest_filter=" +
                                test->test_suite_name() + "." + test->name() + " 2>/dev/null";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        return "";
    std::string layout;
    char line[1024];
    while (std::fgets(line, sizeof line, output) != nullptr) {
        if (std::string(line).rfind("plant ", 0) == 0)
            layout += line;
    }
    pclose(output);
    return layout;
}

TEST_F(PipelineAssemblyGLTest, EveryRunPlacesThePlantsAlike)
{
    application->assemblePipeline();
    ASSERT_EQ(ownedNodes.nodes.size(), size_t(NodeCount));
    const std::string layout = layoutText();
    if (std::getenv("TOVRIN_PRINT_PLANT_LAYOUT") != nullptr) {
        std::fputs(layout.c_str(), stdout);
        return;
    }

    ASSERT_EQ(std::count(layout.begin(), layout.end(), '\n'), 252);
    // Two more runs, each a process of its own with its own context and data.
    EXPECT_EQ(layoutOfAnotherRun(), layout);
    EXPECT_EQ(layoutOfAnotherRun(), layout);
}

} // namespace
