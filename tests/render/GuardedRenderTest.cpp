// GuardedRender: whatever a render throws ends as one line and exit status 1, and the unfinished
// video goes; before, anything but a FATAL report ended in std::terminate and left the file.
#include "GuardedRender.h"

#include "foundation/PartialFile.h"
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

struct GuardRow {
    const char* name;
    std::function<int()> render;  // the render's stand-in: returns a status or throws
    int status;                   // what guardedRender returns
    std::string line;             // the whole of standard error
    bool kept;                    // the temporary file is still there (for the caller to keep)
};

// Test listings show the row's name.
void PrintTo(const GuardRow& row, std::ostream* out)
{
    *out << row.name;
}

const GuardRow rows[] = {
    {"Success", [] { return 0; }, 0, "", true},
    {"Failure", [] { return 1; }, 1, "", false},
    {"Stopped", [] { return 129; }, 129, "", false},
    {"OutOfMemory", []() -> int { throw std::bad_alloc(); }, 1, "tovrin-render: out of memory; the render stopped\n",
     false},
    {"StandardException", []() -> int { throw std::logic_error("no scene"); }, 1,
     "tovrin-render: the render stopped: no scene\n", false},
    {"AnythingElse", []() -> int { throw 42; }, 1, "tovrin-render: the render stopped on an unknown exception\n",
     false},
    // The logger printed a FATAL report's line when it threw.
    {"FatalReport", []() -> int { throw new std::runtime_error("FATAL"); }, 1, "", false},
};

class GuardedRenderTest : public ::testing::TestWithParam<GuardRow> {};

TEST_P(GuardedRenderTest, EveryEndIsAStatusAndOnlySuccessKeepsTheFile)
{
    PartialFile output;
    std::string error;
    ASSERT_TRUE(output.create("video.mp4", error)) << error;

    tovrin_test::OutputCapture errorOutput(STDERR_FILENO);
    const int status = guardedRender(GetParam().render, &output, 1);
    const std::string line = errorOutput.text();

    EXPECT_EQ(status, GetParam().status);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(std::filesystem::exists(output.temporaryPath()), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Ends, GuardedRenderTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<GuardRow>& row) { return std::string(row.param.name); });

} // namespace
