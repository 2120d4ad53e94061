// Buttons in a headless run driven by an input script: which clicks end a
// button wait and what it returns, and for how many frames a click stays
// visible to "?bc".
#include <gtest/gtest.h>

#include "VekRunner.h"

namespace vek {
namespace {

TEST(ButtonsEndToEnd, ClicksEndTheButtonWaitAndPulseForScripts) {
    GameCopy game("buttons");
    game.Write("in.txt",
               "frame 20 pointer 130 20\n"  // b2, locked
               "frame 20 click left\n"
               "frame 30 pointer 20 20\n"
               "frame 30 button down left\n"
               "frame 32 pointer 50 20\n"  // 30 pixels: beyond the click tolerance
               "frame 34 button up left\n"
               "frame 40 pointer 30 20\n"  // b1
               "frame 40 click left\n"
               "frame 50 click left\n"
               "frame 60 click left\n"
               "frame 70 pointer 230 20\n"  // b3
               "frame 70 click left\n"
               "frame 80 click left\n");
    const std::string dump = (game.Dir() / "vars.json").string();
    RunResult r = RunVek("--frames 90 --input " + (game.Dir() / "in.txt").string() + " --dump-vars " + dump + " " +
                         game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    const std::string vars = game.Read("vars.json");
    auto at = [&](const char* name) { return std::stoi(Elements(vars, name)); };

    // The wait ended on the click of frame 40, b1's values and texts in hand.
    EXPECT_EQ(Elements(vars, "who"), "\"0_b1,0\"");
    EXPECT_EQ(Elements(vars, "v0") + "," + Elements(vars, "v3"), "7,10");
    EXPECT_EQ(Elements(vars, "t0") + "," + Elements(vars, "t3"), "\"alpha\",\"omega\"");
    // Polled every frame, each click answers once: the one that ended the
    // wait in the next frame (the wait took the frame it came in), the two
    // later ones in the frame they came in (where gbc first finds the last
    // one unclaimed).
    EXPECT_EQ(at("hits"), 3);
    EXPECT_EQ(at("hit1") - at("endFrame"), 1);
    EXPECT_EQ(at("hit2") - at("endFrame"), 10);
    EXPECT_EQ(at("hit3") - at("hit2"), 10);
    EXPECT_EQ(at("hit3"), at("b1At"));
    // A click first polled two frames later is still there; three is too late.
    EXPECT_EQ(at("b3n"), 2);
    EXPECT_EQ(at("late2"), 11);
    EXPECT_EQ(at("late3"), 10);
}

}  // namespace
}  // namespace vek
