#include "script/VekReaderLibText.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

std::vector<std::string> Commands(std::string_view line) {
    std::vector<std::string> out;
    for (size_t at = 0; at < line.size();) {
        size_t end = ScanCommandEnd(line, at);
        out.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

TEST(ScanCommandEnd, CutsAtTheSecondBackslashOutsideBracesAndQuotes) {
    using V = std::vector<std::string>;
    struct Case {
        std::string line;
        V commands;
    } cases[] = {
        {R"(\a,1\b,{x\y},"p\q"\c)", V{R"(\a,1)", R"(\b,{x\y},"p\q")", R"(\c)"}},
        {R"(\wait,100\clk)", V{R"(\wait,100)", R"(\clk)"}},
        // Quotes inside braces do not count; braces inside quotes do.
        {R"(\if,{a"\b}\c)", V{R"(\if,{a"\b})", R"(\c)"}},
        // Trail bytes 0x5C ('\') and 0x7B ('{') are parts of characters.
        {"\\t,\x83\x5C\\clk", V{"\\t,\x83\x5C", "\\clk"}},
        {"\\t,\x83\x7B\\clk", V{"\\t,\x83\x7B", "\\clk"}},
        // A lead byte at the very end stands alone.
        {"\\t,\x83", V{"\\t,\x83"}},
        {"text only", V{"text only"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Commands(c.line), c.commands) << c.line;
}

TEST(StripComments, DropsCommentsAndTabsButKeepsQuotedText) {
    struct Case {
        std::vector<std::string> in;  // lines of one file
        std::vector<std::string> out;
    } cases[] = {
        {{R"(\go,"@@a" // note)"}, {R"(\go,"@@a" )"}},
        {{R"(\t,"a//b")"}, {R"(\t,"a//b")"}},
        {{"\\t,\"a\tb\"\t\\clk"}, {R"(\t,"ab"\clk)"}},
        {{"a/"}, {"a/"}},
        // A block comment removes text across lines; the lines stay.
        {{R"(\a /* one)", "two", "three", R"(four */ \b)", R"(\c)"}, {R"(\a )", "", "", R"( \b)", R"(\c)"}},
        // A quote inside the comment hides a "*/" later on its line.
        {{"/* x", R"(" */ \c)", R"(*/ \d)"}, {"", "", R"( \d)"}},
        // Inside a block comment a two-byte character is skipped whole, so its
        // trail byte cannot end the comment early.
        {{"/*\x83\x2A/ */\\e"}, {"\\e"}},
    };
    for (const Case& c : cases) {
        bool inBlock = false;
        std::vector<std::string> out;
        for (const std::string& line : c.in) out.push_back(StripComments(line, inBlock));
        EXPECT_EQ(out, c.out) << c.in.front();
    }
}

TEST(SplitScriptLines, CutsAtAnyLineBreakAndStopsAtNul) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitScriptLines("a\r\nb\rc\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitScriptLines("a\n\nb\n"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitScriptLines(std::string_view("a\nb\0c\nd", 7)), (V{"a", "b"}));
    EXPECT_EQ(SplitScriptLines(""), V{});
}

TEST(ReaderText, FolderAndCutNeverSplitACharacter) {
    EXPECT_EQ(FolderOf("sub\\dir\\a.s"), "sub\\dir\\");
    EXPECT_EQ(FolderOf("\x95\x5C.s"), "");  // 表.s: the trail byte is no separator
    EXPECT_EQ(CutToBytes("ab\x82\xA0", 3), "ab");
    EXPECT_EQ(CutToBytes("ab\x82\xA0", 4), "ab\x82\xA0");
}

}  // namespace
}  // namespace vek
