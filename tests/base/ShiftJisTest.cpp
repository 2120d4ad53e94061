#include "base/ShiftJis.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(ShiftJisTable, CodesMapAsCodePage932) {
    struct Case {
        uint32_t code;
        char32_t ch;
    };
    // 0x817C and 0x8160 are where CP932 differs from plain Shift-JIS; 0x8754
    // is an NEC extension, 0xFA40 an IBM one.
    for (const Case& c : {Case{0x41, U'A'}, Case{0xB1, U'\uFF71'}, Case{0x82A0, U'あ'}, Case{0x8D82, U'高'},
                          Case{0x8175, U'「'}, Case{0x817C, U'\uFF0D'}, Case{0x8160, U'\uFF5E'},
                          Case{0x8754, U'\u2160'}, Case{0xFA40, U'\u2170'}, Case{0x8140, U'\u3000'}}) {
        EXPECT_EQ(SjisCodeToUnicode(c.code), c.ch) << std::hex << c.code;
        EXPECT_EQ(UnicodeToSjisCode(c.ch), c.code) << std::hex << c.code;
    }
    EXPECT_EQ(SjisCodeToUnicode(0x82FF), kNoCharacter);
    EXPECT_EQ(SjisCodeToUnicode(0x10000), kNoCharacter);
    EXPECT_EQ(UnicodeToSjisCode(U'\U0001F600'), kNoCode);
    // A character with an NEC and an IBM code goes back to the one the C
    // library's converter picks, the same both ways.
    EXPECT_EQ(SjisCodeToUnicode(UnicodeToSjisCode(SjisCodeToUnicode(0xEEEF))), SjisCodeToUnicode(0xEEEF));
}

TEST(ShiftJisTable, ConversionsKeepTextAndReplaceBadBytes) {
    const std::string sjis = "A\x82\xA0\x8D\x82\x81\x75 \xB1";  // "Aあ高「 ｱ"
    EXPECT_EQ(SjisToUtf8(sjis), "Aあ高「 ｱ");
    EXPECT_EQ(Utf8ToSjis("Aあ高「 ｱ"), sjis);
    // A bad two-byte character becomes one U+FFFD; a lead byte at the end too.
    EXPECT_EQ(SjisToUtf8("a\x82\xFF"
                         "b\x82"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // An unmappable character and a broken UTF-8 sequence each become '?'.
    EXPECT_EQ(Utf8ToSjis("x\xF0\x9F\x98\x80y\xE3\x81z"), "x?y?z");
    EXPECT_EQ(Utf8ToSjis(std::string("a\0b", 3)), std::string("a\0b", 3));
    // One conversion per literal: the same string object every time.
    EXPECT_EQ(&Sjis("停止中"), &Sjis("停止中"));
    EXPECT_EQ(Sjis("停止中"), Utf8ToSjis("停止中"));
}

}  // namespace
}  // namespace vek
