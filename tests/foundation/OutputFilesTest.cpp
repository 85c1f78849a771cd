// OutputFiles: the outputs of one command replace their targets together or not at all, and
// leave no temporary or kept-aside file behind either way.
#include "foundation/OutputFiles.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> namesHere()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The two outputs of a flight command, written and not yet committed.
void writeFlightAndMap(OutputFiles& outputs)
{
    std::string error;
    ASSERT_TRUE(outputs.add("flight.txt", error)) << error;
    ASSERT_TRUE(outputs.add("map.png", error)) << error;
    ASSERT_TRUE(outputs.write("flight.txt", "a new flight", error)) << error;
    ASSERT_TRUE(outputs.write("map.png", "a new map", error)) << error;
}

// A second target that cannot be replaced when the outputs are renamed: the first keeps its earlier
// content (or stays absent), whichever of the two existed before.
struct FailedCommitRow {
    const char* name;
    bool firstExisted;
};

class OutputFilesFailedCommitTest : public ::testing::TestWithParam<FailedCommitRow> {};

TEST_P(OutputFilesFailedCommitTest, NoTargetChanges)
{
    if (GetParam().firstExisted)
        tovrin_test::writeFile("flight.txt", "the earlier flight");
    std::string error;
    OutputFiles outputs;
    writeFlightAndMap(outputs);
    // Something else takes the map's name while the command works.
    std::filesystem::create_directory("map.png");

    EXPECT_FALSE(outputs.commit(error));
    EXPECT_EQ(error, "cannot write map.png: it is a folder");
    if (GetParam().firstExisted) {
        EXPECT_EQ(tovrin_test::readFile("flight.txt"), "the earlier flight");
    }
    std::vector<std::string> expected{"map.png"};
    if (GetParam().firstExisted)
        expected.insert(expected.begin(), "flight.txt");
    EXPECT_EQ(namesHere(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, OutputFilesFailedCommitTest,
                         ::testing::Values(FailedCommitRow{"FirstTargetExisted", true},
                                           FailedCommitRow{"FirstTargetIsNew", false}),
                         [](const ::testing::TestParamInfo<FailedCommitRow>& row) { return std::string(row.param.name); });

// The usual way: both replaced, nothing beside them.
TEST(OutputFilesTest, CommitReplacesEveryTarget)
{
    tovrin_test::writeFile("flight.txt", "the earlier flight");
    std::string error;
    OutputFiles outputs;
    writeFlightAndMap(outputs);
    ASSERT_TRUE(outputs.commit(error)) << error;
    EXPECT_EQ(tovrin_test::readFile("flight.txt"), "a new flight");
    EXPECT_EQ(tovrin_test::readFile("map.png"), "a new map");
    EXPECT_EQ(namesHere(), (std::vector<std::string>{"flight.txt", "map.png"}));
}

} // namespace
