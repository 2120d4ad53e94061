// The viewed-files counting of a thread: which found files count, how a
// count grows and stops, how prefixes are folded and cut, and the 1025-byte
// block a saved thread state carries.
#include "storage/FileViewLog.h"

#include <gtest/gtest.h>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"
#include "storage/TLabelLog.h"

namespace vek {
namespace {

TEST(FileViewLog, CountsFoundFilesUnderAPrefixOnly) {
    TLabelLog counts;
    TFileViewLog views;
    views.SetCounts(&counts);
    views.Found("cg\\a.png");  // no prefix yet: nothing counts
    EXPECT_EQ(counts.Count(), 0u);

    views.AddPrefix("CG\\");
    views.AddPrefix("System\\");  // a prefix never makes system files count
    views.AddPrefix("$$$");
    const struct {
        const char* found;
        int32_t count;  // of that name after the notification
    } cases[] = {
        {"cg\\a.png", 1},
        {"CG\\A.PNG", 2},            // folded: the same file
        {"Cg\\b.png", 1},
        {"bg\\a.png", -1},           // under no prefix
        {"c", -1},                   // shorter than the prefix
        {"system\\cg\\a.png", -1},   // the engine's own files
        {"SYSTEM\\x.png", -1},
        {"$$$saveimage,1.bmp", -1},  // generated pictures
    };
    for (const auto& k : cases) {
        views.Found(k.found);
        EXPECT_EQ(counts.Value(k.found), k.count) << k.found;
    }

    views.SetOff(true);
    views.Found("cg\\a.png");
    EXPECT_EQ(counts.Value("cg\\a.png"), 2);
    views.SetOff(false);
    views.Found("cg\\a.png");
    EXPECT_EQ(counts.Value("cg\\a.png"), 3);

    // Without a log nothing is counted, and nothing breaks.
    TFileViewLog alone;
    alone.AddPrefix("cg\\");
    alone.Found("cg\\a.png");
}

TEST(FileViewLog, ACountStopsAtItsCap) {
    TLabelLog counts;
    TFileViewLog views;
    views.SetCounts(&counts);
    views.AddPrefix("cg");
    const struct {
        int32_t stored;
        int32_t after;
    } cases[] = {
        {TFileViewLog::kMaxCount - 1, TFileViewLog::kMaxCount},
        {TFileViewLog::kMaxCount, TFileViewLog::kMaxCount},
        {INT32_MAX, INT32_MAX},  // stored by a script: left alone
        {-5, 1},                 // a negative count starts again
        {0, 1},
    };
    for (const auto& k : cases) {
        counts.Record("cg\\x", k.stored, true);
        views.Found("cg\\x");
        EXPECT_EQ(counts.Value("cg\\x"), k.after) << k.stored;
    }
}

TEST(FileViewLog, PrefixesAreFoldedAndCutAtACharacterBoundary) {
    const std::string kanji = Sjis("画像");  // two two-byte characters
    const struct {
        std::string prefix;
        std::string key;
    } cases[] = {
        {"CG\\Event\\", "cg\\event\\"},
        {"abcdefghijklmnopq", "abcdefghijklmno"},                  // 17 bytes: cut to 15
        {"abcdefghijklmn" + kanji, "abcdefghijklmn"},              // the 15th byte is a lead byte
        {"abcdefghijklm" + kanji, "abcdefghijklm" + kanji.substr(0, 2)},
        {"", ""},
    };
    for (const auto& k : cases) EXPECT_EQ(TFileViewLog::PrefixKey(k.prefix), k.key) << k.prefix;

    // What was cut still counts the files it begins, and is removed by the
    // same text in any case.
    TLabelLog counts;
    TFileViewLog views;
    views.SetCounts(&counts);
    views.AddPrefix("abcdefghijklm" + kanji);
    views.Found("abcdefghijklm" + kanji + "\\1.png");
    EXPECT_EQ(counts.Value("abcdefghijklm" + kanji + "\\1.png"), 1);
    views.RemovePrefix("ABCDEFGHIJKLM" + kanji + "xyz");
    EXPECT_EQ(views.Settings().prefixes[0], "");
}

TEST(FileViewLog, SixtyFourSlotsFirstFreeFirst) {
    TFileViewLog views;
    for (int i = 0; i < 70; ++i) views.AddPrefix("p" + std::to_string(i));
    EXPECT_EQ(views.Settings().prefixes[63], "p63");  // p64 .. p69 found no slot
    views.AddPrefix("p1");                             // the same prefix may stand twice
    views.RemovePrefix("P1");
    views.RemovePrefix("P5");
    EXPECT_EQ(views.Settings().prefixes[1], "");
    views.AddPrefix("new");
    EXPECT_EQ(views.Settings().prefixes[1], "new");
    EXPECT_EQ(views.Settings().prefixes[5], "");
    views.ClearPrefixes();
    for (const std::string& p : views.Settings().prefixes) EXPECT_EQ(p, "");
}

TEST(FileViewLog, TheSavedBlockCarriesTheSwitchAndThePrefixes) {
    TFileViewLog views;
    views.SetOff(true);
    views.AddPrefix("cg\\");
    views.AddPrefix(Sjis("あいうえおかきくけ"));  // 18 bytes, kept as 7 characters
    ByteWriter out;
    views.WriteBlock(out);
    const std::vector<uint8_t> block = out.Data();
    ASSERT_EQ(block.size(), TFileViewSettings::kBlockBytes);
    EXPECT_EQ(block.size(), 1025u);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[1], 3);
    EXPECT_EQ(std::string(block.begin() + 2, block.begin() + 5), "cg\\");
    EXPECT_EQ(block[17], 14);

    ByteReader in(block);
    const std::optional<TFileViewSettings> read = TFileViewLog::ReadBlock(in);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->off);
    EXPECT_EQ(read->prefixes, views.Settings().prefixes);

    // The prefixes read back count files again.
    TLabelLog counts;
    TFileViewLog loaded;
    loaded.SetCounts(&counts);
    loaded.Apply(*read);
    loaded.SetOff(false);
    loaded.Found("CG\\1.png");
    EXPECT_EQ(counts.Value("cg\\1.png"), 1);

    // A length byte past its field is cut to the field; a cut block fails.
    std::vector<uint8_t> odd(block);
    odd[1] = 200;
    ByteReader oddIn(odd);
    EXPECT_EQ(TFileViewLog::ReadBlock(oddIn)->prefixes[0].size(), 15u);
    ByteReader shortIn(std::span<const uint8_t>(block.data(), block.size() - 1));
    EXPECT_FALSE(TFileViewLog::ReadBlock(shortIn));
}

}  // namespace
}  // namespace vek
