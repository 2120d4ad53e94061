// The scene's view of the sound object: an embedded sound decoded through
// the adapter shares the wave cache and plays on a static voice sample for
// sample; channel counts and a silent stream's clock and level.
#include "host/SceneSoundAdapter.h"

#include <gtest/gtest.h>

#include "../sound/SoundFixtures.h"
#include "../FakeClock.h"
#include "platform/Platform.h"
#include "sound/uSoundLib.h"
#include "base/Names.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"
#include "../MemoryFiles.h"
#include "text/MessageLib.h"

namespace vek {
namespace {

TEST(SceneSoundAdapter, AnEmbeddedCuePlaysOnAStaticVoice) {
    test::FakeClock clock{5};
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
}

// A window's voice loads on its own streaming channel in the voice group at
// the volume it asks, and a new page's clear fades the voices of its actor.
TEST(SceneSoundAdapter, AWindowsVoicePlaysOnItsChannelAndFadesWithItsActor) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(44100, 2, 8000), 2, 44100);
    test::MemoryFiles files;
    files.Put("voice.ogg", ogg);
    test::FakeClock clock{5};
    TSound sound(nullptr, clock, 16384, 0);
    sound.UseDataFiles(&files.Files());
    TSceneSoundAdapter adapter(sound);
    TMessageLib window;
    window.StreamChannel = 3;
    EXPECT_FALSE(adapter.PlayVoice(window, "missing.ogg", 2, 200, 0, 0, 0));
    ASSERT_TRUE(adapter.PlayVoice(window, "voice.ogg", 2, 200, 0, 0, 0));
    TSSound& s = sound.Stream();
    EXPECT_GE(s.State(3), psPLAY);
    EXPECT_EQ(s.Group(3), 1);
    EXPECT_EQ(s.Actor(3), 2);
    EXPECT_EQ(s.StoredVolume(3), 200);
    adapter.FadeActorVoices(5, 500);  // another actor: untouched
    EXPECT_EQ(s.StoredVolume(3), 200);
    adapter.FadeActorVoices(2, 500);
    EXPECT_EQ(s.StoredVolume(3), 0);
    adapter.StopVoice(window);
    EXPECT_LT(s.State(3), psPLAY);
}

}  // namespace
}  // namespace vek
