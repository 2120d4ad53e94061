// A motion movie and a ".b" screen transition in a headless run, pixel for
// pixel: the movie's raw frames (BGR24, 32-bit ARGB with alpha, 5-6-5 with
// its 31 -> 251 widening, 4-4-4-4) at given frames as it plays and loops,
// and the transition animation revealing the new scene at twice its own
// speed. Frames are 25 ms apart; the expected values come from the formats
// and the blend arithmetic, not from a run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CapturedFrames.h"
#include "VekRunner.h"
#include "animation/AnimationBmpWriter.h"
#include "animation/MotionMovieWriter.h"

namespace vek {
namespace {

using test::Rgb;

// An 8 x 8 raw frame of one stored pixel value, repeated.
TMotionMovieFrame Frame(int32_t format, std::vector<uint8_t> pixel) {
    std::vector<uint8_t> rows;
    for (int i = 0; i < 64; ++i) rows.insert(rows.end(), pixel.begin(), pixel.end());
    TMotionMovieFrame f;
    f.Format = format;
    f.Data = RawFrameData(8, 8, rows);
    return f;
}

std::vector<uint8_t> ClipFile() {
    TMotionMovieFile file;
    file.Length = 400;
    file.Frames = {
        Frame(16, {0xCC, 0x66, 0x33}),        // B, G, R: 0x3366CC
        Frame(17, {0x00, 0x00, 0xFF, 0x80}),  // 0x80FF0000
        Frame(18, {0x00, 0xF8}),              // red 31: 251
        Frame(19, {0x00, 0x8F}),              // alpha 8, red 15: 0x88FF0000
    };
    return WriteMotionMovie(file);
}

// A black fill over the 64 x 48 screen, opaque at 0 ms and clear at 1000.
std::vector<uint8_t> WipeFile() {
    TAnimationFile file;
    file.Data.Width = 64;
    file.Data.Height = 48;
    file.Data.Length = 1000;
    TABMPKey a = TABMPKey::NewKey(0);
    a.Type = 1;
    a.Blend = 1;
    a.W = 64;
    a.H = 48;
    a.Tint = 0;
    a.Opacity = 255;
    a.ColorCurve = 1;
    a.GeoCurve = 0;
    TABMPKey b = a;
    b.Time = 1000;
    b.Opacity = 0;
    file.Data.Motions.emplace_back().Layers.emplace_back().Keys = {a, b};
    file.Data.Prepare();
    file.Pictures.emplace_back();
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error)) << error;
    return out;
}

// A colour of alpha `a` blended over `under`: the compositor weighs the
// picture below by (255 - a) >> 1 in 1/128 steps.
Rgb Over(Rgb colour, int a, Rgb under) {
    const int w = (255 - a) >> 1;
    Rgb out;
    for (int i = 0; i < 3; ++i) out[i] = colour[i] + (((under[i] - colour[i]) * w) >> 7);
    return out;
}

TEST(MotionEndToEnd, RawMovieFramesAndAnAnimatedTransition) {
    // The game's data with the two files beside its script, packed again.
    GameCopy game("motion");
    const fs::path staged = game.Dir() / "staged";
    fs::copy(fs::path(VEK_SOURCE_DIR) / "tests" / "games" / "motion" / "data", staged, fs::copy_options::recursive);
    for (const auto& [name, bytes] : {std::pair{"clip.m", ClipFile()}, std::pair{"wipe.b", WipeFile()}})
        game.Write("staged/" + std::string(name), std::string(bytes.begin(), bytes.end()));
    const std::string pack = std::string(VEK_BINARY_DIR) + "/vekpack build " +
                             (game.Dir() / "GameData" / "data0.pack").string() + " " + staged.string() + " --quiet";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    const fs::path frames = game.Dir() / "frames";
    RunResult r = RunVek("--frames 64 --capture " + frames.string() + " --capture-every 1 " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    auto at = [&](int frame, int x, int y) { return test::CapturedFrame(test::FrameFile(frames, frame)).At(x, y); };
    const Rgb blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
    const Rgb shown[4] = {{0x33, 0x66, 0xCC}, Over(red, 0x80, blue), {251, 0, 0}, Over(red, 0x88, blue)};

    // The clip, made in frame 1, is 25 * (k - 1) ms into its 400 ms loop in
    // frame k, and shows frame t / 100 of it.
    for (int k = 1; k <= 40; k += 3) {
        const int t = 25 * (k - 1) % 400;
        EXPECT_EQ(at(k, 2, 2), shown[t / 100]) << "frame " << k;
        EXPECT_EQ(at(k, 7, 7), shown[t / 100]) << "frame " << k;
        EXPECT_EQ(at(k, 8, 8), blue) << "frame " << k;
    }

    // The wipe starts in frame 41 and plays its 1000 ms in 400 ms: in frame
    // 41 + n it is 62.5 * n ms in, its black at opacity 255 - 255 * t / 1000
    // (rounded) over the green scene; it ends with frame 57.
    for (int n = 0; n <= 15; ++n) {
        const double t = 62.5 * n;
        const int opacity = static_cast<int>(255 - 255 * t / 1000 + 0.5);
        EXPECT_EQ(at(41 + n, 40, 30), Over({0, 0, 0}, opacity, green)) << "frame " << 41 + n;
    }
    EXPECT_EQ(at(58, 40, 30), green);
    EXPECT_EQ(at(64, 40, 30), green);
}

}  // namespace
}  // namespace vek
