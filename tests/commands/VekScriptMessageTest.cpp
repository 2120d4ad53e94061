// The message family run by a script thread on a "msg" window: text taken
// as written, tag commands, queries, the sets, and the message waits'
// view of the scene.
#include <gtest/gtest.h>

#include "../text/MessageTestSupport.h"
#include "../script/ScriptThread.h"
#include "text/MessageObject.h"

namespace vek {
namespace {

// Each test gets a thread whose script declares the message variable m, makes it the scope and
// stops at a click wait. One step is run so those lines have taken effect. The errors of that
// start are cleared, w is set to the window's message library, and the window is given a 320 by
// 128 area.
class ScriptMessage : public ::testing::Test {
protected:
    void SetUp() override {
        s.Engine().fonts = &fonts.font;
        s.Start("@@top\n\\gvar,msg,m\n\\scp,m\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
        // The step above has to come first: the \gvar line only runs inside a step, so the object
        // is found only after it.
        TVekObjectDataCustom* o = s.thread.Objects().Find("0_m,0");
        ASSERT_NE(o, nullptr);
        w = MessageOf(*o);
        ASSERT_NE(w, nullptr);
        s.Command("\\ts,0,0,320,128");
    }
    // Declared before s so that it is destroyed after s, since the engine keeps a pointer to its
    // font for as long as the thread lives.
    test::BlockFontScope fonts;
    ScriptThread s;
    // Points into the object owned by the thread's scene; it is not owned here.
    TMessageLib* w = nullptr;
};

TEST_F(ScriptMessage, TextCommandsAddWhatTheyShould) {
    const struct {
        const char* command;
        const char* added;
    } cases[] = {
        {"\\t,abc+1", "abc+1"},  // not evaluated
        {"\\t,{a,b}", "a,b"},    // braces give their inside
        {"\\o,2+3", "5"},
        {"\\o,\"x\"", "x"},
        {"\\n,40", "[n,40]"},
        {"\\tp,10,20", "[p,10,20]"},
        {"\\oc,255", "[c,$ff]"},
        {"\\orc,$FF00FF", "[rc,$ff00ff]"},
        {"\\opc,\"title\"", "[pc,title]"},
        {"\\orb,\"漢\",\"かん\"", "[rb,漢,かん]"},
        {"\\w,500", "[w,500]"},
    };
    // \cc may leave text of its own in the buffer, so the length taken after it marks where the
    // command's output starts. Only that tail is compared, converted from Shift-JIS. For example,
    // \oc,255 adds [c,$ff].
    for (const auto& c : cases) {
        s.Command("\\cc");
        const size_t layout = w->TextBuffer().size();
        s.Command(c.command);
        EXPECT_EQ(SjisToUtf8(w->TextBuffer().substr(layout)), c.added) << c.command;
    }
}

TEST_F(ScriptMessage, QueriesAndSets) {
    s.Command("\\cc");
    s.Command("\\tp,10,20");
    w->CompleteAll();
    s.Command("\\?tp");
    // Both coordinates are packed into one number: 10 * 1000 + 20 = 10020.
    EXPECT_EQ(s.Int("ResultInt[0]*1000+ResultInt[1]"), 10020);
    s.Command("\\ns,24");
    s.Command("\\?ns");
    EXPECT_EQ(s.Int("ResultInt[0]"), 24);
    s.Command("\\kwd,1");
    s.Command("\\?kwd");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    s.Command("\\as,2");  // flags count only when 1
    s.Command("\\?as");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command("\\nsw,\"「『\"");
    s.Command("\\?nsw");
    EXPECT_EQ(s.Str("ResultStr[0]"), "「『");
    s.Command("\\kwe,\"（\"");
    s.Command("\\?kwe");
    EXPECT_EQ(s.Str("ResultStr[0]"), "（");
    s.Command("\\t,あ");
    s.Command("\\?mc");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    s.Command("\\gt");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    // \bg takes any argument without reporting an error.
    s.Command("\\bg,whatever");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

// MessageWaitState reads every window in the scene: 0 with no text waiting, 7 once text is added.
// A click on all windows with mask 0xFFFFFFFF, then one text update, brings it back to 0.
TEST_F(ScriptMessage, WaitsSeeTheScenesWindows) {
    TVekObjectManager& scene = s.thread.Objects();
    EXPECT_EQ(MessageWaitState(scene), 0);
    s.Command("\\t,あいう");
    EXPECT_EQ(MessageWaitState(scene), 7);
    MessageClickAll(scene, 0xFFFFFFFF);  // completes the text
    w->UpdateText(1);
    EXPECT_EQ(MessageWaitState(scene), 0);
}

// A name that resolves to no value is reported with the command and the name as written.
TEST_F(ScriptMessage, OutputOfANameThatResolvesToNothingIsReported) {
    s.Command("\\o,nosuchname");
    EXPECT_NE(s.Errors().find("\\o：不正な値が入力されました：nosuchname"), std::string::npos) << s.Errors();
}

}  // namespace
}  // namespace vek
