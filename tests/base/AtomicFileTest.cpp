#include "base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../TestSandbox.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(AtomicFile, ReplacesTheFileOrLeavesTheOldOneWhole) {
    test::TempFolder temp("vek-atomic");
    const fs::path dir = temp.Path();
    const std::string path = (dir / "a.txt").string();

    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, std::string_view("new\0data", 8)));
    EXPECT_EQ(ReadAll(path), std::string("new\0data", 8));
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A target that cannot be replaced (a folder in its place) fails, says
    // why, and leaves no temporary file behind.
    const std::string folder = (dir / "sub").string();
    fs::create_directories(dir / "sub" / "x");
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(folder, "x", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(fs::exists(folder + ".tmp"));
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(AtomicFile, NeverWritesThroughALinkOrALeftoverTemporaryFile) {
    test::TempFolder temp("vek-atomic");
    const fs::path dir = temp.Path();
    const std::string path = (dir / "save.svd").string();
    const fs::path victim = dir / "victim.txt";
    {
        std::ofstream(victim) << "untouched";
    }
    // A link planted where the temporary file goes is replaced, not
    // followed; a temporary file left by a killed writer is dropped.
    fs::create_symlink(victim, path + ".tmp");
    ASSERT_TRUE(WriteFileAtomically(path, "saved"));
    EXPECT_EQ(ReadAll(victim), "untouched");
    EXPECT_EQ(ReadAll(path), "saved");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    {
        std::ofstream(path + ".tmp") << "half a save";
    }
    ASSERT_TRUE(WriteFileAtomically(path, "again"));
    EXPECT_EQ(ReadAll(path), "again");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// What is not a file is never replaced: a pipe stays a pipe, and no
// temporary file is left beside it.
TEST(AtomicFile, LeavesAnythingButAFileAlone) {
    test::TempFolder temp("vek-atomic");
    const fs::path pipe = fs::path(temp.Path()) / "log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string why;
    EXPECT_FALSE(WriteFileAtomically(pipe.string(), "line", &why));
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(fs::exists(pipe.string() + ".tmp"));
    EXPECT_FALSE(WriteFileAtomically(temp.Path(), "x"));
}

}  // namespace
}  // namespace vek
