/*
 * Checks how TVekReader loads scripts from a sandbox folder, follows "@@@" includes, finds and
 * jumps to labels, reports its position, shapes each line with prefixes, replacements or a
 * plug-in, and writes and reads its state as a fixed-layout record. Each case packs files into a
 * test::TestSandbox, hands its file list to the reader, loads or jumps, then drains commands with
 * ReadAll. Load problems go to a shared error log, read with ErrorLines, so cases clear it with
 * ClearErrors before checking what the next step logs.
 */
#include "script/VekReaderLib.h"

#include <gtest/gtest.h>

#include "../TestSandbox.h"
#include "base/ByteStream.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "script/RegexService.h"

namespace vek {
namespace {

using Lines = std::vector<std::string>;

// Every non-empty command up to the end of the script.
Lines ReadAll(TVekReader& r) {
    Lines out;
    // The guard caps the loop at 100000 reads, so a reader that never reports AtEnd fails the
    // check instead of hanging the run.
    for (int guard = 0; guard < 100000 && !r.AtEnd(); ++guard) {
        std::string c = r.ReadCommand();
        // Empty results are dropped, so blank lines with no empty-line prefix and the empty read
        // at the end never show up in the list.
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

// Builds the exact log line for a load error. The message is written as UTF-8 and converted with
// Sjis because the log holds Shift-JIS bytes; the name follows with no separator.
std::string LoadError(const char* utf8Message, std::string_view name = {}) {
    return "[ERROR]:ScriptLoad:" + Sjis(utf8Message) + std::string(name);
}

// "@@@!" includes a file only if it has not been included yet, while plain "@@@" includes it every
// time. In the third case the plain include comes first, so the later "@@@!" is skipped. The
// fourth case shows leading blanks and a trailing // comment are allowed around an include.
TEST(TVekReader, IncludesOnceOrEveryTime) {
    struct Case {
        const char* main;
        Lines commands;
    } cases[] = {
        {"@@@!common.s\n@@@!common.s\n\\m\n", {"\\c", "\\m"}},
        {"@@@common.s\n@@@common.s\n\\m\n", {"\\c", "\\c", "\\m"}},
        {"@@@common.s\n@@@!common.s\n", {"\\c"}},
        {" \t@@@common.s // why\n", {"\\c"}},
    };
    for (const Case& c : cases) {
        // A fresh sandbox and reader for each case, so neither the files nor the record of what
        // was already included carry over.
        test::TestSandbox folder;
        folder.PackFile("common.s", "\\c\n");
        folder.PackFile("main.s", c.main);
        TVekReader r(&folder.Files());
        ASSERT_TRUE(r.LoadScript("main.s", true));
        EXPECT_EQ(ReadAll(r), c.commands) << c.main;
        EXPECT_TRUE(ErrorLines().empty()) << c.main;
    }
}

// sub\a.s includes b.s and c.s. sub\b.s exists, so it wins over the root b.s. There is no sub\c.s,
// so the root c.s is used.
TEST(TVekReader, IncludesLookBesideTheIncludingFileFirst) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "@@@sub\\a.s\n");
    folder.PackFile("sub\\a.s", "@@@b.s\n@@@c.s\n");
    folder.PackFile("sub\\b.s", "\\sub_b");
    folder.PackFile("b.s", "\\root_b");
    folder.PackFile("c.s", "\\root_c");
    TVekReader r(&folder.Files());
    ASSERT_TRUE(r.LoadScript("main.s", true));
    EXPECT_EQ(ReadAll(r), (Lines{"\\sub_b", "\\root_c"}));
}

TEST(TVekReader, ReportsBadIncludesAndKeepsWhatItHas) {
    test::TestSandbox folder;
    folder.PackFile("self.s", "@@@self.s\n@@@nothere.s\n\\x\n");
    folder.PackFile("a.s", "@@@b.s\n\\a\n");
    folder.PackFile("b.s", "@@@a.s\n\\b\n");
    TVekReader r(&folder.Files());

    // The self-include and the missing include are each logged and skipped, and loading still
    // succeeds, so the "\x" line survives (read back below).
    ASSERT_TRUE(r.LoadScript("self.s", true));
    EXPECT_EQ(ErrorLines(), (Lines{LoadError("自分のファイルをインクルードしようとしました:", "self.s"),
                                   LoadError("指定されたファイルが見つかりません:", "nothere.s")}));
    ClearErrors();

    // A missing main file fails and leaves the loaded script in place.
    EXPECT_FALSE(r.LoadScript("gone.s", true));
    EXPECT_EQ(ErrorLines(), (Lines{LoadError("指定されたファイルが見つかりません:", "gone.s"),
                                   LoadError("ファイル読み込みに失敗しました。")}));
    EXPECT_EQ(r.CurrentFileName(), "self.s");
    EXPECT_EQ(ReadAll(r), Lines{"\\x"});
    ClearErrors();

    // A circle stops after the hundred-and-first file.
    EXPECT_TRUE(r.LoadScript("a.s", true));
    EXPECT_EQ(ErrorLines(), Lines{LoadError("インクルードファイルの無限循環エラーです。")});
    EXPECT_EQ(r.LineCount(), 101);
}

TEST(TVekReader, LoadsAgainOnlyWhenForcedOrNamedOtherwise) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "\\one\n");
    TVekReader r(&folder.Files());
    ASSERT_TRUE(r.LoadScript("main.s", false));
    folder.PackFile("main.s", "\\one\n\\two\n");
    // With force off, a name equal to the loaded one ignores case, so the changed file is not read
    // again and the count stays at 1. With force on it is re-read and the count becomes 2.
    EXPECT_TRUE(r.LoadScript("MAIN.S", false));
    EXPECT_EQ(r.LineCount(), 1);
    EXPECT_TRUE(r.LoadScript("main.s", true));
    EXPECT_EQ(r.LineCount(), 2);
}

TEST(TVekReader, FindsTheFirstOfTwoEqualLabelsAndJumps) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "@@@x.s\n@@@y.s\n");
    folder.PackFile("x.s", "\\x0\n@@dup\n\\x\n");
    folder.PackFile("y.s", "@@dup\n\\y\n");
    folder.PackFile("other.s", "@@o\n\\o\n");
    TVekReader r(&folder.Files());
    ASSERT_TRUE(r.LoadScript("main.s", true));
    // Label lookup ignores case, and "@@dup" appears in both x.s and y.s; the first in load order
    // wins. Its line within x.s is 1, counted from 0 after "\x0".
    EXPECT_EQ(r.LabelFileName("@@DUP"), "x.s");
    EXPECT_EQ(r.LabelLineInFile("@@dup"), 1);
    EXPECT_EQ(r.FindLabel("@@nope"), -1);

    // "SELF" targets the script already loaded. The first read after a jump returns the label line
    // itself.
    ASSERT_TRUE(r.GotoLabel("SELF", "@@Dup"));
    EXPECT_EQ(r.ReadCommand(), "@@dup");
    EXPECT_EQ(r.ReadCommand(), "\\x");
    // Snapshot of the position, so the failed jumps below can be shown not to move it.
    const std::string before = r.PositionText();

    // Unknown labels, here or in another file, leave the position alone.
    EXPECT_FALSE(r.JumpToLabel("@@nope", 0, 0));
    EXPECT_FALSE(r.GotoLabel("other.s", "@@nope"));
    EXPECT_EQ(r.PositionText(), before);
    EXPECT_EQ(r.CurrentFileName(), "main.s");

    // A jump into a file that is not loaded loads that file, which changes CurrentFileName.
    ASSERT_TRUE(r.GotoLabel("other.s", "@@o"));
    EXPECT_EQ(r.CurrentFileName(), "other.s");
    EXPECT_EQ(ReadAll(r), (Lines{"@@o", "\\o"}));
}

TEST(TVekReader, CountsPositionsInTheLabelsOwnFile) {
    test::TestSandbox folder;
    folder.PackFile("inc.s", "\\inc\n");
    folder.PackFile("main.s",
                 "\\pre\n"
                 "/* block\n"
                 "   still comment\n"
                 "*/\n"
                 "@@@inc.s\n"
                 "\n"
                 "@@other\n"
                 "\\x\n"
                 "// c\n"
                 "@@top\n"
                 "\\a\n"
                 "\\b,1\\c\n"
                 "\\d\n");
    TVekReader r(&folder.Files());
    // Before anything is loaded, the position reads "EOF".
    EXPECT_EQ(r.PositionText(), "EOF");
    ASSERT_TRUE(r.LoadScript("main.s", true));
    EXPECT_EQ(r.LabelLineInFile("@@top"), 9);

    ASSERT_TRUE(r.JumpToLabel("@@top", 3, 0));
    EXPECT_EQ(r.PositionText(), "main.s @@top(13" + Sjis("行,") + "0" + Sjis("桁)"));
    EXPECT_EQ(r.CurrentLineText(), "\\d");

    ASSERT_TRUE(r.JumpToLabel("@@top", 0, 0));
    EXPECT_EQ(r.ReadCommand(), "@@top");
    EXPECT_EQ(r.ReadCommand(), "\\a");
    EXPECT_EQ(r.ReadCommand(), "\\b,1");
    EXPECT_EQ(r.PositionText(), "main.s @@top(12" + Sjis("行,") + "4" + Sjis("桁)"));
    EXPECT_EQ(r.ReadCommand(), "\\c");
    EXPECT_FALSE(r.AtEnd());
    EXPECT_EQ(r.ReadCommand(), "\\d");
    EXPECT_TRUE(r.AtEnd());
    // Reading past the end returns an empty string and stays at the end.
    EXPECT_EQ(r.ReadCommand(), "");
    EXPECT_TRUE(r.AtEnd());
}

TEST(TVekReader, SilentLabelsSkipPrefixesReplacementsAndTheCallback) {
    test::TestSandbox folder;
    folder.PackFile("main.s", Utf8ToSjis("@@talk\n"
                                      "こんにちは\n"
                                      " こんにちは\n"
                                      "\n"
                                      "\\wait\n"
                                      "@@!quiet\n"
                                      "こんにちは\n"
                                      "\n"
                                      "\\wait\n"));
    TVekReader r(&folder.Files());
    std::vector<std::pair<std::string, int>> entered;
    // Records the key and index the reader reports for each line it enters.
    r.SetLineEntered([&](const std::string& key, int32_t n) { entered.emplace_back(key, n); });
    r.SetTextLinePrefix("\\t,");
    r.SetEmptyLinePrefix("\\clk");
    r.AddReplacement("wait", "WAIT", 0);
    ASSERT_TRUE(r.LoadScript("main.s", true));
    ASSERT_TRUE(r.JumpToLabel("@@talk", 0, 0));

    const std::string hello = Utf8ToSjis("こんにちは");
    // "\t," goes only before the first greeting. The indented copy comes back without its leading
    // space and without the prefix. The blank line becomes "\clk", and "wait" is replaced. After
    // "@@!quiet" the text gets no prefix, the blank line stays empty (so ReadAll drops it), and
    // "\wait" is left as it is.
    EXPECT_EQ(ReadAll(r), (Lines{"@@talk", "\\t," + hello, hello, "\\clk", "\\WAIT", "@@!quiet", hello, "\\wait"}));
    // Every line from @@talk up to and including the @@!quiet line itself.
    ASSERT_EQ(entered.size(), 6u);
    // The key joins the file name and the label. n counts lines from the label, 0 to 5. No line
    // after "@@!quiet" is reported.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(entered[i], std::make_pair(std::string("main.s@@talk"), i));
}

TEST(TVekReader, StageChangesMidScriptApplyFromTheNextLine) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "\\a\n\\wait\nhello\n\n\\wait\nhello\n");
    TVekReader r(&folder.Files());
    ASSERT_TRUE(r.LoadScript("main.s", true));
    // Each setting below changes only the lines read after it, never one already returned.
    ASSERT_TRUE(r.SetLine(0, 0));
    EXPECT_EQ(r.ReadCommand(), "\\a");
    r.AddReplacement("wait", "WAIT", 0);
    EXPECT_EQ(r.ReadCommand(), "\\WAIT");
    r.SetTextLinePrefix("\\t,");
    EXPECT_EQ(r.ReadCommand(), "\\t,hello");
    r.SetEmptyLinePrefix("\\clk");
    EXPECT_EQ(r.ReadCommand(), "\\clk");
    r.ClearReplacements();
    // ClearReplacements removes the "wait" entry. As the next check shows, it also drops the
    // prefixes, so "hello" comes back bare.
    EXPECT_EQ(r.ReadCommand(), "\\wait");
    EXPECT_EQ(r.ReadCommand(), "hello");
}

// A plug-in that records every line it is given and returns the line with "\P" in front. Loaded
// returns true so the reader uses it.
class UpperReplacer : public ILineReplacer {
public:
    bool Loaded() const override { return true; }
    std::string ReplaceLine(std::string_view line) override {
        seen.emplace_back(line);
        return "\\P" + std::string(line);
    }
    Lines seen;
};

TEST(TVekReader, PluginSeesWholeLinesWhileReplacementIsOn) {
    test::TestSandbox folder;
    // A 3000-byte line checks that the plug-in gets the line whole, with no cut.
    const std::string longLine = std::string(3000, 'a');
    folder.PackFile("main.s", longLine + "\n");
    UpperReplacer plugin;
    TVekReader r(&folder.Files());
    r.SetLineReplacer(&plugin);
    r.SetTextLinePrefix("\\t,");
    ASSERT_TRUE(r.LoadScript("main.s", true));

    ASSERT_TRUE(r.SetLine(0, 0));
    EXPECT_EQ(plugin.seen, Lines{longLine});
    // While replacement is on, the plug-in's result stands as it is, and the "\t," prefix is not
    // added.
    EXPECT_EQ(r.CurrentLineText(), "\\P" + longLine);

    // Off: no plug-in, but plain text still gets its prefix.
    r.SetReplaceEnabled(false);
    // SetLine prepares the line again. The plug-in's list stays at one entry because it is not
    // called while replacement is off.
    ASSERT_TRUE(r.SetLine(0, 0));
    EXPECT_EQ(plugin.seen.size(), 1u);
    EXPECT_EQ(r.CurrentLineText(), "\\t," + longLine);

    // Clearing the table turns replacement back on and forgets the prefixes.
    r.ClearReplacements();
    EXPECT_TRUE(r.ReplaceEnabled());
    EXPECT_EQ(r.TextLinePrefix(), "");
}

// Leaves a reader partway through "\b,1\c", with two replacements and both prefixes set, and saves
// it into saved_. GotoLabel loads main.s by itself. folder_ is declared before reader_, so it is
// built first and its file list exists when reader_ takes a pointer to it.
class SavedReader : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.PackFile("main.s", "@@top\n\\a\n\\b,1\\c\n@@next\n\\n\n");
        reader_.AddReplacement("b", "B", 0);
        reader_.AddReplacement("xy", "XY", 3);
        reader_.SetTextLinePrefix("\\t,");
        reader_.SetEmptyLinePrefix("\\clk");
        ASSERT_TRUE(reader_.GotoLabel("main.s", "@@top"));
        reader_.ReadCommand();
        reader_.ReadCommand();
        ASSERT_EQ(reader_.ReadCommand(), "\\B,1");
        reader_.SaveState(saved_);
    }

    test::TestSandbox folder_;
    TVekReader reader_{&folder_.Files()};
    ByteWriter saved_;
};

TEST_F(SavedReader, WritesTheRecordFieldByField) {
    const std::vector<uint8_t>& b = saved_.Data();
    // shortAt reads a length byte followed by that many bytes. i32At reads four bytes
    // little-endian.
    auto shortAt = [&](size_t at) { return std::string(b.begin() + at + 1, b.begin() + at + 1 + b[at]); };
    auto i32At = [&](size_t at) { return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    EXPECT_EQ(shortAt(0), "main.s");
    EXPECT_EQ(shortAt(128), "@@top");
    // The fixed part of the record: the file name and the label each take a 128-byte slot at 0 and
    // 128. At 256 is the line offset from @@top: 2, the "\b,1\c" line. At 260 is column 4. A
    // single byte at 264 holds 1, and the two prefixes take 128-byte slots at 265 and 393.
    EXPECT_EQ(i32At(256), 2);
    EXPECT_EQ(i32At(260), 4);
    EXPECT_EQ(b[264], 1);
    EXPECT_EQ(shortAt(265), "\\t,");
    EXPECT_EQ(shortAt(393), "\\clk");
    // From 521 come counted strings: the current line, the number of entries, then pattern,
    // replacement and kind for each entry. "xy" is saved before "b" because the table keeps longer
    // patterns first.
    ByteReader tail(b.data() + 521, b.size() - 521);
    EXPECT_EQ(tail.CountedString(), "\\B,1\\c");
    EXPECT_EQ(tail.I32(), 2);
    EXPECT_EQ(tail.CountedString(), "xy");
    EXPECT_EQ(tail.CountedString(), "XY");
    EXPECT_EQ(tail.I32(), 3);
    EXPECT_EQ(tail.CountedString(), "b");
    EXPECT_EQ(tail.CountedString(), "B");
    EXPECT_EQ(tail.I32(), 0);
    EXPECT_TRUE(tail.Ok());
    EXPECT_TRUE(tail.AtEnd());
}

TEST_F(SavedReader, LoadsBackToTheSameBytesAndPlace) {
    TVekReader other(&folder_.Files());
    ByteReader in(saved_.Data());
    ASSERT_TRUE(other.LoadState(in));
    ByteWriter again;
    other.SaveState(again);
    EXPECT_EQ(again.Data(), saved_.Data());
    EXPECT_EQ(other.PositionText(), reader_.PositionText());
    // The restored reader continues with the rest of the saved line.
    EXPECT_EQ(other.ReadCommand(), "\\c");

    // A reset reader saves and loads without touching any file.
    other.Clear();
    ByteWriter empty;
    other.SaveState(empty);
    // A default-built reader with no file list still loads the record of a cleared reader, because
    // that record names no file to open.
    TVekReader fresh;
    ByteReader emptyIn(empty.Data());
    EXPECT_TRUE(fresh.LoadState(emptyIn));
    EXPECT_EQ(fresh.CurrentFileName(), "");
    EXPECT_TRUE(fresh.AtEnd());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SavedReader, RefusesDamagedRecordsAndStaysWhereItWas) {
    // Moves away from the saved place first, so a refused load can be shown to leave the reader at
    // @@next.
    ASSERT_TRUE(reader_.GotoLabel("self", "@@next"));
    const std::string position = reader_.PositionText();

    std::vector<std::vector<uint8_t>> damaged;
    // Every shortened copy of the record, from 0 bytes up to one byte short, must be refused.
    for (size_t n = 0; n < saved_.Size(); ++n)
        damaged.emplace_back(saved_.Data().begin(), saved_.Data().begin() + n);
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> d = saved_.Data();
        std::copy(bytes.begin(), bytes.end(), d.begin() + at);
        return d;
    };
    damaged.push_back(patched(128, {6, '@', '@', 'g', 'o', 'n', 'e'}));  // label no longer there
    damaged.push_back(patched(256, {0xFF, 0xFF, 0xFF, 0xFF}));           // negative line offset
    // The saved current line "\B,1\c" is 6 bytes after a 2-byte count, so the entry count starts
    // at 521 + 2 + 6 = 529.
    size_t countAt = 521 + 2 + 6;
    damaged.push_back(patched(countAt, {0xFF, 0xFF, 0xFF, 0x7F}));       // absurd entry count

    for (const auto& d : damaged) {
        ByteReader in(d);
        EXPECT_FALSE(reader_.LoadState(in)) << d.size();
    }
    // A refused load changes nothing: the position, the two replacements and the next command are
    // as they were before any attempt.
    EXPECT_EQ(reader_.PositionText(), position);
    EXPECT_EQ(reader_.Replacements().Entries().size(), 2u);
    EXPECT_EQ(reader_.ReadCommand(), "@@next");
}

}  // namespace
}  // namespace vek
