// The generator programs: each writes the files the program loads, where the program looks for
// them, and two runs into different directories give the same bytes.
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

struct Generator {
    const char* program;
    std::vector<std::string> outputs; // relative to the run directory
    std::string input = "";           // given after the run directory
};

const std::vector<Generator>& generators()
{
    static const std::vector<Generator> table = {
        {TOVRIN_MAKE_TEXTURES,
         {"textures/waterBump2.JPG", "textures/skysphere2.jpg", "textures/level1.png", "textures/terrain_gras.jpg",
          "textures/terrain_gras_normal.jpg", "textures/terrain_gras_bump.jpg", "textures/terrain_sand.jpg",
          "textures/terrain_sand_normal.jpg", "textures/terrain_sand_bump.jpg", "textures/stone09.jpg",
          "textures/stone09n.jpg", "textures/stone09b.jpg", "textures/Tovrin.color.jpg", "textures/Tovrin.bump.jpg",
          "textures/Tovrin.normal.jpg"}},
        {TOVRIN_MAKE_PLANT, {"models/Tovrin.mesh.xml"}},
        {TOVRIN_MAKE_FLIGHT, {"camera.txt"}, " '" + tovrin_test::sourceDir() + "/tools/flight_keys.txt'"},
    };
    return table;
}

int run(const std::string& program, const std::string& argument)
{
    const std::string command = "'" + program + "' " + argument + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Generators, WriteTheSameBytesOnEveryRun)
{
    // Each generator runs on its own into fresh directories, which it has to create.
    int k = 0;
    for (const Generator& generator : generators()) {
        const std::string first = "first/" + std::to_string(k), second = "second/" + std::to_string(k++);
        ASSERT_EQ(run(generator.program, first + generator.input), 0) << generator.program;
        ASSERT_EQ(run(generator.program, second + generator.input), 0) << generator.program;
        for (const std::string& output : generator.outputs) {
            const std::string bytes = tovrin_test::readFile(first + "/" + output);
            EXPECT_FALSE(bytes.empty()) << output;
            EXPECT_TRUE(bytes == tovrin_test::readFile(second + "/" + output)) << output << " differs between runs";
        }
    }
}

TEST(Generators, FailWithoutADirectoryOrWhenTheyCannotWrite)
{
    tovrin_test::writeFile("blocked", "a file where the run directory should be");
    for (const Generator& generator : generators()) {
        EXPECT_EQ(run(generator.program, ""), 2) << generator.program << " without an argument";
        EXPECT_EQ(run(generator.program, "blocked" + generator.input), 1) << generator.program << " into a file";
    }
}
