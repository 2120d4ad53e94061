// Image objects in a headless run, pixel for pixel: a rectangle and its
// name, a fade and two moves with different curves at given frames, and the
// script's placement and hit queries. Frames are 25 ms apart and objects
// made in frame 1 have advanced 25 * (k - 1) ms in frame k; the expected
// values come from the easing arithmetic, not from a run.
#include <gtest/gtest.h>

#include <cmath>

#include "CapturedFrames.h"
#include "VekRunner.h"

namespace vek {
namespace {

using test::Rgb;

// Progress of a move or fade of `duration` ms after `elapsed` ms (0..1024).
int Progress(int elapsed, int duration) {
    const int remaining = std::max(0, duration - elapsed);
    return 1024 - remaining * 1024 / duration;
}

// The first column of row y holding white, or -1.
int WhiteAt(const test::CapturedFrame& f, int y) {
    for (int x = 0; x < f.width; ++x)
        if (f.At(x, y) == Rgb{255, 255, 255}) return x;
    return -1;
}

TEST(ImagesEndToEnd, RectangleFadeMovesAndQueries) {
    GameCopy game("images");
    const fs::path frames = game.Dir() / "frames";
    const std::string dump = (game.Dir() / "vars.json").string();
    RunResult r = RunVek("--frames 50 --capture " + frames.string() + " --capture-every 1 --dump-vars " + dump + " " +
                         game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    const Rgb red{255, 0, 0}, blue{0, 0, 255};

    // The rectangle (4, 6)-(24, 16) over the blue background, opaque at first.
    const test::CapturedFrame first(test::FrameFile(frames, 1));
    EXPECT_EQ(first.At(4, 6), red);
    EXPECT_EQ(first.At(23, 15), red);
    EXPECT_EQ(first.At(3, 6), blue);
    EXPECT_EQ(first.At(24, 15), blue);
    EXPECT_EQ(first.At(4, 16), blue);

    for (int frame = 2; frame <= 22; frame += 4) {
        const test::CapturedFrame f(test::FrameFile(frames, frame));
        const int elapsed = 25 * (frame - 1);
        // \a,0,500: linear, ties to even; the compositor weighs the
        // destination by (255 - alpha) >> 1 in 1/128 steps.
        const int alpha = static_cast<int>(std::nearbyint(255.0 * (1024 - Progress(elapsed, 500)) / 1024.0));
        const int w = (255 - alpha) >> 1;
        const Rgb expected = alpha == 0 ? blue : Rgb{255 + ((-255 * w) >> 7), 0, (255 * w) >> 7};
        EXPECT_EQ(f.At(10, 10), expected) << "frame " << frame;

        // 0 -> 50 over 1000 ms: steps of 20 (\mm,1,80) on row 30, plain
        // linear (\mm,1,100) on row 40.
        const double linear = 50.0 * Progress(elapsed, 1000) / 1024.0;
        EXPECT_EQ(WhiteAt(f, 30), 20 * static_cast<int>(linear / 20)) << "frame " << frame;
        EXPECT_EQ(WhiteAt(f, 40), static_cast<int>(std::nearbyint(linear))) << "frame " << frame;
    }
    // Plateaus of the stepped move and the end of both.
    const int stepped[][2] = {{16, 0}, {17, 20}, {32, 20}, {33, 40}, {40, 40}, {41, 50}};
    for (const auto& [frame, x] : stepped)
        EXPECT_EQ(WhiteAt(test::CapturedFrame(test::FrameFile(frames, frame)), 30), x) << "frame " << frame;
    EXPECT_EQ(WhiteAt(test::CapturedFrame(test::FrameFile(frames, 41)), 40), 50);

    const std::string vars = game.Read("vars.json");
    EXPECT_EQ(Elements(vars, "boxName"), "\"rect,0,0,20,10,$ffff0000\"");
    // A 10 x 6 picture centred and bottom-aligned at (50, 30), scaled 150 %
    // and 200 %: its left and top edges, depth and target scales.
    EXPECT_EQ(Elements(vars, "p0") + Elements(vars, "p1") + Elements(vars, "p2"), "43185");
    EXPECT_EQ(Elements(vars, "p3") + "/" + Elements(vars, "p4"), "3000/4000");
    EXPECT_EQ(Elements(vars, "hitShown"), "1");
    EXPECT_EQ(Elements(vars, "hitHidden"), "0");
    // The picture itself: green over its 15 x 12 pixels.
    const test::CapturedFrame last(test::FrameFile(frames, 50));
    EXPECT_EQ(last.At(43, 18), (Rgb{0, 255, 0}));
    EXPECT_EQ(last.At(57, 29), (Rgb{0, 255, 0}));
    EXPECT_EQ(last.At(42, 18), blue);
    EXPECT_EQ(last.At(58, 29), blue);
}

}  // namespace
}  // namespace vek
