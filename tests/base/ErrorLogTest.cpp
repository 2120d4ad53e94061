#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/ErrorLog.h"

namespace vek {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(ErrorLog, FirstLineRewritesTheFileLaterLinesAppend) {
    auto dir = std::filesystem::temp_directory_path() / "vek_errorlog_test";
    std::filesystem::create_directories(dir);
    auto path = dir / "ERRORLOG.txt";
    {
        std::ofstream old(path, std::ios::binary);
        old << "old contents\r\n";
    }
    SetErrorLogPath(path.string());
    ClearErrors();
    SetErrorFlag(false);

    ReportError("first");
    EXPECT_TRUE(ErrorFlag());
    AddErrorLine("context");
    EXPECT_EQ(ReadAll(path), "[ERROR]:first\r\ncontext\r\n");
    EXPECT_EQ(ErrorLines().size(), 2u);

    // After a reset the next error starts a new file.
    ClearErrors();
    SetErrorFlag(false);
    AddErrorLine("after reset");
    EXPECT_FALSE(ErrorFlag());
    EXPECT_EQ(ReadAll(path), "after reset\r\n");

    ClearErrors();
    SetErrorLogPath("ERRORLOG.txt");
    std::filesystem::remove_all(dir);
}

TEST(ErrorLog, AnUnwritableLogIsIgnored) {
    SetErrorLogPath("/nonexistent-folder/ERRORLOG.txt");
    ClearErrors();
    ReportError("still listed");
    EXPECT_EQ(ErrorLines().back(), "[ERROR]:still listed");
    ClearErrors();
    SetErrorFlag(false);
    SetErrorLogPath("ERRORLOG.txt");
}

}  // namespace
}  // namespace vek
