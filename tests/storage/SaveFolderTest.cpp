/*
 * Tests the save folder helpers on a real temporary folder. IsSafeSaveName accepts relative
 * Shift-JIS names with backslash subfolders. It rejects empty names, ".." steps, rooted or
 * drive-relative paths and embedded NUL bytes. The write, exists, read, rename and delete calls go
 * through the sandbox's TLooseFiles, so a name in any letter case reaches the same host file. Each
 * change is seen by the next lookup without anyone dropping a cached listing.
 */
#include "storage/SaveFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(SaveFolder, NamesStayInsideTheFolder) {
    struct Case {
        std::string name;
        // Whether IsSafeSaveName must accept the name.
        bool safe;
    } cases[] = {
        {"SaveData0.svd", true},
        {"sub\\slot.svd", true},
        {Utf8ToSjis("表.svd"), true},   // its trail byte is the byte of "\"
        {Utf8ToSjis("ソ\\..x"), true},  // "..x" is a name, not a step up
        {"", false},
        {"..\\Game.dat", false},
        {"a\\..\\..\\b", false},
        {"..", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:save.svd", false},
        {std::string("a\0b", 3), false},
    };
    // Names are printed as UTF-8 so that a failing Shift-JIS case reads plainly.
    for (const Case& c : cases) EXPECT_EQ(IsSafeSaveName(c.name), c.safe) << SjisToUtf8(c.name);
}

TEST(SaveFolder, WritesReachTheFileInItsCaseAndAreSeenAtOnce) {
    test::TestSandbox sandbox("vek-savefolder");
    TLooseFiles& files = sandbox.Files().Loose();
    ASSERT_TRUE(EnsureSaveFolder(files, "SaveData"));
    EXPECT_TRUE(fs::is_directory(sandbox / "SaveData"));
    // This first lookup fills the folder's listing, so the write below must update it rather than
    // leave it stale.
    EXPECT_FALSE(SaveFileExists(files, "SaveData", "Slot1.svd"));  // lists the folder once

    // Seen at once, without anyone dropping the listing by hand.
    ASSERT_TRUE(WriteSaveFile(files, "SaveData", "Slot1.svd", Bytes("one")));
    EXPECT_TRUE(SaveFileExists(files, "SaveData", "slot1.SVD"));
    // Another letter case writes the same file, not a second one.
    ASSERT_TRUE(WriteSaveFile(files, "SaveData", "SLOT1.svd", Bytes("two")));
    std::vector<uint8_t> read;
    ASSERT_TRUE(ReadSaveFile(files, "SaveData", "slot1.svd", read));
    EXPECT_EQ(read, Bytes("two"));
    size_t onDisk = 0;
    // Only one regular file proves that the second write in another case overwrote Slot1.svd
    // instead of creating a new file.
    for (const auto& e : fs::directory_iterator(sandbox / "SaveData")) onDisk += e.is_regular_file();
    EXPECT_EQ(onDisk, 1u);

    ASSERT_TRUE(RenameSaveFile(files, "SaveData", "slot1.svd", "Slot2.svd"));
    EXPECT_FALSE(SaveFileExists(files, "SaveData", "Slot1.svd"));
    EXPECT_TRUE(SaveFileExists(files, "SaveData", "slot2.svd"));
    ASSERT_TRUE(DeleteSaveFile(files, "SaveData", "SLOT2.SVD"));
    EXPECT_FALSE(SaveFileExists(files, "SaveData", "Slot2.svd"));
    // Deleting a name that is not there still reports success.
    EXPECT_TRUE(DeleteSaveFile(files, "SaveData", "never.svd"));

    // The unsafe name is refused before any write, so nothing appears next to the folder.
    EXPECT_FALSE(WriteSaveFile(files, "SaveData", "..\\Escaped.svd", Bytes("x")));
    EXPECT_FALSE(fs::exists(sandbox / "Escaped.svd"));
}

}  // namespace
}  // namespace vek
