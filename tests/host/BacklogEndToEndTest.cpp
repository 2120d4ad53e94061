// The backlog screen in a headless run driven by an input script: opened by
// its key over music on the voice replay's channel, closed without a replay
// (the music goes on), opened again, scrolled by keys and the wheel onto the
// voiced entry and clicked: its voice is in the mix.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "../scene/ImageTestSupport.h"
#include "../sound/SoundFixtures.h"
#include "VekRunner.h"
#include "sound/uWaveLoader.h"
#include "storage/PackWriter.h"

namespace vek {
namespace {

// Root mean square of both channels of the mix over [fromMs, toMs).
double Loudness(const TWaveData& mix, int fromMs, int toMs) {
    const size_t frames = mix.Frames();
    const size_t a = std::min(frames, static_cast<size_t>(fromMs) * 441 / 10);
    const size_t b = std::min(frames, static_cast<size_t>(toMs) * 441 / 10);
    double sum = 0;
    for (size_t i = a * 2; i < b * 2; ++i) sum += double(mix.samples[i]) * mix.samples[i];
    return b > a ? std::sqrt(sum / double((b - a) * 2)) : 0;
}

// The pictures and sounds the game's script and layout name, in data1.pack.
void WriteSecondPack(const fs::path& dir) {
    TFilePackWriter w;
    ASSERT_TRUE(w.Begin((dir / "GameData" / "data1.pack").string(), TFilePackOptions{}));
    auto add = [&](const char* name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(w.Add(name, bytes)); };
    auto picture = [](int16_t w, int16_t h) {
        return test::AnimationFile({{"Default", {test::PictureKey(0, 0, w, h)}}}, {0xFF0000FF}, w, h, true);
    };
    add("System\\Log\\track.b", picture(20, 200));
    add("System\\Log\\thumb.b", picture(20, 20));
    // Quiet music, a loud voice of one second.
    add("music.ogg", test::MakeOgg(test::Signal(44100 * 8, 2, 1500), 2, 44100));
    add("voice.ogg", test::MakeOgg(test::Signal(44100, 2, 12000, 7), 2, 44100));
    ASSERT_TRUE(w.Finish());
}

TEST(BacklogEndToEnd, OpenedByItsKeyScrolledAndAVoiceReplayed) {
    GameCopy game("backlog");
    WriteSecondPack(game.Dir());
    // Six entries: the voiced one is the fifth newest (age 4). The screen
    // opens on position 5 (the newest alone); Page Up, Down, the wheel down
    // and up again leave it on position 1, with the voiced entry on the top
    // line (y 0 to 20).
    game.Write("in.txt",
               "time 1500 wheel 1\n"
               "time 1900 key press esc\n"
               "time 3000 wheel 1\n"
               "time 3300 key press pageup\n"
               "time 3500 key press down\n"
               "time 3700 wheel -1\n"
               "time 3900 wheel 1\n"
               "time 4000 pointer 100 10\n"
               "time 4100 click left\n"
               "time 5500 key press esc\n");
    const RunResult r = RunVek("--seconds 7 --input " + (game.Dir() / "in.txt").string() + " --audio-out " +
                               (game.Dir() / "mix.wav").string() + " " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    const std::string wav = game.Read("mix.wav");
    TWaveData mix;
    std::string error;
    ASSERT_TRUE(ReadWave(std::span(reinterpret_cast<const uint8_t*>(wav.data()), wav.size()), mix, &error)) << error;

    // The music starts half a second in, when the game has started.
    const double music = Loudness(mix, 1000, 1400);
    EXPECT_GT(music, 300.0);
    // Closed without a replay: the music is not faded.
    EXPECT_GT(Loudness(mix, 2300, 2900), music * 0.8);
    // The click replays the voice in place of the music.
    EXPECT_LT(Loudness(mix, 3950, 4050), music * 1.5);
    EXPECT_GT(Loudness(mix, 4300, 4900), music * 2);
}

}  // namespace
}  // namespace vek
