// The scene's view of the sound object: an embedded sound decoded through
// the adapter shares the wave cache and plays on a static voice sample for
// sample; channel counts and a silent stream's clock and level.
#include "host/SceneSoundAdapter.h"

#include <gtest/gtest.h>

#include "../sound/SoundFixtures.h"
#include "platform/Platform.h"
#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

class StillClock final : public IClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 5;
};

TEST(SceneSoundAdapter, AnEmbeddedCuePlaysOnAStaticVoice) {
    WaveDataManager().Clear();
    StillClock clock;
    TSound sound(nullptr, clock, 16384, 0);
    sound.SetOutputEnabled(false);
    TSceneSoundAdapter adapter(sound);
    EXPECT_EQ(adapter.StaticChannelCount(), 15);
    EXPECT_EQ(adapter.StreamChannelCount(), 16);

    std::vector<int16_t> samples(200);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(100 + i);
    const std::vector<uint8_t> wav = test::MakeWav(samples, 2, 44100);
    // Kind 0 is a WAV entry; its name in the animation carries no extension.
    std::shared_ptr<void> pcm = adapter.DecodeWave(wav, 0, "cue");
    ASSERT_NE(pcm, nullptr);
    // The same entry again is shared, not decoded twice.
    std::shared_ptr<void> again = adapter.DecodeWave(wav, 0, "cue");
    EXPECT_EQ(pcm.get(), again.get());
    EXPECT_EQ(adapter.DecodeWave(std::vector<uint8_t>{1, 2, 3}, 0, "bad"), nullptr);

    adapter.LoadFromMemory(3, pcm, true, 2, "cue");
    adapter.SetVolume(3, 255);
    adapter.Play(3, false, 0);
    std::vector<int16_t> out(8);
    sound.Device().Render(out.data(), 4);
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.end()), std::vector<int16_t>(samples.begin(), samples.begin() + 8));
    adapter.Stop(3);
    EXPECT_NE(sound.Static().State(3), psPLAY);

    EXPECT_EQ(adapter.Level(0), 0.0);
    EXPECT_EQ(adapter.StreamPositionMs(0), 0.0);
    EXPECT_EQ(adapter.Level(99), 0.0);
    adapter.ReleaseWave(pcm);
    adapter.ReleaseWave(again);
    WaveDataManager().Clear();
}

}  // namespace
}  // namespace vek
