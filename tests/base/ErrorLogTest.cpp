/*
 * Checks the error log. The first line after a reset replaces the log file's contents, and later
 * lines are appended with CRLF endings. Every line is also kept in an in-memory list, which still
 * fills when the file cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../TestSandbox.h"
#include "base/ErrorLog.h"

namespace vek {
namespace {

// Binary mode keeps the CRLF endings as they were written, so the expected text can spell them
// out.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(ErrorLog, FirstLineRewritesTheFileLaterLinesAppend) {
    test::TestSandbox sandbox("vek-errorlog");
    const std::string path = sandbox / "ERRORLOG.txt";
    sandbox.WriteFile("ERRORLOG.txt", "old contents\r\n");

    ReportError("first");
    EXPECT_TRUE(ErrorFlag());
    AddErrorLine("context");
    // ReportError adds the "[ERROR]:" prefix, and AddErrorLine writes its text as given.
    EXPECT_EQ(ReadAll(path), "[ERROR]:first\r\ncontext\r\n");
    EXPECT_EQ(ErrorLines().size(), 2u);

    // After a reset the next error starts a new file.
    ClearErrors();
    SetErrorFlag(false);
    AddErrorLine("after reset");
    // AddErrorLine on its own does not raise the flag. It still starts a new file, because the
    // list was cleared.
    EXPECT_FALSE(ErrorFlag());
    EXPECT_EQ(ReadAll(path), "after reset\r\n");
}

TEST(ErrorLog, AnUnwritableLogIsIgnored) {
    test::TestSandbox sandbox("vek-errorlog");
    SetErrorLogPath("/nonexistent-folder/ERRORLOG.txt");
    ReportError("still listed");
    // The report stays in the list even though the file write fails.
    EXPECT_EQ(ErrorLines().back(), "[ERROR]:still listed");
}

}  // namespace
}  // namespace vek
