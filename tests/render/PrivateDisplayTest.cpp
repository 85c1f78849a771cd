// The renderer's private display starts the Xvfb that scripts/xvfb.sh starts for the scripts and
// tests: the same words, its screen grown only for a window larger than the script's. Both servers
// are real, and each command line is read from /proc as the running server has it, so a change to
// either side that the other does not follow fails here.
#include "PrivateDisplay.h"

#include "RenderRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, char between)
{
    std::vector<std::string> words;
    std::istringstream parts(text);
    for (std::string word; std::getline(parts, word, between);)
        words.push_back(word);
    return words;
}

// The Xvfb command line of scripts/xvfb.sh, as the script runs it in a shell with no display.
std::vector<std::string> scriptCommandLine()
{
    return split(render_test::commandOutput(
                     "env -u DISPLAY -u TOVRIN_XVFB_SCREEN bash -c 'source \"$1\" >/dev/null && "
                     "tr \"\\0\" \"\\n\" < /proc/$TOVRIN_XVFB_PID/cmdline' xvfb '" +
                     tovrin_test::sourceDir() + "/scripts/xvfb.sh'"),
                 '\n');
}

// The command line of this process's Xvfb, the one child a started PrivateDisplay leaves.
std::vector<std::string> privateCommandLine()
{
    std::vector<std::string> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::istringstream children(tovrin_test::readFile(task.path().string() + "/children"));
        for (std::string child; children >> child;) {
            const std::vector<std::string> words = split(tovrin_test::readFile("/proc/" + child + "/cmdline"), '\0');
            if (!words.empty() && words[0] == "Xvfb")
                found = words;
        }
    }
    return found;
}

TEST(PrivateDisplayTest, StartsTheXvfbOfTheScripts)
{
    const std::vector<std::string> script = scriptCommandLine();
    // Xvfb -displayfd FD -screen 0 WIDTHxHEIGHTxDEPTH, then the script's other arguments.
    ASSERT_GT(script.size(), 6u) << "scripts/xvfb.sh started no Xvfb";
    ASSERT_EQ(script[1], "-displayfd");
    ASSERT_EQ(script[3], "-screen");
    const std::string depth = script[5].substr(script[5].rfind('x'));
    const struct {
        const char* name;
        int width, height;
        std::string screen; // the screen it starts
    } rows[] = {
        {"a window within the script's screen", 64, 48, script[5]},
        {"a window larger than the script's screen", 5000, 4000, "5000x4000" + depth},
    };
    for (const auto& row : rows) {
        PrivateDisplay display;
        std::string error;
        ASSERT_TRUE(display.start(row.width, row.height, error)) << row.name << ": " << error;
        std::vector<std::string> expected = script;
        expected[5] = row.screen;
        std::vector<std::string> started = privateCommandLine();
        // The display number comes back through a descriptor of each starter's own.
        if (started.size() > 2)
            started[2] = expected[2];
        EXPECT_EQ(started, expected) << row.name;
    }
}

} // namespace
