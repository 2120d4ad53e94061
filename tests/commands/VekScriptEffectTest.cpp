// The screen-effect and camera commands of a script thread: what each
// reaches in the graphic and the camera, the queries' Result variables, the
// range messages, and the fades' argument defaults.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"

namespace vek {
namespace {

// Each case runs as one line, so a setting and its query run in order and the query sees the value
// just set; Result values carry over from one case to the next.
TEST(EffectCommands, SettingsAndQueries) {
    ScriptThread s;
    s.Start("@@top\n");
    s.Command(R"(\scp,eff)");
    const struct {
        const char* commands;
        const char* expression;
        int32_t expected;
    } cases[] = {
        {R"(\bg,$123456\?bg)", "ResultInt[0]", static_cast<int32_t>(0xFF123456u)},
        {R"(\mb,1\?mb)", "ResultInt[0]", 1},
        {R"(\mb,2\?mb)", "ResultInt[0]", 0},  // a flag is set only by 1
        {R"(\dc,14\?dc)", "ResultInt[0]", 14},
        {R"(\dc,15\?dc)", "ResultInt[0]", 14},  // out of range: unchanged
        {R"(\sc,15\?sc)", "ResultInt[0]", 15},
        {R"(\?c)", "ResultInt[0]", 0},
        {R"(\c\?c)", "ResultInt[0]", 1},
        {R"(\i\?c)", "ResultInt[0]", 0},
        {R"(\cc,1+1)", "ResultInt[0]", 0},
    };
    for (const auto& c : cases) {
        // ExecuteLine takes Shift JIS text, so the UTF-8 line is converted first. Unlike Command,
        // it lets several commands share one line.
        s.thread.ExecuteLine(Utf8ToSjis(c.commands));
        EXPECT_EQ(s.Int(c.expression), c.expected) << c.commands;
    }
    // Errors build up across the cases until ClearErrorList, so this finds the message left by the
    // \dc,15 case above. Clearing here keeps it from also matching the \sc check.
    EXPECT_NE(s.Errors().find("\\dc:範囲外のチャンネルを指定しました"), std::string::npos) << s.Errors();
    s.ClearErrorList();
    s.Command(R"(\sc,-1)");
    EXPECT_NE(s.Errors().find("\\sc:範囲外のチャンネルを指定しました"), std::string::npos);
    s.ClearErrorList();
}

TEST(EffectCommands, FadesReachTheGraphicWithTheirDefaults) {
    ScriptThread s;
    s.Start("@@top\n");
    s.Command(R"(\scp,eff)");
    TVekGraphic& g = s.thread.Graphic();
    s.Command(R"(\fdi,0,500)");
    // A fade-in of type 0 becomes transition type 2. With no priority given, it takes 65535.
    EXPECT_EQ(g.TransitionType(), 2);
    EXPECT_EQ(g.Duration(), 500);
    EXPECT_EQ(g.TransitionPriority(), 65535);
    s.Command(R"(\fdo,2,300,$FF00FF00,1,2000)");
    EXPECT_EQ(g.TransitionType(), 8);
    // The fade-out's start color is the given color with its alpha byte zeroed: $FF00FF00 starts
    // from $0000FF00 and ends on the color itself.
    EXPECT_EQ(g.StartColor(), 0x0000FF00u);
    EXPECT_EQ(g.TargetColor(), 0xFF00FF00u);
    EXPECT_EQ(g.ColorMode(), 1);
    EXPECT_EQ(g.TransitionPriority(), 2000);
    s.Command(R"(\fdi,2,300,$FF0000FF,0)");
    // A fade-in runs the other way: it starts on the given color $FF0000FF and ends on it with
    // alpha zero, $000000FF.
    EXPECT_EQ(g.StartColor(), 0xFF0000FFu);
    EXPECT_EQ(g.TargetColor(), 0x000000FFu);
    s.Command(R"(\i)");
    // \i has just cleared the transition, so the unknown type 7 leaves type 0 in place.
    s.Command(R"(\fdi,7,500)");  // unknown type: nothing
    EXPECT_EQ(g.TransitionType(), 0);
    EXPECT_EQ(s.Errors(), "");
}

TEST(CameraCommands, TargetsAndQueries) {
    ScriptThread s;  // the screen size settings: 800 x 600
    s.Start("@@top\n");
    s.Command(R"(\scp,cam)");
    s.Command(R"(\p3,400,300,200,150,90,0)");
    s.Command(R"(\?p3)");
    const int32_t expected[] = {400, 300, 200, 150, 90};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Int("ResultInt[" + std::to_string(i) + "]"), expected[i]) << i;
    TCamera& cam = s.thread.Camera();
    EXPECT_EQ(cam.X, 0);
    // \p3 answers its five values as given, while the camera itself holds other numbers: X stays
    // 0.
    EXPECT_EQ(cam.ScaleY, 1500);
    EXPECT_EQ(cam.Rotation, 250);
    s.Command(R"(\p2,500,200,100,100,0)");
    s.Command(R"(\?p)");
    // These answers match the \p2 point measured from the centre of the 800 x 600 screen: 500 −
    // 400 = 100 and 200 − 300 = −100.
    EXPECT_EQ(s.Int("ResultInt[0]"), 100);
    EXPECT_EQ(s.Int("ResultInt[1]"), -100);
    s.thread.ExecuteLine(Utf8ToSjis(R"(\mm,259\?mm)"));
    // 259 answers 3, its low byte (259 − 256).
    EXPECT_EQ(s.Int("ResultInt[0]"), 3);
    s.Command(R"(\p,10,20,100)");
    EXPECT_EQ(cam.TargetX, 10);
    // \p sets the target at once, while X keeps its old value until steps move it over the 100
    // duration.
    EXPECT_EQ(cam.X, 100);
    EXPECT_EQ(cam.Duration, 100);
    // The step moves it and hands it to the scene.
    s.Steps(4);
    EXPECT_EQ(cam.X, 10);
    // The step also copies the camera's position and scale into the scene's fields.
    EXPECT_EQ(s.thread.Objects().CameraX, 10);
    EXPECT_EQ(s.thread.Objects().CameraScaleX, 1);
    s.Command(R"(\i)");
    EXPECT_EQ(cam.TargetX, 0);
    EXPECT_EQ(s.Errors(), "");
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

TEST(EffectCommands, TheThreadsSaveCarriesTheGraphicAndTheCamera) {
    ScriptThread s;
    // The long wait keeps the thread running, so it has a state to save.
    s.Start("@@top\n\\wait,100000\n");
    s.Steps(1);
    s.thread.ExecuteLine(Utf8ToSjis(R"(\scp,eff\bg,$123456\c\scp,cam\p,10,20,0)"));
    ByteWriter out;
    s.thread.SaveState(out);
    // Every saved value is changed before the load, so the checks below pass only if the load
    // restores them.
    s.thread.ExecuteLine(Utf8ToSjis(R"(\scp,eff\i\bg,0\scp,cam\i)"));
    ByteReader in(out.Data());
    std::string error;
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    EXPECT_EQ(s.thread.Graphic().Background(), 0xFF123456u);
    EXPECT_EQ(s.thread.Graphic().TransitionType(), 1);
    EXPECT_EQ(s.thread.Camera().X, 10);
    EXPECT_EQ(s.thread.Camera().TargetY, 20);
    EXPECT_EQ(s.Errors(), "");
}

}  // namespace
}  // namespace vek
