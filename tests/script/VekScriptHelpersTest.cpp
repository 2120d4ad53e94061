/*
 * Tests the script helpers for command names, splitting, brace literals, full- and half-width
 * conversion and value formatting. Each test passes fixed inputs through one helper and compares
 * the results, mostly from case tables that stream the input as failure context. Several cases
 * place a Shift_JIS character whose trail byte equals an ASCII delimiter. They check that the
 * helpers step over whole characters rather than single bytes. The tests share no state.
 */
#include <gtest/gtest.h>

#include "base/ShiftJis.h"
#include "script/VekScriptFormat.h"
#include "script/VekScriptSplit.h"
#include "script/VekScriptWidth.h"

namespace vek {
namespace {

using Items = std::vector<std::string>;

TEST(PackName, FoldsDropsAndPacks) {
    // 'i' is 0x69 and 'f' is 0x66, so the packed code is 0x6669, with the first letter in the low
    // byte.
    const int32_t ifCode = 'i' | ('f' << 8);
    // Each spelling folds to the same code: backslashes, spaces and tabs are dropped and capitals
    // fold to lower case.
    for (const char* name : {"\\if", "\\IF", "\\\\if", "\\ if", "if", "\\i\tF"}) EXPECT_EQ(PackName(name), ifCode) << name;
    EXPECT_EQ(PackName("\\ifx"), 'i' | ('f' << 8) | ('x' << 16));
    EXPECT_EQ(PackName("\\abcd"), CommandCode("abcd"));
    // Five letters need five bytes, more than an int32 holds, so the result is -1.
    EXPECT_EQ(PackName("\\abcde"), -1);
    EXPECT_EQ(PackName(""), 0);
    EXPECT_EQ(CommandCode("if"), ifCode);
    // Full-width capitals fold like any name; two-byte characters use 2 bytes.
    EXPECT_EQ(PackName(Sjis("Ａ")), PackName(Sjis("ａ")));
    // Three full-width letters take six bytes, past the four that fit, so this is -1 as well.
    EXPECT_EQ(PackName(Sjis("ａｂｃ")), -1);
}

TEST(SplitCommand, KeepsQuotesBracesAndBracketsTogether) {
    struct Case {
        const char* text;
        Items items;
    } cases[] = {
        {"\\go,\"@@top\",\"StartUp.s\"", {"\\go", "\"@@top\"", "\"StartUp.s\""}},
        {"  \\cal , a = 1 ,b=a+1  ", {"\\cal", "a = 1", "b=a+1"}},
        {"\\x,a[1,2],f(3,4)", {"\\x", "a[1,2]", "f(3,4)"}},
        {"\\t,\"a,b\",c", {"\\t", "\"a,b\"", "c"}},
        {"\\bsub,{s/a\\,b/c/},text", {"\\bsub", "{s/a\\,b/c/}", "text"}},
        {"\\t,{say \"hi, {you}\"},x", {"\\t", "{say \"hi, {you}\"}", "x"}},
        {"\\scp,a,b,,c", {"\\scp", "a", "b", "", "c"}},
        {"\\a,b,", {"\\a", "b"}},  // a trailing separator adds no item
        {"\\a,\x83\x5B,b", {"\\a", "\x83\x5B", "b"}},  // trail byte '[' is no bracket
    };
    // A width of 0 adds no padding, and items lose their surrounding spaces.
    for (const auto& c : cases) EXPECT_EQ(SplitCommand(c.text, ',', 0), c.items) << c.text;
    // A width of 9 pads the result with empty items up to nine.
    const Items padded = SplitCommand("\\clk", ',', 9);
    ASSERT_EQ(padded.size(), 9u);
    EXPECT_EQ(padded[0], "\\clk");
    EXPECT_EQ(padded[8], "");
    // A command with ten arguments gives eleven items, so the width only pads and never cuts.
    EXPECT_EQ(SplitCommand("\\a,1,2,3,4,5,6,7,8,9,10", ',', 9).size(), 11u);
}

// Unlike SplitCommand, a trailing separator keeps an empty item and empty text gives no items.
// dropSpaces trims each item, stopAtComment ends the text at "//", and line breaks also separate.
TEST(SplitText, DiffersFromSplitCommandAtTheEnds) {
    struct Case {
        const char* text;
        const char* sep;
        bool dropSpaces, stopAtComment;
        Items items;
    } cases[] = {
        {"a,b,,c", ",", true, true, {"a", "b", "", "c"}},
        {"a,b,", ",", true, true, {"a", "b", ""}},  // a trailing separator adds an empty item
        {" a , b ", ",", false, true, {" a ", " b "}},  // items are not trimmed
        {" a , b ", ",", true, true, {"a", "b"}},
        {"a,\"b,c\",(d,e),[f,g],{h,i}", ",", true, true, {"a", "\"b,c\"", "(d,e)", "[f,g]", "{h,i}"}},
        {"a\r\nb,c", ",", true, true, {"a", "b", "c"}},
        {"a,b//c,d", ",", true, true, {"a", "b"}},
        {"a,b//c,d", ",", true, false, {"a", "b//c", "d"}},
        {"", ",", true, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitText(c.text, c.sep, c.dropSpaces, c.stopAtComment), c.items) << c.text;
    // A two-byte separator is compared with whole characters only.
    const std::string sep = Sjis("、");
    EXPECT_EQ(SplitText(Sjis("あ、い"), sep, true, true), (Items{Sjis("あ"), Sjis("い")}));
    // The bytes of "、" straddling two characters are no separator.
    EXPECT_EQ(SplitText("x\x82\x81\x41y", "\x81\x41", false, false), (Items{"x\x82\x81\x41y"}));
    // 0x83 0x5B is one two-byte character whose trail byte is '[', so it opens no bracket and the
    // comma after it still splits.
    EXPECT_EQ(SplitText("\x83\x5B,a", ",", false, false), (Items{"\x83\x5B", "a"}));
}

TEST(BraceLiteral, TakesTheTextInsideTheOuterBraces) {
    EXPECT_TRUE(IsBraceLiteral("{x}"));
    EXPECT_FALSE(IsBraceLiteral("\"{x}\""));
    EXPECT_EQ(BraceLiteralText("{s/a\\,b/c/}"), "s/a\\,b/c/");
    // Nested braces and quoted text stay inside; anything after the matching close brace is
    // dropped.
    EXPECT_EQ(BraceLiteralText("{a {b} \"c\" }tail"), "a {b} \"c\" ");
    // With no closing brace, the rest of the text is taken.
    EXPECT_EQ(BraceLiteralText("{never closed"), "never closed");
    EXPECT_EQ(BraceLiteralText("{\x83\x7D}"), "\x83\x7D");  // trail byte '}' does not close
}

TEST(WidthConversion, FullAndHalfWidth) {
    EXPECT_EQ(ToFullWidth(Sjis("ｶﾞa,")), Sjis("ガａ、"));
    EXPECT_EQ(ToHalfWidth(Sjis("ガａ")), Sjis("ｶﾞa"));
    EXPECT_EQ(ToFullWidth(Sjis("ﾊﾟﾎﾞｳﾞ")), Sjis("パボウ　"));  // no voiced ｳ; a lone mark is not in the table
    EXPECT_EQ(ToFullWidth(Sjis("漢\t")), Sjis("漢　"));
    EXPECT_EQ(ToHalfWidth(Sjis("漢ポa")), std::string(" ") + Sjis("ﾎﾟ") + "a");
    EXPECT_EQ(ToFullWidth("\\~'`\""), Sjis("￥～’‘”"));
    // Every character of the tables goes there and back.
    const std::string half = Sjis(
        " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜｦﾝｧｨｩｪｫｯｬｭｮ"
        "1234567890-^\\!\"#$%&()=~|@[`{;:]+*},./<>?_'");
    // 150 single-byte characters.
    ASSERT_EQ(half.size(), 150u);
    const std::string full = ToFullWidth(half);
    // Each one becomes a two-byte character, so the result is 300 bytes.
    EXPECT_EQ(full.size(), 300u);
    // Starting at k=2 skips the first pair, the full-width space that the leading ' ' maps to. Any
    // other full-width space would mean a character fell back to the fill.
    for (size_t k = 2; k < full.size(); k += 2) EXPECT_NE(full.substr(k, 2), Sjis("　")) << k / 2;
    EXPECT_EQ(ToHalfWidth(full), half);
}

// FormatValue appends to out and returns whether the format suits the value; on a mismatch it
// appends nothing. "%.4X" of -1 prints all eight digits of the 32-bit pattern, "%5.2s" cuts "abc"
// to "ab" and pads it to five, and "%0:s" names argument 0 twice.
TEST(FormatValue, SpecifiersFitTheirValues) {
    struct Case {
        const char* format;
        TReturnValue value;
        bool fits;
        const char* out;
    } cases[] = {
        {"%.3d", TReturnValue::Integer(7), true, "007"},
        {"-%s", TReturnValue::String("x"), true, "-x"},
        {"%3d", TReturnValue::Integer(7), true, "  7"},
        {"%-3d|", TReturnValue::Integer(7), true, "7  |"},
        {"%.3d", TReturnValue::Integer(-7), true, "-007"},
        {"%6.3d", TReturnValue::Integer(-7), true, "  -007"},
        {"%x", TReturnValue::Integer(255), true, "FF"},
        {"%.4X", TReturnValue::Integer(-1), true, "FFFFFFFF"},
        {"%u", TReturnValue::Integer(-1), true, "4294967295"},
        {"%d", TReturnValue::Integer(INT32_MIN), true, "-2147483648"},
        {"%5.2s", TReturnValue::String("abc"), true, "   ab"},
        {"%s", TReturnValue::Object("0_bg,0"), true, "0_bg,0"},
        {"%0:s=%0:s", TReturnValue::String("v"), true, "v=v"},
        {"100%%", TReturnValue::Integer(1), true, "100%"},
        {"plain", TReturnValue::Integer(1), true, "plain"},
        {"%s", TReturnValue::Integer(7), false, ""},
        {"%d", TReturnValue::String("7"), false, ""},
        {"%d%d", TReturnValue::Integer(7), false, ""},
        {"%1:d", TReturnValue::Integer(7), false, ""},
        {"%q", TReturnValue::Integer(7), false, ""},
        {"%f", TReturnValue::Integer(7), false, ""},
        {"%*d", TReturnValue::Integer(7), false, ""},
        {"%", TReturnValue::Integer(7), false, ""},
        {"%999999999d", TReturnValue::Integer(7), false, ""},
        {"%d", TReturnValue::Invalid(), false, ""},
    };
    for (const auto& c : cases) {
        // out starts as "<" to show that the result is appended, not assigned.
        std::string out = "<";
        EXPECT_EQ(FormatValue(c.format, c.value, out), c.fits) << c.format;
        EXPECT_EQ(out, std::string("<") + c.out) << c.format;
    }
}

}  // namespace
}  // namespace vek
