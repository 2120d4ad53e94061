#include "base/Names.h"

#include <gtest/gtest.h>

#include "base/ShiftJis.h"

namespace vek {
namespace {

TEST(FoldCase, LowersAsciiAndFullWidthCapitalsButNeverTrailBytes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GameData\\IMG\\A.BMP", "gamedata\\img\\a.bmp"},
        {"\x82\x60\x82\x79", "\x82\x81\x82\x9A"},  // full-width A, Z
        {"\x83\x9F", "\x83\xBF"},                  // Greek Alpha
        {"\x84\x4E\x84\x4F\x84\x60", "\x84\x7E\x84\x80\x84\x91"},  // Cyrillic N, O, Ya (0x847F skipped)
        {"\x83\x5C" "A", "\x83\x5C" "a"},           // trail byte 0x5C is not a letter
        {"\x82\x41", "\x82\x41"},                  // trail byte 'A' stays
    };
    for (const auto& c : cases) EXPECT_EQ(FoldCase(c.in), c.out) << c.in;
    SetFoldCaseMultiByte(false);
    EXPECT_EQ(FoldCase("\x82\x60Q"), "\x82\x60q");
    SetFoldCaseMultiByte(true);
}

// Comparing on the fly must order texts exactly as comparing their folded
// copies would, trail bytes and a lead byte at the very end included.
TEST(FoldCase, CompareFoldedOrdersAsTheFoldedCopiesDo) {
    const char* texts[] = {"",        "a",           "A",        "ab",       "B",        "\x82\x60",
                           "\x82\x81", "\x82\x41", "\x82\x61", "\x83\x5C" "A", "\x83\x5C" "a", "\x81",
                           "Z\x81",   "z",           "\x84\x60", "\x84\x91"};
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const char* a : texts)
        for (const char* b : texts)
            EXPECT_EQ(sign(CompareFolded(a, b)), sign(FoldCase(a).compare(FoldCase(b)))) << a << " / " << b;
}

TEST(NameHash, IsTheWeightedByteSum) {
    EXPECT_EQ(NameHash("ab"), 97u * 1 + 98u * 2);
    EXPECT_EQ(NameHash(""), 0u);
    // The weight wraps at 256: byte 256 has weight 0.
    std::string s(256, '\0');
    s[255] = 1;
    EXPECT_EQ(NameHash(s), 0u);
}

TEST(ShiftJis, ConvertsBothWaysAndReplacesBadBytes) {
    EXPECT_EQ(SjisToUtf8("\x83\x5C"), "\xE3\x82\xBD");  // ソ
    EXPECT_EQ(Utf8ToSjis("\xE3\x82\xBD"), "\x83\x5C");
    EXPECT_EQ(SjisToUtf8("a\x85\x40z"), "a\xEF\xBF\xBDz");  // unassigned pair
    EXPECT_EQ(SjisToUtf8("a\x83"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
    EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80z"), "a?z");  // no Shift-JIS form
    EXPECT_EQ(&Sjis("テスト"), &Sjis("テスト"));
}

TEST(Names, TrimAndCaseInsensitiveReplaceStepOverTwoByteCharacters) {
    EXPECT_EQ(Trim("\t  a b \r\n"), "a b");
    EXPECT_EQ(ReplaceIgnoreCase("x%%%APP y %%%app", "%%%app", "T"), "xT y T");
    // "\x83\x5C" + "n" must not match the pattern "\\n" inside the character.
    EXPECT_EQ(FindIgnoreCase("\x83\x5Cn", "\\n"), std::string::npos);
}

}  // namespace
}  // namespace vek
