// A message window in a headless run, pixel for pixel: typing at 50 ms per
// character in 25 ms frames (one character every second frame), six
// characters to a line, the line break costing a step of its own, the stop
// at a full page, and the scroll by one line that \mc makes.
#include <gtest/gtest.h>

#include "CapturedFrames.h"
#include "VekRunner.h"

namespace vek {
namespace {

using test::Rgb;

TEST(MessagesEndToEnd, TypingLineBreaksPageFullAndScroll) {
    GameCopy game("messages");
    const fs::path frames = game.Dir() / "frames";
    const std::string dump = (game.Dir() / "vars.json").string();
    RunResult r = RunVek("--frames 90 --capture " + frames.string() + " --capture-every 1 --dump-vars " + dump + " " +
                         game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    // White glyphs through the text layer's quad at opacity 255 (level 1024
    // x 255 / 1024): the compositor's quad blend at that opacity gives 254.
    const Rgb white{254, 254, 254}, blue{0, 0, 128};
    auto frame = [&](int n) { return test::CapturedFrame(test::FrameFile(frames, n)); };
    // Whether the 8 x 8 cell at (column, line) is typed in frame n.
    auto typed = [&](int n, int column, int line) {
        const test::CapturedFrame f = frame(n);
        const int x = column * 8, y = line * 8;
        const bool in = f.At(x, y) == white, corner = f.At(x + 7, y + 7) == white;
        EXPECT_EQ(in, corner) << "frame " << n << " cell " << column << "," << line;
        if (!in) {
            EXPECT_EQ(f.At(x, y), blue) << "frame " << n << " cell " << column << "," << line;
        }
        return in;
    };
    int first = 0;
    for (int n = 1; n <= 6 && !first; ++n)
        if (typed(n, 0, 0)) first = n;
    ASSERT_GT(first, 0);
    // Step s (1-based) shows in frame first + 2 (s - 1); steps 7 and 14 are
    // the line breaks.
    const struct {
        int step, column, line;
    } cells[] = {{2, 1, 0}, {6, 5, 0}, {8, 0, 1}, {13, 5, 1}, {15, 0, 2}, {20, 5, 2}};
    for (const auto& c : cells) {
        const int n = first + 2 * (c.step - 1);
        EXPECT_FALSE(typed(n - 1, c.column, c.line)) << "step " << c.step;
        EXPECT_TRUE(typed(n, c.column, c.line)) << "step " << c.step;
    }
    // The page is full: the last line stays full while the script waits
    // (a scroll would empty it).
    EXPECT_TRUE(typed(first + 2 * 25, 5, 2));
    const std::string vars = game.Read("vars.json");
    EXPECT_EQ(Elements(vars, "st"), "2");
    // After \mc the lines moved up by 8 and the last line holds てと.
    EXPECT_EQ(Elements(vars, "tx") + "," + Elements(vars, "ty"), "16,16");
    EXPECT_TRUE(typed(90, 0, 0));   // き, once on line 1
    EXPECT_TRUE(typed(90, 1, 2));   // と
    EXPECT_FALSE(typed(90, 2, 2));
}

}  // namespace
}  // namespace vek
