/*
 * Checks the text answers of SystemInfo against the kernel's own figures. Memory keys are compared
 * with sysinfo, and the drive keys are compared with statvfs of the working directory. The
 * operating-system keys must not be empty, and unknown or incomplete keys must answer an empty
 * string. Every numeric answer is parsed with Number, which also fails the test on text that is
 * not a plain decimal count.
 */
#include "platform/posix/SystemInfoLib.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <cstdlib>
#include <string>

namespace vek {
namespace {

// Any empty text or any character other than a digit fails the surrounding test, and strtoull then
// parses the digits.
uint64_t Number(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// The figures are checked against the kernel's own calls, a second source
// beside the files the answers are read from.
TEST(SystemInfo, AnswersMemoryInBytes) {
    struct sysinfo si {};
    ASSERT_EQ(sysinfo(&si), 0);
    uint64_t total = Number(SystemInfo("MEM,TotalMemory"));
    // sysinfo counts memory in units of mem_unit bytes, so multiplying by it gives the byte figure
    // that TotalMemory must match.
    EXPECT_EQ(total, static_cast<uint64_t>(si.totalram) * si.mem_unit);
    uint64_t avail = Number(SystemInfo("MEM,AvailMemory"));
    EXPECT_GT(avail, 0u);
    EXPECT_LE(avail, total);
    // TotalPage must equal RAM plus swap, both converted to bytes the same way.
    EXPECT_EQ(Number(SystemInfo("MEM,TotalPage")), total + static_cast<uint64_t>(si.totalswap) * si.mem_unit);
    EXPECT_GE(Number(SystemInfo("MEM,AvailPage")), avail);
    EXPECT_EQ(SystemInfo("mem,totalmemory"), SystemInfo("MEM,TotalMemory"));  // keys ignore case
}

TEST(SystemInfo, AnswersTheGameFoldersDriveInBytes) {
    struct statvfs fs {};
    ASSERT_EQ(statvfs(".", &fs), 0);
    EXPECT_EQ(SystemInfo("DRIVE,drives"), "C");
    for (const char* drive : {"C", "c:", "C:\\"}) {
        EXPECT_EQ(Number(SystemInfo(std::string("DRIVE,Total,") + drive)),
                  static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
        EXPECT_LE(Number(SystemInfo(std::string("DRIVE,Avail,") + drive)),
                  static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize);
    }
    EXPECT_FALSE(SystemInfo("DRIVE,FileSystem,C").empty());
    EXPECT_FALSE(SystemInfo("DRIVE,Type,C").empty());
    // A plain POSIX path is accepted in place of a drive letter.
    EXPECT_FALSE(Number(SystemInfo("DRIVE,Total,/")) == 0);
}

TEST(SystemInfo, UnknownKeysAnswerEmpty) {
    // These keys must all answer an empty string: an empty key, a category without a name, an
    // unknown name or category, a drive other than C, a folder that does not exist, and a bare
    // digit.
    for (const char* key : {"", "MEM", "MEM,", "MEM,Bogus", "FOO,Bar", "DirectX,Version", "DRIVE,Total,CD",
                            "DRIVE,Total,/no/such/folder", "DRIVE,Total,1"}) {
        EXPECT_EQ(SystemInfo(key), "") << key;
    }
}

TEST(SystemInfo, AnswersTheOperatingSystem) {
    EXPECT_FALSE(SystemInfo("OS,Name").empty());
    EXPECT_FALSE(SystemInfo("OS,Build").empty());
}

}  // namespace
}  // namespace vek
