// A movie in a headless run: its pictures at given engine frames, drawn
// over the scene in the window the script placed and sized, its sound in
// --audio-out sample for sample, `?p` turning 0 at its end, a click that
// skips it, and a broken movie that reports its failed load once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CapturedFrames.h"
#include "VekRunner.h"
#include "base/ShiftJis.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

using test::Rgb;

// The colours of vekmovie's "bands" pattern, picture k showing k % 8.
constexpr Rgb kBands[8] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                           {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {128, 128, 128}};

void MakeClip(const GameCopy& game, const std::string& extra) {
    fs::create_directories(game.Dir() / "GameData" / "movie");
    const std::string cmd = std::string(VEK_BINARY_DIR) + "/vekmovie " +
                            (game.Dir() / "GameData" / "movie" / "clip.mkv").string() +
                            " --size 32x24 --fps 25 --frames 10 " + extra;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

TEST(MoviesEndToEnd, PicturesAtTheirFramesItsSoundTheEndAndASkipByClick) {
    GameCopy game("movies");
    MakeClip(game, "--tone 441");
    game.Write("in.txt", "time 800 click left\n");
    const fs::path frames = game.Dir() / "frames";
    const fs::path wav = game.Dir() / "out.wav";
    const fs::path vars = game.Dir() / "vars.json";
    RunResult r = RunVek("--frames 100 --capture " + frames.string() + " --capture-every 1 --audio-out " +
                         wav.string() + " --input " + (game.Dir() / "in.txt").string() + " --dump-vars " +
                         vars.string() + " " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    const std::string dump = game.Read("vars.json");
    EXPECT_EQ(Elements(dump, "length"), "400");
    EXPECT_EQ(Elements(dump, "midway"), "1");
    EXPECT_EQ(Elements(dump, "ended"), "0");
    EXPECT_EQ(Elements(dump, "loopedOut"), "0");
    const int skippedAt = std::atoi(Elements(dump, "skippedAt").c_str());
    EXPECT_GT(skippedAt, 0);
    EXPECT_LT(skippedAt, 400);

    auto at = [&](int frame, int x, int y) { return test::CapturedFrame(test::FrameFile(frames, frame)).At(x, y); };
    const Rgb blue{0, 0, 255}, white{255, 255, 255};
    // Frame 1 loads (hidden), frame 2 plays: the movie is 25 ms further in
    // each frame after, and shows picture position / 40.
    EXPECT_EQ(at(1, 40, 30), blue);
    for (int frame = 3; frame <= 17; ++frame) {
        const int position = 25 * (frame - 2);
        const int picture = std::min(position / 40, 9);
        EXPECT_EQ(at(frame, 50, 40), kBands[picture % 8]) << "frame " << frame;
        EXPECT_EQ(at(frame, 20, 16), white) << "frame " << frame;
        EXPECT_EQ(at(frame, 5, 5), blue) << "frame " << frame;
    }

    // The tone, as the clip holds it, somewhere in the output.
    const std::string bytes = game.Read("out.wav");
    TWaveData out;
    std::string error;
    ASSERT_TRUE(ReadWave(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out, &error))
        << error;
    size_t first = 0;
    while (first < out.samples.size() && out.samples[first] == 0) ++first;
    ASSERT_LT(first + 8820, out.samples.size());
    first -= first % 2;
    for (int i = 0; i < 4410; i += 7) {
        const auto tone = static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 441 * (i + 1) / 44100.0)));
        ASSERT_EQ(out.samples[first + static_cast<size_t>(i) * 2], tone) << i;
        ASSERT_EQ(out.samples[first + static_cast<size_t>(i) * 2 + 1], tone) << i;
    }
}

TEST(MoviesEndToEnd, ABrokenMovieReportsItsFailedLoadOnce) {
    GameCopy game("movies");
    fs::create_directories(game.Dir() / "GameData" / "movie");
    game.Write("GameData/movie/clip.mkv", "This is a text file, not a movie.\r\n");
    RunResult r = RunVek("--frames 10 " + game.Dir().string());
    EXPECT_EQ(r.status, 3) << r.output;
    const std::string log = game.Read("ERRORLOG.txt");
    const std::string report = Sjis("\\l:ムービーファイルのロードに失敗：clip.mkv");
    const size_t found = log.find(report);
    ASSERT_NE(found, std::string::npos) << SjisToUtf8(log);
    EXPECT_EQ(log.find(report, found + 1), std::string::npos) << SjisToUtf8(log);
}

}  // namespace
}  // namespace vek
