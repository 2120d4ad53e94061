// Scripts run by the vek program on small test games: control flow, waits,
// clicks, events and script errors, checked through the variable dump and the
// files the run leaves.
#include <gtest/gtest.h>

#include "VekRunner.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

struct PlayResult {
    RunResult result;
    std::string vars;
};

PlayResult Play(GameCopy& game, const std::string& options) {
    const std::string dump = (game.Dir() / "vars.json").string();
    PlayResult run;
    run.result = RunVek(options + " --dump-vars " + dump + " " + game.Dir().string());
    run.vars = game.Read("vars.json");
    return run;
}

TEST(ScriptEndToEnd, LoopsConditionsSwitchesAndSubroutines) {
    GameCopy game("flow");
    PlayResult run = Play(game, "--frames 5 --trace " + (game.Dir() / "trace.txt").string());
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    // The trace names each command with the thread and where it stood.
    const std::string trace = game.Read("trace.txt");
    EXPECT_NE(trace.find("GameThread startup.s @@inner("), std::string::npos) << trace.substr(0, 2000);
    EXPECT_NE(trace.find("\\ret,@@outer\n"), std::string::npos);
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"loops", "3"}, {"i", "3"},                       // \for runs its body three times
        {"cntSum", "4"}, {"brkAt", "5"},                  // \cnt skips even j, \brk at 5
        {"endless", "4"},                                 // \for,, ends only by \brk
        {"ifA", "2"}, {"ifB", "0"}, {"ifC", "5"},         // nested \if/\else; \if,2 runs neither
        {"caseR", "1"}, {"caseElse", "10"},               // texts match after folding; \else is the default
        {"pc", "4"}, {"p0", "1"}, {"p3", "4"},            // \sub arguments
        {"ps1", "\"two\""}, {"ps2", "\"\""},
        {"depth", "2"}, {"retB", "100"}, {"after", "100"},  // \ret,label skips the middle routine
    };
    for (const auto& e : expected) EXPECT_EQ(Elements(run.vars, e.name), e.value) << e.name;
    // The subroutines' parameters went with their routines.
    EXPECT_NE(run.vars.find("\"local\": {}"), std::string::npos) << run.vars;
}

TEST(ScriptEndToEnd, WaitsClicksAndFrameEvents) {
    GameCopy game("waits");
    game.Write("in.txt", "frame 5 click left\nframe 11 click left\n");
    PlayResult run = Play(game, "--frames 14 --input " + (game.Dir() / "in.txt").string());
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    // The event counts frames from the second on; \wait,100 at 25 ms a frame
    // ends four frames after it began.
    EXPECT_EQ(Elements(run.vars, "waitEnd"), "4");
    // The click of the fifth input pump (the first pump is start-up's) falls
    // in the quarter second after start-up that ignores buttons. The one of
    // the eleventh comes in a frame that samples no input (every other
    // frame does) and is held for the next frame's sample, which ends \clk
    // through the script's left-button binding; \clk had no time-out.
    EXPECT_EQ(Elements(run.vars, "clkEnd"), "10");
    EXPECT_EQ(Elements(run.vars, "clkRes"), "-1");
    // The event's own \len never reaches the script's ResultInt.
    EXPECT_EQ(Elements(run.vars, "evSeen"), "6");
    EXPECT_EQ(Elements(run.vars, "evRes"), "3");
    EXPECT_EQ(Elements(run.vars, "frames"), "13");
}

TEST(ScriptEndToEnd, SystemKeysTakeScriptedInput) {
    // Four \clk in a row, each recording the frame that ended it. The
    // bindings: Shift+Enter and the wheel turned up are key clicks, a left
    // click (press and release in one place) is a click.
    GameCopy game("input");
    game.Write("in.txt",
               "frame 3 click left\n"            // within the quarter second after start-up
               "frame 20 key press enter\n"      // Enter without Shift
               "frame 30 key press shift+enter\n"
               "frame 40 pointer 100 100\n"
               "frame 40 button down left\n"
               "frame 42 pointer 130 100\n"      // 30 pixels: beyond the click tolerance
               "frame 44 button up left\n"
               "frame 50 pointer 100 100\n"
               "frame 50 click left\n"
               "frame 60 wheel 1\n");
    PlayResult run = Play(game, "--frames 70 --input " + (game.Dir() / "in.txt").string());
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    // The frame counter runs two behind the input pumps.
    EXPECT_EQ(Elements(run.vars, "c1"), "28");
    EXPECT_EQ(Elements(run.vars, "c2"), "50");
    EXPECT_EQ(Elements(run.vars, "c3"), "58");
    EXPECT_EQ(Elements(run.vars, "c4"), "0");
}

TEST(ScriptEndToEnd, InputScriptErrorNamesTheLine) {
    GameCopy game("input");
    game.Write("in.txt", "frame 3 click left\nframe 4 key press shift+\nframe 5 key press hyper+a\n");
    RunResult run = RunVek("--frames 5 --input " + (game.Dir() / "in.txt").string() + " " + game.Dir().string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("line 2: unknown key 'shift+'"), std::string::npos) << run.output;
    game.Write("in.txt", "frame 5 key press hyper+a\n");
    run = RunVek("--frames 5 --input " + (game.Dir() / "in.txt").string() + " " + game.Dir().string());
    EXPECT_NE(run.output.find("line 1: 'hyper' is not a modifier (ctrl, alt or shift)"), std::string::npos)
        << run.output;
}

TEST(ScriptEndToEnd, ScriptErrorIsLoggedWithItsPositionAndHaltsPlay) {
    GameCopy game("scripterror");
    PlayResult run = Play(game, "--frames 8");
    EXPECT_EQ(run.result.status, 3) << run.result.output;
    EXPECT_EQ(Elements(run.vars, "before"), "1");
    EXPECT_EQ(Elements(run.vars, "afterError"), "0");
    const std::string log = game.Read("ERRORLOG.txt");
    EXPECT_NE(log.find(Sjis("\\go：ジャンプ先が見つかりません：@@somewhere:\"missing.s\"")), std::string::npos)
        << SjisToUtf8(log);
    EXPECT_NE(log.find(Sjis("[スレッド名]:GameThread")), std::string::npos);
    EXPECT_NE(log.find(Sjis("[現在の詳細な位置]:startup.s @@top(5行,27桁)")), std::string::npos) << SjisToUtf8(log);
    EXPECT_NE(run.result.output.find("■スクリプトエラー"), std::string::npos) << run.result.output;
}

TEST(ScriptEndToEnd, AFlashMovieNeverLoadsAndItsLoadHaltsPlay) {
    GameCopy game("flash");
    PlayResult run = Play(game, "--frames 8");
    EXPECT_EQ(run.result.status, 3) << run.result.output;
    EXPECT_EQ(Elements(run.vars, "placed"), "70");
    EXPECT_EQ(Elements(run.vars, "afterError"), "0");
    const std::string log = game.Read("ERRORLOG.txt");
    EXPECT_NE(log.find(Sjis("\\l:フラッシュファイルのロードに失敗：op.swf")), std::string::npos) << SjisToUtf8(log);
    EXPECT_NE(run.result.output.find("op.swf: Flash movies are not supported"), std::string::npos)
        << run.result.output;
}

TEST(ScriptEndToEnd, AGameWithoutAResetLabelStarts) {
    GameCopy game("noreset");
    PlayResult run = Play(game, "--frames 3");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(Elements(run.vars, "started"), "1");
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
}

}  // namespace
}  // namespace vek
