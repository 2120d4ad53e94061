/*
 * Tests TVekPath in three areas: how it normalizes a script path, how it searches for a file, and
 * how it saves its state. Normalization can write warnings to the error log, and the tests read
 * and reset that log with ErrorLines and ClearErrors. The search goes through the BaseFolder,
 * Exists and Found hooks, covering the base folder, the bare name and the added folders. The
 * folder list and the lock are saved to a byte stream and loaded back.
 */
#include "script/uVekPath.h"

#include <gtest/gtest.h>

#include <set>

#include "../TestSandbox.h"
#include "base/ByteStream.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"

namespace vek {
namespace {

using Lines = std::vector<std::string>;

// Builds the log line one warning produces: the fixed "[ERROR]:" prefix, then the message
// converted by Sjis, then the name exactly as passed, with no separator between them.
std::string Warning(const char* utf8Message, std::string_view name) {
    return "[ERROR]:" + Sjis(utf8Message) + std::string(name);
}

TEST(TVekPath, NormalizesNamesAndWarnsWhenAsked) {
    test::TestSandbox folder;  // for the error log
    // There is one message per fault: a leading backslash, a doubled backslash and a forward
    // slash. A name with several faults expects them in that order.
    const char* lead = "FileIO：パスの最初に\\を付けないでください：";
    const char* twice = "FileIO：パスに\\\\が含まないでください：";
    const char* slash = "FileIO：パスに/を使わないでください：";
    struct Case {
        std::string in;
        std::string out;
        std::vector<const char*> warnings;
    } cases[] = {
        {"a\\..\\b.s", "b.s", {}},
        {"a\\b\\..\\..\\c.s", "c.s", {}},
        {"..\\..\\a.s", "..\\..\\a.s", {}},
        {"a..b\\c.s", "a..b\\c.s", {}},
        {"\\a.s", "a.s", {lead}},
        {"a\\\\b.s", "a\\b.s", {twice}},
        {"a/b/c.s", "a\\b\\c.s", {slash}},
        {"\\a\\\\b/c.s", "a\\b\\c.s", {lead, twice, slash}},
        // 表 ends in the byte 0x5C: it is neither a separator nor half of "\\".
        {"\x95\x5C\\x.s", "\x95\x5C\\x.s", {}},
        {"\x95\x5C\\..\\x.s", "x.s", {}},
    };
    // quiet is default-constructed and loud is built with false. The loop shows that quiet logs
    // nothing even when asked to warn, while loud warns only when the second argument of Normalize
    // is true.
    TVekPath quiet;  // warnings off, as by default
    TVekPath loud(false);
    for (const Case& c : cases) {
        // The log is cleared for each case, so the emptiness check after the two silent calls sees
        // only this case's log.
        ClearErrors();
        EXPECT_EQ(quiet.Normalize(c.in, true), c.out) << c.in;
        EXPECT_EQ(loud.Normalize(c.in, false), c.out) << c.in;
        EXPECT_TRUE(ErrorLines().empty()) << c.in;
        EXPECT_EQ(loud.Normalize(c.in, true), c.out) << c.in;
        Lines expected;
        // The expected lines name the raw input, not the normalized result. For example,
        // "\a\\b/c.s" gives the lead, twice and slash lines, and all three end with that original
        // input.
        for (const char* w : c.warnings) expected.push_back(Warning(w, c.in));
        EXPECT_EQ(ErrorLines(), expected) << c.in;
    }
}

TEST(TVekPath, SearchesBaseFolderThenNameThenFoldersInOrder) {
    test::TestSandbox folder;
    std::set<std::string> files;
    Lines asked, found;
    TVekPath path(false);
    // The hooks supply the base folder, record every candidate asked about, answer from the files
    // set, and record each name reported as found.
    path.BaseFolder = [] { return std::string("scene\\"); };
    path.Exists = [&](const std::string& name) {
        asked.push_back(name);
        return files.count(name) > 0;
    };
    path.Found = [&](const std::string& name) { found.push_back(name); };
    path.AddFolder("img");
    // Folders get a trailing backslash and compare without case, so "IMG\" duplicates "img" and is
    // not added again. The list keeps the order in which folders were added.
    path.AddFolder("IMG\\");  // the same folder
    path.AddFolder("bg\\");
    EXPECT_EQ(path.Folders(), (Lines{"img\\", "bg\\"}));

    // Nothing exists yet, so all four candidates are tried in order: base folder, bare name, then
    // each folder. The failed search logs a not-found warning naming the request.
    EXPECT_EQ(path.Resolve("a.bmp", true, true), "");
    EXPECT_EQ(asked, (Lines{"scene\\a.bmp", "a.bmp", "img\\a.bmp", "bg\\a.bmp"}));
    EXPECT_EQ(ErrorLines(), Lines{Warning("FileIO：指定されたファイルが見つかりません：", "a.bmp")});

    files = {"bg\\a.bmp", "img\\a.bmp"};
    // With the second flag false, the hit is not passed to Found. img is returned before bg
    // because folders are searched in the order they were added.
    EXPECT_EQ(path.Resolve("a.bmp", false, true), "img\\a.bmp");
    EXPECT_TRUE(found.empty());
    files.insert("a.bmp");
    // The bare name is tried before the folders, so it wins as soon as it exists.
    EXPECT_EQ(path.Resolve("a.bmp", true, true), "a.bmp");
    files.insert("scene\\a.bmp");
    // The name is normalized before the search, so "x\..\a.bmp" becomes "a.bmp". The base folder,
    // tried first, now wins.
    EXPECT_EQ(path.Resolve("x\\..\\a.bmp", true, true), "scene\\a.bmp");
    EXPECT_EQ(found, (Lines{"a.bmp", "scene\\a.bmp"}));

    // Removal also ignores case, so "Img" removes "img\".
    path.RemoveFolder("Img");
    EXPECT_EQ(path.Folders(), Lines{"bg\\"});
}

TEST(TVekPath, AsksTheGamesDataFiles) {
    test::TestSandbox folder;
    folder.PackFile("sub\\here.s", "x");
    TVekPath path;
    // Exists answers from the sandbox's packed data files, so the added folder finds a file that
    // exists only in the pack.
    path.Exists = [&](const std::string& name) { return !folder.Files().Resolve(name).empty(); };
    path.AddFolder("sub");
    EXPECT_EQ(path.Resolve("here.s", false, false), "sub\\here.s");
    EXPECT_EQ(path.Resolve("there.s", false, false), "");
}

TEST(TVekPath, SavesFoldersAndLockAndRefusesDamage) {
    TVekPath path;
    path.AddFolder("a");
    path.AddFolder("\x95\x5C");  // 表: its 0x5C trail byte is no trailing '\'
    path.SetLocked(true);
    ByteWriter out;
    path.SaveState(out);
    // The saved layout, as the bytes show, is: a 32-bit little-endian count, then each folder as a
    // 16-bit length followed by its bytes including the trailing backslash, then one byte for the
    // lock. "a" is saved as 2 bytes, and the two-byte name gains a backslash.
    EXPECT_EQ(out.Data(), (std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 'a', '\\', 3, 0, 0x95, 0x5C, '\\', 1}));

    TVekPath back;
    ByteReader in(out.Data());
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(back.Folders(), path.Folders());
    EXPECT_TRUE(back.Locked());

    // Every truncated prefix, including the empty one, must fail to load.
    for (size_t n = 0; n < out.Size(); ++n) {
        ByteReader cut(out.Data().data(), n);
        EXPECT_FALSE(back.LoadState(cut)) << n;
    }
    // The count here is 0x7FFFFFFF, with only two bytes behind it, and the load is refused. A
    // refused load keeps the folders from the earlier successful load.
    const uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
    ByteReader bad(huge, sizeof huge);
    EXPECT_FALSE(back.LoadState(bad));
    EXPECT_EQ(back.Folders(), path.Folders());

    // ClearFolders also drops the lock.
    back.ClearFolders();
    EXPECT_TRUE(back.Folders().empty());
    EXPECT_FALSE(back.Locked());
}

}  // namespace
}  // namespace vek
