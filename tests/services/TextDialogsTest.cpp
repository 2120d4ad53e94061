// The rules of the script text windows that need no window: where a long
// text is cut, which texts the checked window refuses, and the strict
// conversion of typed text.
#include "services/TextDialogs.h"

#include <gtest/gtest.h>

#include "base/ShiftJis.h"

namespace vek {
namespace {

TEST(TextDialogs, CutsNeverSplitACharacter) {
    const std::string text = Utf8ToSjis("aあbい");  // 61 82A0 62 82A2
    struct Case {
        size_t max;
        const char* kept;
    } cases[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "aあ"}, {5, "aあb"}, {6, "aあbい"}, {99, "aあbい"}};
    for (const Case& c : cases) EXPECT_EQ(SjisToUtf8(CutOnCharacter(text, c.max)), c.kept) << c.max;
    // A lead byte at the very end is one byte.
    EXPECT_EQ(CutOnCharacter("a\x82", 2), "a\x82");
}

TEST(TextDialogs, RefusalsAndTheLimitLine) {
    const char* tooLong16 = "最大16文字(2バイト文字は8文字)までです。";
    const char* forbidden = "使用禁止文字が含まれています。";
    struct Case {
        const char* typed;
        int32_t max;
        const char* refusal;  // "": accepted
    } cases[] = {
        {"ＡＢＣＤＥＦＧＨＩ", 16, tooLong16}, {"ＡＢＣＤＥＦＧＨ", 16, ""}, {"", -1, ""}, {"", 0, ""},
        {"a", 0, "最大0文字(2バイト文字は0文字)までです。"},                  {"a,b", -1, forbidden},
        {"a，b", -1, ""},     {"\"", -1, forbidden}, {"\\", -1, forbidden}, {"{", -1, forbidden},
        {"}", -1, forbidden}, {"tab\there", -1, forbidden}, {"한국", -1, forbidden}, {"\xC3", -1, forbidden},
        {"x", -7, ""},        {"a,bcdefghijklmnopq", 16, tooLong16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SjisToUtf8(TextInputRefusal(c.typed, c.max)), c.refusal) << c.typed << " max " << c.max;
    EXPECT_EQ(SjisToUtf8(TextInputLimitLine(16)), "最大16文字(２バイト文字は8文字)までです。");
    EXPECT_EQ(SjisToUtf8(TextInputLimitLine(7)), "最大7文字(２バイト文字は3文字)までです。");
    EXPECT_EQ(TextInputLimitLine(-1), "");
    EXPECT_EQ(TextInputLimitLine(-2), "");
}

TEST(TextDialogs, StrictConversionRefusesWhatShiftJisCannotWrite) {
    EXPECT_EQ(Utf8ToSjisStrict("aあ～"), Utf8ToSjis("aあ～"));
    EXPECT_EQ(Utf8ToSjisStrict(""), std::string());
    for (const char* bad : {"😀", "é", "\xFF", "ok\xE3\x81"}) EXPECT_FALSE(Utf8ToSjisStrict(bad)) << bad;
}

}  // namespace
}  // namespace vek
