/*
 * Checks three dialog text helpers. The first picks a button from a typed character through the
 * accelerators, in the test order when one is given, and ignores case. The second folds line
 * breaks in the body text. The third decodes UTF-8 with replacement characters and encodes it
 * back.
 */
#include "platform/DialogText.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(DialogText, TypedCharacterFindsButtonInTestOrderIgnoringCase) {
    DialogRequest r;
    r.buttons = {"Yes(Y)", "No(N)", "Cancel(C)"};
    // Two buttons share an accelerator: the test order decides.
    r.accelerators = {U'Y', U'n', U'N'};
    // With test order 2, 0, 1, a typed n reaches button 2's N before button 1's n, since case is
    // ignored.
    r.testOrder = {2, 0, 1};
    EXPECT_EQ(ButtonForTypedChar(r, U'y'), 0);
    EXPECT_EQ(ButtonForTypedChar(r, U'Y'), 0);
    EXPECT_EQ(ButtonForTypedChar(r, U'n'), 2);
    r.testOrder.clear();  // left to right
    EXPECT_EQ(ButtonForTypedChar(r, U'N'), 1);
    EXPECT_EQ(ButtonForTypedChar(r, U'x'), -1);
    EXPECT_EQ(ButtonForTypedChar(r, 0), -1);
    // A zero accelerator means the button has none. Full-width letters fold between cases among
    // themselves, but a plain n does not match a full-width N.
    r.accelerators = {0, U'\uFF2E'};  // full-width Ｎ; the first button has none
    EXPECT_EQ(ButtonForTypedChar(r, U'\uFF4E'), 1);
    EXPECT_EQ(ButtonForTypedChar(r, U'n'), -1);
    r.testOrder = {5, -1, 1};  // out-of-range entries are skipped
    EXPECT_EQ(ButtonForTypedChar(r, U'\uFF2E'), 1);
}

TEST(DialogText, EitherLineBreakPairMakesOneBreak) {
    // \r\n and \n\r each become one \n, and the trailing lone \r leaves nothing after c.
    EXPECT_EQ(DialogBodyText("a\r\nb\n\rc\r"), "a\nb\nc");
    EXPECT_EQ(DialogBodyText(""), "");
}

TEST(DialogText, Utf8DecodingSurvivesBadBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", U"A\u00E9\u3042\U0001F600"},
        {"\xE3\x81", U"\uFFFD\uFFFD"},           // truncated
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xFF" "a", U"\uFFFDa"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        size_t pos = 0;
        char32_t ch = 0;
        while (NextUtf8Char(c.in, &pos, &ch)) got += ch;
        EXPECT_EQ(got, c.out);
        std::string back;
        for (char32_t x : got) AppendUtf8(&back, x);
        // The round trip is compared only when nothing was replaced, since U+FFFD cannot give back
        // the bad bytes.
        if (got.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(back, c.in);
        }
    }
}

}  // namespace
}  // namespace vek
