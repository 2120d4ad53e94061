// The reader's replacement stage with the real regular-expression service
// and line-replacement library: what a script author sees.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "script/BRegExpLib.h"
#include "script/ScriptReplaceLib.h"
#include "script/VekReaderLib.h"

namespace vek {
namespace {

std::vector<std::string> Commands(TVekReader& r) {
    std::vector<std::string> out;
    while (!r.AtEnd()) {
        std::string c = r.ReadCommand();
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

TEST(ReaderRegex, EveryKindRewritesLinesAsTheScriptSees) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "@@top\r\n\\say,cat dog\r\n\\say,a b c\r\n\\say,Hello\r\n");
    TBRegExp regex;
    struct Case {
        const char* pattern;
        const char* replacement;
        int kind;
        std::vector<std::string> expected;
    } cases[] = {
        // Match: the replacement goes in front of a matching line.
        {"m/dog/", "\\pre", 1, {"@@top", "\\pre", "\\say,cat dog", "\\say,a b c", "\\say,Hello"}},
        // Substitution sees the line with CR LF appended, and loses it after.
        {"s/\\r\\n$/;/", "", 2, {"@@top;", "\\say,cat dog;", "\\say,a b c;", "\\say,Hello;"}},
        {"s/hello/Bye/i", "", 2, {"@@top", "\\say,cat dog", "\\say,a b c", "\\say,Bye"}},
        // Split: each piece gets the replacement in front, and the joined
        // line is then cut into commands at its backslashes.
        {"/ /", "\\w,", 3,
         {"\\w,@@top", "\\w,", "\\say,cat", "\\w,dog", "\\w,", "\\say,a", "\\w,b", "\\w,c", "\\w,",
          "\\say,Hello"}},
        // Translation.
        {"tr/a-c/A-C/", "", 4, {"@@top", "\\sAy,CAt dog", "\\sAy,A B C", "\\sAy,Hello"}},
    };
    for (const auto& c : cases) {
        TVekReader reader(&folder.Files());
        reader.SetRegexService(&regex);
        reader.AddReplacement(c.pattern, c.replacement, c.kind);
        ASSERT_TRUE(reader.GotoLabel("main.s", "@@top"));
        reader.SetLine(0, 0);
        EXPECT_EQ(Commands(reader), c.expected) << c.pattern;
    }
}

TEST(ReaderRegex, SplitStopsAtThirtyTwoPieces) {
    test::TestSandbox folder;
    std::string line;
    for (int i = 0; i < 40; ++i) line += "x ";
    folder.PackFile("main.s", "@@top\r\n" + line + "\r\n");
    TBRegExp regex;
    TVekReader reader(&folder.Files());
    reader.SetRegexService(&regex);
    reader.AddReplacement("/ /", "|", 3);
    ASSERT_TRUE(reader.LoadScript("main.s", true));
    reader.SetLine(1, 0);
    const std::string& text = reader.CurrentLineText();
    // 31 single pieces, then the rest of the line as the 32nd.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 32);
    EXPECT_EQ(text.substr(0, 6), "|x|x|x");
}

TEST(ReaderRegex, TwoByteCharactersStayWhole) {
    test::TestSandbox folder;
    // ソ ends in the byte of '\'; it must not be cut or taken for a command.
    folder.PackFile("main.s", "@@top\r\n" + Sjis("ソース") + "\r\n");
    TBRegExp regex;
    TVekReader reader(&folder.Files());
    reader.SetRegexService(&regex);
    reader.AddReplacement(Sjis("s/ソ/ゾ/"), "", 2);
    reader.SetTextLinePrefix("\\t,");
    ASSERT_TRUE(reader.LoadScript("main.s", true));
    reader.SetLine(1, 0);
    EXPECT_EQ(reader.CurrentLineText(), "\\t," + Sjis("ゾース"));
}

#ifdef VEK_TEST_SCRREP
TEST(ReaderRegex, TheLineReplacementLibraryRunsBeforeTheTable) {
    test::TestSandbox folder;
    folder.PackFile("main.s", "@@top\r\nabc\r\n");
    std::filesystem::create_directories("DLL");
    std::filesystem::copy_file(VEK_TEST_SCRREP, "DLL/ScrRep.so");
    TScriptReplaceDLL replacer;
    ASSERT_TRUE(replacer.Load("DLL\\SCRREP.dll"));
    TVekReader reader(&folder.Files());
    reader.SetLineReplacer(&replacer);
    reader.AddReplacement("<", "[", 0);
    ASSERT_TRUE(reader.LoadScript("main.s", true));
    reader.SetLine(1, 0);
    EXPECT_EQ(reader.CurrentLineText(), "[abc>");
    // Without the library lines pass unchanged.
    replacer.Unload();
    reader.SetLine(1, 0);
    EXPECT_EQ(reader.CurrentLineText(), "abc");
}
#endif

}  // namespace
}  // namespace vek
