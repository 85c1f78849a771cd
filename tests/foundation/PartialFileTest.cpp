// PartialFile: the rule every output follows. Each owner gets a temporary name of its own beside
// the asked one, keeps it by renaming, and removes it exactly once, however it is moved about.
#include "foundation/PartialFile.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>

namespace {

static_assert(!std::is_copy_constructible<PartialFile>::value && !std::is_copy_assignable<PartialFile>::value,
              "a copy would remove or rename one file twice");
static_assert(std::is_nothrow_move_constructible<PartialFile>::value, "owners move without throwing");

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// Two writers of one name (two runs at once): separate temporary files, last kept wins, nothing left.
TEST(PartialFileTest, TwoWritersOfOneNameGetTheirOwnTemporaryFiles)
{
    std::string error;
    PartialFile first;
    PartialFile second;
    ASSERT_TRUE(first.create("video.mp4", error)) << error;
    ASSERT_TRUE(second.create("video.mp4", error)) << error;
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_TRUE(exists(first.temporaryPath()));
    EXPECT_TRUE(exists(second.temporaryPath()));

    std::string reason;
    ASSERT_TRUE(writeWholeFile(first.temporaryPath(), "first", 5, reason)) << reason;
    ASSERT_TRUE(writeWholeFile(second.temporaryPath(), "second", 6, reason)) << reason;
    ASSERT_TRUE(first.keep(error)) << error;
    ASSERT_TRUE(second.keep(error)) << error;
    EXPECT_EQ(tovrin_test::readFile("video.mp4"), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

// A move hands the removal over: the moved-from owner leaves the file, the new one removes it.
TEST(PartialFileTest, MovedOwnerRemovesTheFileOnce)
{
    std::string error;
    std::string temporary;
    {
        PartialFile moved;
        {
            PartialFile original;
            ASSERT_TRUE(original.create("frame.png", error)) << error;
            temporary = original.temporaryPath();
            moved = std::move(original);
        }
        EXPECT_TRUE(exists(temporary)) << "the moved-from owner removed the file";
        EXPECT_EQ(moved.temporaryPath(), temporary);
    }
    EXPECT_FALSE(exists(temporary));
    EXPECT_FALSE(exists("frame.png"));
}

// The asked name turned into something else while the file was written: not replaced.
TEST(PartialFileTest, KeepRefusesATargetThatBecameAFolder)
{
    std::string error;
    PartialFile file;
    ASSERT_TRUE(file.create("video.mp4", error)) << error;
    std::filesystem::create_directory("video.mp4");
    EXPECT_FALSE(file.keep(error));
    EXPECT_EQ(error, "cannot write video.mp4: it is a folder");
    file.remove();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

} // namespace
