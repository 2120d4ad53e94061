// The demo's backlog: after its voiced line, the wheel turned away opens the
// backlog, and a click on that line says it again. Two runs that differ
// only in where the click lands (on the line, or beside the list) must mix
// the same sound up to the click and different sound after it.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "VekRunner.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

const fs::path kSource = VEK_SOURCE_DIR;

// The title's start button, three lines on (the third the voiced one, moved
// on by Enter), one more click, the backlog, and a click at (x, y).
TWaveData RunClickingAt(int x, int y) {
    GameCopy game("../../games/demo");
    for (const char* left : {"GameData/System", "SaveData", "ERRORLOG.txt"}) fs::remove_all(game.Dir() / left);
    game.Write("in.txt", "frame 1 pointer 400 357\n"
                         "time 3000 click left\n"
                         "time 4200 click left\n"
                         "time 5400 click left\n"
                         "time 6600 key press enter\n"
                         "time 7800 click left\n"
                         "time 9000 wheel 1\n"
                         "time 9600 pointer " + std::to_string(x) + " " + std::to_string(y) + "\n"
                         "time 10000 click left\n");
    const RunResult r = RunVek("--seconds 12 --input " + (game.Dir() / "in.txt").string() + " --audio-out " +
                               (game.Dir() / "mix.wav").string() + " " + game.Dir().string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    const std::string wav = game.Read("mix.wav");
    TWaveData mix;
    std::string error;
    EXPECT_TRUE(ReadWave(std::span(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()), mix, &error)) << error;
    return mix;
}

// Root mean square of the difference of two mixes over [fromMs, toMs).
double Difference(const TWaveData& a, const TWaveData& b, int fromMs, int toMs) {
    const size_t frames = std::min(a.Frames(), b.Frames());
    const size_t from = std::min(frames, static_cast<size_t>(fromMs) * 441 / 10);
    const size_t to = std::min(frames, static_cast<size_t>(toMs) * 441 / 10);
    double sum = 0;
    for (size_t i = from * 2; i < to * 2; ++i) {
        const double d = double(a.samples[i]) - b.samples[i];
        sum += d * d;
    }
    return to > from ? std::sqrt(sum / double((to - from) * 2)) : 0;
}

TEST(DemoBacklog, AClickOnTheVoicedLineSaysItAgain) {
    // The voiced line is the list's second entry (y 92 to 136); x 20 is
    // beside the list.
    const TWaveData replayed = RunClickingAt(300, 115);
    const TWaveData beside = RunClickingAt(20, 115);
    // The mix runs about half a second behind the input's clock.
    EXPECT_EQ(Difference(replayed, beside, 0, 10400), 0.0);
    EXPECT_GT(Difference(replayed, beside, 10600, 11400), 100.0);
}

}  // namespace
}  // namespace vek
