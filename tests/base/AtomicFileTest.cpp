#include "base/AtomicFile.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vek
