// The list family run by a script thread: what each command makes of the
// lines, the queries and their cleared Results, the reports of line numbers
// outside the list (which leave the list as it was), reading a game file,
// writing one into the game folder (and refusing names outside it), copying
// another list, and an animation's memo filling a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../scene/ImageTestSupport.h"
#include "../script/ScriptThread.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

class ScriptList : public ::testing::Test {
protected:
    void SetUp() override {
        s.Start("@@top\n\\gvar,list,names\n\\gvar,list,other\n\\gvar,img,bg\n\\scp,names\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
    }
    void Run(const std::vector<std::string>& commands) {
        for (const std::string& c : commands) s.Command(c);
    }
    // The lines joined by "|".
    std::string Lines() {
        s.Command("\\txt,\"|\"");
        return s.Str("ResultStr[0]");
    }
    ScriptThread s;
};

TEST_F(ScriptList, CommandsEditTheLines) {
    const struct {
        std::vector<std::string> commands;
        const char* lines;
    } cases[] = {
        {{"\\a,\"x\"", "\\a,\"y\"", "\\a,{a,b\\c}"}, "x|y|a,b\\c"},
        {{"\\a,\"x\"", "\\aa,0,\"first\"", "\\aa,2,\"last\""}, "first|x|last"},
        {{"\\ad,\",\",\"a, b,,c\",0,0"}, "a| b||c"},
        {{"\\ad,\",\",\"a, b // c\",1,1"}, "a|b"},
        {{"\\c,3", "\\s,1,\"m\""}, "m|"},
        {{"\\a,\"1\"", "\\a,\"2\"", "\\a,\"3\"", "\\c,2"}, "1|2"},
        {{"\\a,\"1\"", "\\c,-4"}, ""},
        {{"\\d", "\\a,\"1\"", "\\a,\"2\"", "\\d"}, "1"},
        {{"\\a,\"1\"", "\\a,\"2\"", "\\a,\"3\"", "\\dd,1"}, "1|3"},
        {{"\\a,\"1\"", "\\i"}, ""},
        {{"\\a,\"A=1\"", "\\a,\"b=2\"", "\\v,\"a\",\"9\"", "\\v,\"c\",\"3\""}, "a=9|b=2|c=3"},
        {{"\\a,\"1\"", "\\a,\"2\"", "\\a,\"3\"", "\\sw,0,2"}, "3|2|1"},
        // Sorting folds case and keeps equal lines in their order; bytes
        // compare unsigned, so two-byte characters come after ASCII.
        {{"\\a,\"b\"", "\\a,\"あ\"", "\\a,\"A\"", "\\a,\"a\"", "\\a,\"B\"", "\\sort"}, "A|a|b|B|あ"},
        // The separator goes only before a line that follows some text.
        {{"\\a,\"\"", "\\a,\"a\"", "\\a,\"\"", "\\a,\"b\""}, "a||b"},
    };
    for (const auto& k : cases) {
        s.Command("\\i");
        Run(k.commands);
        EXPECT_EQ(Lines(), k.lines) << k.commands.back();
    }
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptList, QueriesClearTheResultsAndAnswer) {
    Run({"\\a,\"12\"", "\\a,\"Key=34\"", "\\a,\"text\"", "\\a,\"x=\""});
    const struct {
        const char* command;
        const char* text;
        int32_t number;
    } cases[] = {
        {"\\?c", "", 4},
        {"\\?s,0", "12", 12},
        {"\\?s,2", "text", 0},
        {"\\?n,1", "Key", 0},
        {"\\?n,2", "", 0},
        {"\\?v,\"KEY\"", "34", 34},
        {"\\?v,\"none\"", "", 0},
        {"\\idx,\"TEXT\"", "", 2},
        {"\\idx,\"tex\"", "", -1},
        {"\\idxn,\"x\"", "", 3},
        {"\\idxn,\"text\"", "", -1},
    };
    for (const auto& k : cases) {
        s.Command("\\cal,ResultInt[5]=7,ResultStr[3]=\"old\"");
        s.Command(k.command);
        EXPECT_EQ(s.Str("ResultStr[0]"), k.text) << k.command;
        EXPECT_EQ(s.Int("ResultInt[0]"), k.number) << k.command;
        EXPECT_EQ(s.Int("ResultInt[5]"), 0) << k.command;
        EXPECT_EQ(s.Str("ResultStr[3]"), "") << k.command;
    }
    s.Command("\\cal,ResultInt[5]=7");
    s.Command("\\txt,\",\"");
    EXPECT_EQ(s.Int("ResultInt[5]"), 0);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptList, LinesOutsideTheListAreReportedAndChangeNothing) {
    const struct {
        const char* command;
        const char* report;
    } cases[] = {
        {"\\aa,3,\"x\"", "\\aa:範囲外の行にアクセスしました：3"},
        {"\\aa,-1,\"x\"", "\\aa:範囲外の行にアクセスしました：-1"},
        {"\\dd,2", "\\dd:範囲外の行にアクセスしました：2"},
        {"\\sw,0,1+4", "\\sw:範囲外の行にアクセスしました：1+4"},
        {"\\sw,-1,0", "\\sw:範囲外の行にアクセスしました：-1"},
        {"\\s,2,\"x\"", "\\s:範囲外の行にアクセスしました：2"},
        {"\\?s,-1", "\\?s:範囲外の行にアクセスしました：-1"},
        {"\\?n,7", "\\?n:範囲外の行にアクセスしました：7"},
        {"\\c,4194305", "\\c:行数が多すぎます：4194305"},
    };
    for (const auto& k : cases) {
        Run({"\\i", "\\a,\"p\"", "\\a,\"q\""});
        s.ClearErrorList();
        s.Command(k.command);
        EXPECT_NE(s.Errors().find(std::string(k.report) + "\n"), std::string::npos) << k.command << s.Errors();
        EXPECT_EQ(Lines(), "p|q") << k.command;
    }
    // An empty list has no line 0.
    Run({"\\i"});
    s.ClearErrorList();
    s.Command("\\dd,0");
    EXPECT_NE(s.Errors().find("\\dd:範囲外の行にアクセスしました：0\n"), std::string::npos) << s.Errors();
}

TEST_F(ScriptList, ReadsAGameFileIntoLines) {
    s.AddFile("text\\names.txt", Utf8ToSjis("あ\r\nb\nc\rd\n\n"));
    s.Command("\\l,\"text\\names.txt\"");
    EXPECT_EQ(Lines(), "あ|b|c|d|");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();

    s.Command("\\l,\"missing.txt\"");
    EXPECT_NE(s.Errors().find("\\l:ファイルの読み込みに失敗：missing.txt"), std::string::npos) << s.Errors();
    EXPECT_EQ(Lines(), "あ|b|c|d|");
}

std::string HostFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(ScriptList, WritesShiftJisLinesIntoTheGameFolder) {
    std::filesystem::create_directory("out");
    s.Engine().files.Loose().Forget();  // the listing cache must see the new folder
    Run({"\\a,\"あ\"", "\\a,\"\"", "\\a,\"b\"", "\\stf,\"OUT\\list.txt\""});
    EXPECT_EQ(HostFile("out/list.txt"), Utf8ToSjis("あ\r\n\r\nb\r\n"));
    // Read back as the lines of a game file, the same lines.
    Run({"\\i", "\\l,\"out\\list.txt\""});
    EXPECT_EQ(Lines(), "あ||b");

    // Names that leave the game folder or reach the packs are refused
    // without a report: one line on stderr, the script goes on and nothing
    // is written.
    const std::string pack = HostFile("GameData/data0.pack");
    for (const char* name : {"..\\up.txt", "GameData\\DATA0.pack", "/tmp/vek-list.txt"}) {
        testing::internal::CaptureStderr();
        s.Command(std::string("\\stf,\"") + name + "\"");
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.Errors().empty()) << name << s.Errors();
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(name), std::string::npos) << told;
    }
    EXPECT_EQ(HostFile("GameData/data0.pack"), pack);
    EXPECT_FALSE(std::filesystem::exists("../up.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/vek-list.txt"));
}

TEST_F(ScriptList, AssignCopiesAnotherListOnly) {
    Run({"\\scp,other", "\\a,\"o1\"", "\\a,\"o2\"", "\\scp,names", "\\a,\"n\"", "\\asn,other"});
    EXPECT_EQ(Lines(), "o1|o2");
    Run({"\\asn,names"});
    EXPECT_EQ(Lines(), "o1|o2");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();

    s.Command("\\asn,\"nothing\"");
    EXPECT_NE(s.Errors().find("\\asn:オブジェクトが存在しません：\"nothing\"\n"), std::string::npos) << s.Errors();
    s.ClearErrorList();
    s.Command("\\asn,bg");
    EXPECT_NE(s.Errors().find("\\asn:異なるオブジェクトはAssignできません：bg\n"), std::string::npos) << s.Errors();
    EXPECT_EQ(Lines(), "o1|o2");
}

TEST_F(ScriptList, SwapExchangesTheLinesOfTwoLists) {
    Run({"\\a,\"n\"", "\\scp,other", "\\a,\"o1\"", "\\a,\"o2\"", "\\swap,names,other"});
    EXPECT_EQ(Lines(), "n");
    s.Command("\\scp,names");
    EXPECT_EQ(Lines(), "o1|o2");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptList, AnAnimationsMemoFillsTheList) {
    test::MemoryFiles files(s.Engine().files);
    TAnimationFile file;
    file.Data.Width = file.Data.Height = 4;
    file.Data.Memo = Utf8ToSjis("一行目\r\nkey=2\r\n");
    file.Data.Motions.emplace_back().Label = "*Default";
    file.Data.Prepare();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteAnimationFile(file, TAnimationWriteOptions{}, bytes, nullptr));
    files.Put("listmemo.b", bytes);  // a name of its own: decoded animations are cached by name

    Run({"\\a,\"old\"", "\\scp,bg", "\\l,\"listmemo.b\"", "\\cal,ResultInt[3]=5", "\\mem,names"});
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
    EXPECT_EQ(s.Str("ResultStr[0]"), "一行目\r\nkey=2\r\n");
    EXPECT_EQ(s.Int("ResultInt[3]"), 0);
    s.Command("\\scp,names");
    EXPECT_EQ(Lines(), "一行目|key=2");
}

TEST_F(ScriptList, ASavedGameKeepsTheListButNotItsLines) {
    Run({"\\a,\"kept?\""});
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();
    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    s.Command("\\scp,names");
    s.Command("\\?c");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

}  // namespace
}  // namespace vek
