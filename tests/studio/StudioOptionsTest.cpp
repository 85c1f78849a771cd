// StudioOptions: every bad command line is one line; --help wins wherever it stands; the preview
// size the studio picks by itself keeps the flight moving at the usual sizes.
#include "StudioOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts the program name in front as argv[0]; the words are taken by value and outlive the call, so
// the char pointers into them stay valid while parseStudioOptions runs.
bool parse(std::vector<std::string> words, StudioOptions& options, std::string& error)
{
    words.insert(words.begin(), "tovrin-studio");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    return parseStudioOptions(int(argv.size()), argv.data(), options, error);
}

TEST(StudioOptionsTest, BadCommandLinesGetOneLine)
{
    struct Case {
        std::vector<std::string> words;
        const char* mentions;
    };
    // Each row pairs a bad command line with the text its error must quote: the option, its value
    // as in "--preview 4" beside --size 250x190, or both of --flight and --keys given together.
    const Case cases[] = {
        {{"--preview", "3"}, "--preview"},
        {{"--preview", "x"}, "--preview"},
        {{"--size", "100"}, "--size"},
        {{"--size", "10x10"}, "--size"},
        {{"--size", "250x190", "--preview", "4"}, "--preview 4"},
        {{"--flight", "a.txt", "--keys", "b.txt"}, "--flight and --keys"},
        {{"--at", "-1"}, "--at"},
        {{"--bogus"}, "--bogus"},
        {{"--keys"}, "--keys"},
    };
    for (const Case& c : cases) {
        StudioOptions options;
        std::string error;
        // Only the first word is logged, as enough to tell the rows apart.
        EXPECT_FALSE(parse(c.words, options, error)) << c.words[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(StudioOptionsTest, HelpAnywhereAndDefaults)
{
    StudioOptions options;
    std::string error;
    // --help after an unknown option still succeeds, so help wins over the error.
    ASSERT_TRUE(parse({"--bogus", "--help"}, options, error));
    EXPECT_TRUE(options.help);
    for (const char* word : {"--flight", "--keys", "--shaders", "--preview", "Tab", "Ctrl", "[ / ]", "K "})
        EXPECT_NE(studioUsage().find(word), std::string::npos) << word;

    StudioOptions defaults;
    ASSERT_TRUE(parse({"--keys", "keys.txt"}, defaults, error)) << error;
    // Without --preview the parsed value is 4, whatever size defaultPreview would pick.
    EXPECT_EQ(defaults.preview, 4);
    EXPECT_EQ(defaults.shaderFolder, "shaders");
    EXPECT_EQ(defaultPreview(512, 384), 2);
    EXPECT_EQ(defaultPreview(256, 192), 1);
    // 1022 x 766 gives 2 and 1023 x 767 gives 1, where 512 x 384 gives 2 and 256 x 192 gives 1.
    EXPECT_EQ(defaultPreview(1022, 766), 2);  // not divisible by 4: the next that divides
    EXPECT_EQ(defaultPreview(1023, 767), 1);
}

} // namespace
