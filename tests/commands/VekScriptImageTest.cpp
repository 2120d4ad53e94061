// The image and hit families run by a script thread: argument defaults and
// flags, which queries clear the Result arrays, the reports, the memo and
// the lists that take it, the indicator objects and hit tests on shown and
// hidden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../scene/ImageTestSupport.h"
#include "../script/ScriptThread.h"
#include "scene/LineListObject.h"

namespace vek {
namespace {

// Each test starts with the image variable bg selected and the routine waiting at \clk. Setup
// messages are cleared, so tests see only their own.
class ScriptImage : public ::testing::Test {
protected:
    void SetUp() override {
        s.Start("@@top\n\\gvar,img,bg\n\\scp,bg\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
    }
    // Runs the commands, then reads an expression.
    int32_t IntAfter(const std::vector<std::string>& commands, const std::string& expression) {
        for (const std::string& c : commands) s.Command(c);
        return s.Int(expression);
    }
    ScriptThread s;
};

TEST_F(ScriptImage, CommandsReachTheImageObject) {
    const struct {
        std::vector<std::string> commands;
        const char* expression;
        int32_t expected;
    } cases[] = {
        {{"\\p2,0,0,0,150,150,0", "\\?p2,0,0"}, "ResultInt[3]", 3000},
        {{"\\p2,0,0,0,150,150,0", "\\?p2,0,0"}, "ResultInt[4]", 3000},
        {{"\\p,10,20,30,0", "\\?p,0,0"}, "ResultInt[0]*10000+ResultInt[1]*100+ResultInt[2]", 102030},
        {{"\\dc,3", "\\dc,-1", "\\?dc"}, "ResultInt[0]", 3},
        {{"\\sc,16", "\\?sc"}, "ResultInt[0]", 0},
        {{"\\lsk,255,1234", "\\?lsk,300"}, "ResultInt[0]", 1234},
        {{"\\lsk,0,77", "\\?lsk,-5"}, "ResultInt[0]", 77},
        {{"\\tmp,2", "\\?tmp"}, "ResultInt[0]", 0},  // flags count only when 1
        {{"\\tmp,1", "\\?tmp"}, "ResultInt[0]", 1},
        {{"\\in,3", "\\in", "\\?in"}, "ResultInt[0]", 255},
        {{"\\out,6", "\\?out"}, "ResultInt[0]", 6},
        {{"\\mm,4", "\\?mm"}, "ResultInt[0]*1000+ResultInt[1]", 4100},
        {{"\\mm,2,300", "\\?mm"}, "ResultInt[1]", 200},
        {{"\\ps,25000", "\\?ps"}, "ResultInt[0]", 10000},
        {{"\\ui,1,,3", "\\ui,,2", "\\?ui"}, "ResultInt[0]*100+ResultInt[1]*10+ResultInt[2]", 123},
        {{"\\ost,1,500,2000", "\\?ost"}, "ResultInt[0]+ResultInt[1]+ResultInt[2]", 2501},
        {{"\\a,128,0", "\\?a"}, "ResultInt[0]", 128},
        {{"\\e,1", "\\?e"}, "ResultInt[0]", 1},
        {{"\\e,1", "\\d,1", "\\?e"}, "ResultInt[0]", 0},
        {{"\\mi,1", "\\?mi"}, "ResultInt[0]", 1},
        {{"\\sp,4,-5", "\\?sp"}, "ResultInt[0]*10+ResultInt[1]", 35},
        {{"\\tab,9", "\\?tab"}, "ResultInt[0]", 9},
        {{"\\alg,1,2", "\\?alg"}, "ResultInt[0]*10+ResultInt[1]", 12},
        {{"\\wim,-5", "\\?wim"}, "ResultInt[0]", 0},
        {{"\\vtn,5", "\\?vtn"}, "ResultInt[0]", 5},
        {{"\\v,99", "\\?v"}, "ResultInt[0]", 99},
        // g-queries overwrite only what they set.
        {{"\\p,1,2,3,0", "\\?p,0,0", "\\gx,2"}, "ResultInt[0]*10+ResultInt[2]", 13},
        {{"\\p,1,2,3,0", "\\?p,0,0", "\\gz"}, "ResultInt[1]", 2},
    };
    for (const auto& c : cases) {
        // \i resets bg before each case, so no case's settings leak into the next.
        s.Command("\\i");
        EXPECT_EQ(IntAfter(c.commands, c.expression), c.expected) << c.commands.front() << " " << c.expression;
    }
}

TEST_F(ScriptImage, TextsNamesAndReports) {
    s.Command("\\fr,10,10,110,60,$80FF0000");
    s.Command("\\?l");
    // The report writes the color's hex digits in lower case.
    EXPECT_EQ(s.Str("ResultStr[0]"), "rect,10,10,110,60,$80ff0000");
    s.Command("\\gf");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);

    // "あ" takes two bytes in Shift JIS; after 62 one-byte characters it would pass the limit, so
    // the cut falls before it rather than inside it.
    s.Command("\\us,\"" + std::string(62, 'a') + "あ\",\"b\"");
    s.Command("\\?us");
    EXPECT_EQ(s.Str("ResultStr[0]"), std::string(62, 'a'));  // the cut keeps whole characters
    EXPECT_EQ(s.Str("ResultStr[1]"), "b");

    s.Command("\\flt,2,\"blur,3\"");
    // Channel 16 takes nothing, so its query answers an empty text.
    s.Command("\\flt,16,\"gamma\"");
    s.Command("\\?flt,2");
    EXPECT_EQ(s.Str("ResultStr[0]"), "blur,3");
    s.Command("\\?flt,16");
    EXPECT_EQ(s.Str("ResultStr[0]"), "");

    s.Command("\\e,1");
    s.Command("\\ge");
    EXPECT_EQ(s.Str("ResultStr[0]"), "Enable");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();

    s.Command("\\l,\"missing.png\",\"second.png\"");
    // A failed load names every file it tried, joined by ':', and leaves \?l empty afterwards.
    EXPECT_NE(s.Errors().find("\\l：画像のロードに失敗：missing.png:second.png"), std::string::npos) << s.Errors();
    s.Command("\\?l");
    EXPECT_EQ(s.Str("ResultStr[0]"), "");
    s.ClearErrorList();
    s.Command("\\dc,15");
    EXPECT_NE(s.Errors().find("\\dc:範囲外のチャンネルを指定しました"), std::string::npos) << s.Errors();
    s.ClearErrorList();
    s.Command("\\mem,bg");
    EXPECT_NE(s.Errors().find("\\mem:list型を引数に指定してください"), std::string::npos) << s.Errors();
}

// An animation of one motion whose data carries a memo.
std::vector<uint8_t> MemoAnimation(const std::string& memo) {
    TAnimationFile file;
    file.Data.Width = file.Data.Height = 4;
    TABMPMotion10& m = file.Data.Motions.emplace_back();
    m.Label = "*Default";
    m.Layers.emplace_back().Keys = {test::PictureKey(0, 0, 4, 4)};
    file.Data.Memo = memo;
    file.Data.Prepare();
    TAnimationFileEntry& e = file.Pictures.emplace_back();
    e.Name = "p0";
    e.FileName = "p0.png";
    e.Kind = 2;
    e.Bytes = test::PngFile(4, 4, 0xFFFFFFFF);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error)) << error;
    return out;
}

// A list object that keeps lines, as the list type will: it takes the memo.
class LineKeeper final : public TVekObjectDataCustom, public ILineList {
public:
    // Registered with kListTypeId, so \mem treats it as a list. SetText keeps the memo whole.
    explicit LineKeeper(std::string name) : TVekObjectDataCustom(std::move(name), kListTypeId, 0) {}
    void SetText(std::string_view text) override { lines = text; }
    std::string lines;
};

TEST_F(ScriptImage, TheMemoGoesToAListThatKeepsLinesAndAnyOtherNameIsReported) {
    // Files put here are served from memory through the engine's file access.
    test::MemoryFiles files(s.Engine().files);
    files.Put("memo.b", MemoAnimation("first\r\nsecond"));
    s.Command("\\l,\"memo.b\"");
    auto keeper = std::make_unique<LineKeeper>("keeper");
    // The reference is taken before ownership moves to the object table, which keeps the object
    // alive.
    LineKeeper& lines = *keeper;
    ASSERT_TRUE(s.thread.Objects().Add(std::move(keeper)));
    s.Command("\\gvar,list,declared");  // the engine's own list object
    ASSERT_EQ(s.Errors(), "");
    const struct {
        const char* argument;
        bool reported;
    } cases[] = {
        {"\"keeper\"", false},
        {"declared", false},
        {"bg", true},
        {"\"nosuch\"", true},
    };
    // Each case starts with no messages, so the check sees only that \mem's report.
    for (const auto& c : cases) {
        s.ClearErrorList();
        s.Command(std::string("\\mem,") + c.argument);
        EXPECT_EQ(s.Errors().find("\\mem:list型を引数に指定してください") != std::string::npos, c.reported)
            << c.argument << "\n" << s.Errors();
        // The memo is the answer either way.
        EXPECT_EQ(s.Str("ResultStr[0]"), "first\r\nsecond") << c.argument;
    }
    EXPECT_EQ(lines.lines, "first\r\nsecond");
    s.Command("\\scp,declared");
    s.Command("\\?c");
    // The declared list holds the memo as two lines, split at "\r\n".
    EXPECT_EQ(s.Int("ResultInt[0]"), 2);
}

TEST_F(ScriptImage, HitAnswersForShownObjectsOnly) {
    s.Command("\\fr,0,0,40,40,$FFFFFFFF");
    s.Command("\\ss,10,10,20,20");
    s.Command("\\e,1");
    // The hit area set by \ss takes effect after a step.
    s.Steps(1);
    s.Command("\\?hit,15,15");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    s.Command("\\?hit,25,15");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command("\\d,1");
    s.Command("\\?hit,15,15");
    // Hidden again, the picture no longer answers a hit at the same point.
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
}

TEST_F(ScriptImage, TheIndicatorsTakeTheImageCommands) {
    // Both indicators are selected, and the image commands reach them.
    s.Command("\\scp,csr,scsr");
    s.Command("\\p,5,6,7,0");
    s.Command("\\?p,0,0");
    EXPECT_EQ(s.Int("ResultInt[0]*100+ResultInt[1]*10+ResultInt[2]"), 567);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
    s.Command("\\?hit");  // not a command of the indicators
    EXPECT_NE(s.Errors().find("未定義の命令"), std::string::npos);
}

TEST_F(ScriptImage, TheWaitIndicatorShowsWhatTheScriptWaitsFor) {
    test::MemoryFiles files(s.Engine().files);
    std::vector<std::pair<std::string, std::vector<TABMPKey>>> motions;
    for (const char* label : {"*Default", "*OnClick"}) motions.push_back({label, {test::PictureKey(0, 0, 4, 4)}});
    files.Put("wait.b", test::AnimationFile(motions, {0xFFFFFFFF}, 4, 4));
    s.Command("\\scp,csr");
    s.Command("\\l,\"wait.b\"");
    s.Command("\\e,1");
    ASSERT_TRUE(s.Errors().empty()) << s.Errors();
    // While the routine waits at \clk, the wait indicator plays *OnClick.
    s.Steps(1);  // the routine waits at \clk
    s.Command("\\?m");
    EXPECT_EQ(s.Str("ResultStr[0]"), "*OnClick");
    // A click far off the screen still ends the \clk wait.
    s.thread.Click(-65536, -65536);
    s.Steps(1);  // the script has ended: no wait
    s.Command("\\?m");
    EXPECT_EQ(s.Str("ResultStr[0]"), "*Default");
}

}  // namespace
}  // namespace vek
