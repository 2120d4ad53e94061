// Buttons in a script thread with input: the button family, clicks from the
// pointer through the system keys into \btn and \stop, the system buttons
// and blocking objects in front of them, inp gbc, and the hover and press
// motions from the pointer.
#include <gtest/gtest.h>

#include "../scene/ImageTestSupport.h"
#include "../script/InputThread.h"
#include "commands/ObjectTypeTable.h"
#include "text/ButtonObject.h"

namespace vek {
namespace {

// Two 40 x 20 buttons, b1 at (0, 0) with values 1..4 and texts "one" ..
// "four", b2 at (100, 0) with 5..8 and "five"; a left click is a click.
constexpr const char* kSetup = R"(@@top
\gvar,btn,b1,b2
\gvar,int,done
\scp,skey
\a,65537,"click"
\scp,b2
\fr,0,0,40,20,$FF00FF00
\ss,100,0,140,20
\p,100,0,0,0
\e,1
\ui,5,6,7,8
\us,"five"
\scp,b1
\fr,0,0,40,20,$FFFF0000
\ss,0,0,40,20
\p,0,0,0,0
\e,1
\ui,1,2,3,4
\us,"one","two","three","four"
)";

class ButtonThread : public ::testing::Test, protected InputThread {
protected:
    void Start(const std::string& rest) { InputThread::Start(std::string(kSetup) + rest); }
    TButtonLib& Button(const char* name) {
        TVekObjectDataCustom* o = thread.Objects().Find(std::string("0_") + name + ",0");
        EXPECT_NE(o, nullptr);
        return *ButtonOf(*o);
    }
};

TEST_F(ButtonThread, FamilyFlagsAndThePolledClick) {
    Start("\\clk\n");
    Frames(1);  // hit areas come from the update after \ss
    const struct {
        const char* command;
        const char* query;
        int answer;
    } cases[] = {
        {"\\ck,1", "\\?ck", 1}, {"\\ck,256", "\\?ck", 0},  // the low byte counts
        {"\\ck,2", "\\?ck", 1}, {"\\lk,257", "\\?lk", 1}, {"\\lk,0", "\\?lk", 0},
    };
    for (const auto& c : cases) {
        Command(c.command);
        Command(c.query);
        EXPECT_EQ(Int("ResultInt[0]"), c.answer) << c.command;
    }
    // \bc clicks at the position plus the anchor offset: (45, 5) is off
    // the hit area, (35, 5) on it.
    Command("\\sp,45,5");
    Command("\\bc");
    Command("\\?bc");
    EXPECT_EQ(Int("ResultInt[0]"), 0);
    Command("\\sp,35,5");
    Command("\\bc");
    Command("\\?bc");
    EXPECT_EQ(Int("ResultInt[0]"), 1);
    Command("\\?bc");  // the same frame still sees it
    EXPECT_EQ(Int("ResultInt[0]"), 1);
    Frames(1);
    Command("\\?bc");
    EXPECT_EQ(Int("ResultInt[0]"), 0);
    Command("\\lk,1");
    Command("\\bc");
    Command("\\?bc");
    EXPECT_EQ(Int("ResultInt[0]"), 0);
}

TEST_F(ButtonThread, AButtonWaitEndsOnlyOnAnAcceptedPointerClick) {
    Start(R"(\gvar,img,cover
\gvar,sbtn,sb
\scp,b2
\lk,1
\btn
\cal,done=1
\clk
)");
    LeftClick(120, 10);  // b2 is locked
    EXPECT_EQ(Int("done"), 0);
    Pointer(10, 10, true);  // pressed on b1, released 30 pixels away
    Pointer(40, 10, false);
    EXPECT_EQ(Int("done"), 0);
    // A blocking picture in front of b1 hides it from the click.
    Command("\\scp,cover");
    Command("\\fr,0,0,40,20,$FF0000FF");
    Command("\\ss,0,0,40,20");
    Command("\\p,0,0,5,0");
    Command("\\mi,1");
    Command("\\e,1");
    Frames(1);
    LeftClick(10, 10);
    EXPECT_EQ(Int("done"), 0);
    Command("\\d,1");
    // A system button over the point takes the click and ends it there.
    Command("\\scp,sb");
    Command("\\fr,0,0,40,20,$FF0000FF");
    Command("\\ss,0,0,40,20");
    Command("\\e,1");
    Frames(1);
    LeftClick(10, 10);
    EXPECT_EQ(Int("done"), 0);
    EXPECT_GT(Button("sb").ClickPulse(), 0);
    EXPECT_EQ(Button("b1").ClickPulse(), 0);
    Command("\\d,1");
    Frames(1);
    LeftClick(10, 10);
    EXPECT_EQ(Int("done"), 1);
    EXPECT_EQ(Str("ResultBtn"), "0_b1,0");
    EXPECT_EQ(Str("ResultBtnInt[0]*1000+ResultBtnInt[1]*100+ResultBtnInt[2]*10+ResultBtnInt[3]"), "1234");
    EXPECT_EQ(Str("ResultBtnStr[0]+ResultBtnStr[1]+ResultBtnStr[2]+ResultBtnStr[3]"), "onetwothreefour");
}

TEST_F(ButtonThread, AStopPassesClicksToButtonsAndGbcClaimsThemInCreationOrder) {
    Start("\\stop,@@nothing\n\\cal,done=1\n");
    int clicks = 0;
    Button("b1").SetOnClick([&](TButtonLib&) { ++clicks; });
    LeftClick(120, 10);
    LeftClick(10, 10);
    EXPECT_EQ(clicks, 1);  // one physical click, one click of the button
    EXPECT_EQ(Int("done"), 0);
    Command("\\scp,inp");
    // b1 was made first, though clicked last.
    Command("\\gbc");
    EXPECT_EQ(Str("ResultObj[0]"), "0_b1,0");
    EXPECT_EQ(Int("ResultInt[0]*1000+ResultInt[1]*100+ResultInt[2]*10+ResultInt[3]"), 1234);
    EXPECT_EQ(Str("ResultStr[0]+ResultStr[1]+ResultStr[2]+ResultStr[3]"), "onetwothreefour");
    Command("\\gbc");
    EXPECT_EQ(Str("ResultObj[0]"), "0_b2,0");
    EXPECT_EQ(Int("ResultInt[0]*1000+ResultInt[1]*100+ResultInt[2]*10+ResultInt[3]"), 5678);
    EXPECT_EQ(Str("ResultStr[0]+ResultStr[1]"), "five");
    Command("\\gbc");  // nothing left: the results stay
    EXPECT_EQ(Str("ResultObj[0]"), "0_b2,0");
    // Claimed clicks still answer \?bc.
    Command("\\scp,b1");
    Command("\\?bc");
    EXPECT_EQ(Int("ResultInt[0]"), 1);
}

TEST_F(ButtonThread, AButtonVariableSavesAndLoadsAsAButton) {
    Start("\\ck,1\n\\lk,1\n\\clk\n");
    ByteWriter out;
    ASSERT_TRUE(thread.Objects().SaveObject("0_b1,0", out));
    ByteReader in(out.Data().data(), out.Data().size());
    ASSERT_TRUE(thread.Objects().LoadObject(NewSceneObject(EngineObjectTypes(), thread.Engine(), "btn", "0_copy,0"), in));
    TButtonLib& copy = Button("copy");
    EXPECT_TRUE(copy.Checked() && copy.Locked());
    EXPECT_EQ(copy.UserTexts[3], "four");
}

TEST_F(ButtonThread, ThePointerChoosesHoverAndPressedMotions) {
    std::vector<std::pair<std::string, std::vector<TABMPKey>>> motions;
    for (const char* label : {"Default", "*OnMouse", "*OnMouseDown", "*OffMouse"})
        motions.push_back({label, {test::PictureKey(0, 0, 40, 20)}});
    const std::vector<uint8_t> file = test::AnimationFile(motions, {0xFFFF0000}, 40, 20, true);
    AddFile("btn.b", std::string(file.begin(), file.end()));
    Start("\\l,\"btn.b\"\n\\e,1\n\\stop,@@nothing\n");
    Frames(1);
    const struct {
        int x;
        bool held;
        const char* motion;
    } steps[] = {
        {10, false, "*OnMouse"}, {10, true, "*OnMouseDown"}, {10, false, "*OnMouse"},
        {30, true, "*OnMouseDown"}, {300, true, "*OffMouse"}, {300, false, "*OffMouse"},
    };
    for (const auto& s : steps) {
        Pointer(s.x, 10, s.held);
        EXPECT_EQ(Button("b1").CurrentMotionName(), s.motion) << s.x << (s.held ? " held" : "");
    }
}

}  // namespace
}  // namespace vek
