#include "sound/uSoundLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include "../FakeClock.h"
#include "SoundFixtures.h"
#include "base/Names.h"
#include "platform/Platform.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"
#include "../MemoryFiles.h"

namespace vek {
namespace {

// A young clock: the first start must not be dropped by the retrigger guard.
constexpr int64_t kYoungClock = 5;

// Renders `frames` frames of the device.
std::vector<int16_t> Render(TSound& sound, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    sound.Device().Render(out.data(), frames);
    return out;
}

std::vector<int16_t> Ramp(size_t frames) {
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i / 2 + 1);
    return s;
}

TEST(SoundStatic, AttenuationFollowsVolumeAndGroup) {
    EXPECT_EQ(TDSound::Attenuation(255, 255), 0);
    EXPECT_EQ(TDSound::Attenuation(128, 255), -299);
    EXPECT_EQ(TDSound::Attenuation(0, 255), -10000);
    EXPECT_EQ(TDSound::Attenuation(255, 0), -10000);
    EXPECT_EQ(TDDSD7::GainOf(0), 65536);
    EXPECT_EQ(TDDSD7::GainOf(-10000), 0);
}

TEST(SoundStatic, RetriggerGuardAndStartOffsets) {
    test::MemoryFiles files;
    files.Put("a.wav", test::MakeWav(Ramp(1000), 2, 44100));
    test::FakeClock clock{kYoungClock};
    TSound sound(nullptr, clock, 16384, 40);
    sound.UseDataFiles(&files.Files());
    sound.SetOutputEnabled(false);  // static voices only
    TDSound& s = sound.Static();
    ASSERT_TRUE(s.Load(0, "A.WAV", 0, false, 0));
    s.Play(0, false, 0);
    EXPECT_EQ(s.State(0), psPLAY);
    EXPECT_EQ(Render(sound, 10)[0], 1);
    clock.now += 39;
    s.Play(0, false, 0);  // within 40 ms: ignored, the sound goes on
    EXPECT_EQ(Render(sound, 1)[0], 11);
    clock.now += 1;
    s.Play(0, false, 10);  // 10 ms = 441 frames in
    EXPECT_EQ(Render(sound, 1)[0], 442);
    clock.now += 100;
    s.Play(0, false, 1000000);  // past the end: nothing sounds
    EXPECT_EQ(Render(sound, 1)[0], 0);
    EXPECT_EQ(s.State(0), psSTOP);
    clock.now += 100;
    s.Play(0, true, -5);
    EXPECT_EQ(s.State(0), psLOOP);
    Render(sound, 1000);
    EXPECT_EQ(Render(sound, 1)[0], 1);  // looped round
    // Loading the loaded name again (any case) keeps the channel as it is.
    EXPECT_TRUE(s.Load(0, "a.wav", 0, false, 0));
    EXPECT_EQ(s.State(0), psLOOP);
    s.SetGroup(0, 100000);  // groups stay within the table
    EXPECT_EQ(s.Group(0), 255);
    EXPECT_FALSE(s.Load(1, "missing.wav", 0, false, 0));
    EXPECT_FALSE(s.Load(99, "a.wav", 0, false, 0));
    EXPECT_EQ(s.State(99), 0);
}

// A swap moves a playing sound with its position; the state of each channel
// follows its sound, also after a one-shot has ended on the mixer's side.
TEST(SoundStatic, SwappedChannelsKeepTheirSoundAndState) {
    test::MemoryFiles files;
    files.Put("a.wav", test::MakeWav(Ramp(100), 2, 44100));
    files.Put("b.wav", test::MakeWav(std::vector<int16_t>(200, 7), 2, 44100));
    test::FakeClock clock{kYoungClock};
    TSound sound(nullptr, clock, 16384, 40);
    sound.UseDataFiles(&files.Files());
    sound.SetOutputEnabled(false);
    TDSound& s = sound.Static();
    ASSERT_TRUE(s.Load(0, "a.wav", 0, false, 0));
    ASSERT_TRUE(s.Load(1, "b.wav", 0, false, 0));
    s.Play(0, false, 0);
    EXPECT_EQ(Render(sound, 10)[18], 10);
    s.Swap(0, 1);
    EXPECT_EQ(s.State(1), psPLAY);
    EXPECT_EQ(s.State(0), psSTOP);
    EXPECT_EQ(s.FileName(1), "a.wav");
    EXPECT_EQ(Render(sound, 1)[0], 11);  // on where it was
    s.Play(0, true, 0);                  // b, never started: no guard
    EXPECT_EQ(Render(sound, 1)[0], 12 + 7);
    Render(sound, 88);  // a ends at its 100th frame
    EXPECT_EQ(s.State(1), psSTOP);
    EXPECT_EQ(s.State(0), psLOOP);
    s.Swap(0, 1);
    EXPECT_EQ(s.State(0), psSTOP);
    EXPECT_EQ(s.State(1), psLOOP);
    EXPECT_EQ(Render(sound, 1)[1], 7);
    s.Reset(1);
    EXPECT_EQ(s.State(1), psNONE);
    EXPECT_EQ(Render(sound, 1)[1], 0);
}

TEST(SoundStatic, ForcedSilentModeLoadsWithoutSound) {
    test::MemoryFiles files;
    files.Put("a.wav", test::MakeWav(Ramp(100), 2, 44100));
    test::FakeClock clock{kYoungClock};
    TSound sound(nullptr, clock, 16384, 40);
    sound.UseDataFiles(&files.Files());
    sound.Static().SetForceSilent(true);
    EXPECT_TRUE(sound.Static().Load(0, "a.wav", 0, false, 0));
    sound.Static().Play(0, false, 0);
    EXPECT_EQ(sound.Static().State(0), psNONE);
}

TEST(SoundState, SaveAndRestoreBothSets) {
    test::MemoryFiles files;
    files.Put("loop.wav", test::MakeWav(Ramp(100), 2, 44100));
    files.Put("short.wav", test::MakeWav(Ramp(100), 2, 44100));
    files.Put("m.ogg", test::MakeOgg(test::Signal(44100 * 2, 2, 8000), 2, 44100));
    test::FakeClock clock{kYoungClock};
    TSound sound(nullptr, clock, 16384, 40);
    sound.UseDataFiles(&files.Files());
    ASSERT_TRUE(sound.Static().Load(0, "loop.wav", 0, false, 0));
    ASSERT_TRUE(sound.Static().Load(1, "short.wav", 0, false, 2));
    sound.Static().SetVolume(0, 200);
    sound.Static().Play(0, true, 0);
    sound.Static().Play(1, false, 0);
    ASSERT_TRUE(sound.Stream().Load(3, "m.ogg", 4, false, 0));
    sound.Stream().SetVolume(3, 180, 0);
    sound.Stream().Play(3, true);
    sound.Stream().Seek(3, 1250);
    ByteWriter out;
    sound.SaveState(out);
    ASSERT_EQ(out.Size(), 15 * kStaticRecordBytes + 16 * kStreamRecordBytes);

    TSound other(nullptr, clock, 16384, 40);
    other.UseDataFiles(&files.Files());
    ByteReader in(out.Data());
    ASSERT_TRUE(other.LoadState(in));
    EXPECT_EQ(other.Static().State(0), psLOOP);
    EXPECT_EQ(other.Static().Volume(0), 200);
    EXPECT_EQ(other.Static().State(1), psSTOP);  // a short one-shot is not replayed
    EXPECT_EQ(other.Static().Group(1), 2);
    EXPECT_EQ(other.Stream().State(3), psLOOP);
    EXPECT_EQ(other.Stream().FileName(3), "m.ogg");
    EXPECT_EQ(other.Stream().Position(3), 1250);
    EXPECT_EQ(other.Stream().Volume(3), 0);  // fading in from silence
    EXPECT_EQ(other.Stream().StoredVolume(3), 180);
    EXPECT_NEAR(other.Stream().Channel(3)->TargetVolume(), 180 / 255.0, 1e-6);
}

TEST(SoundState, DamagedStateIsRefusedOrSanitised) {
    test::FakeClock clock{kYoungClock};
    TSound sound(nullptr, clock, 16384, 40);
    ByteWriter out;
    sound.SaveState(out);
    std::vector<uint8_t> bytes = out.Take();
    ByteReader cut(bytes.data(), bytes.size() - 1);
    std::string error;
    EXPECT_FALSE(sound.LoadState(cut, &error));
    EXPECT_FALSE(error.empty());
    // NaN band gains, an absurd volume, group and state read back in range.
    const size_t stream0 = 15 * kStaticRecordBytes;
    for (size_t i = 0; i < 4; ++i) bytes[stream0 + 145 + i] = 0xFF;          // band 0: NaN
    for (size_t i = 0; i < 4; ++i) bytes[stream0 + 128 + i] = 0x7F;          // volume
    for (size_t i = 0; i < 4; ++i) bytes[stream0 + 1169 + i] = 0x80;         // group
    bytes[stream0 + 144] = 200;                                              // state
    ByteReader in(bytes);
    TSSound::Record r;
    in.Seek(stream0);
    ASSERT_TRUE(TSSound::ReadRecord(in, r));
    EXPECT_EQ(r.bands[0], 1.0f);
    EXPECT_EQ(r.volume, 510);
    EXPECT_EQ(r.group, 0);
    EXPECT_EQ(r.state, psNONE);
    ByteReader all(bytes);
    EXPECT_TRUE(sound.LoadState(all));
}

// An output that pulls on a thread of its own, as a real device does, in
// pieces of uneven length. It starts pulling when the test lets it and, like a
// device whose buffer is long enough, never outruns the stream's refills: it
// waits while no half of the ring is ready (a piece is never longer than a
// half, so it enters at most one). What it records is then the mix that one
// thread makes of the same requests, sample for sample.
class ThreadedOutput final : public IAudioOutput {
public:
    static constexpr size_t kPieces[] = {317, 1024, 64, 2048, 1500};

    explicit ThreadedOutput(size_t frames) : recorded(frames * 2) {}
    ~ThreadedOutput() override { Close(); }
    bool Open(IAudioRenderer* r) override {
        thread_ = std::thread([this, r] {
            const auto* device = dynamic_cast<const TDDSD7*>(r);
            while (!go_ && !stop_) std::this_thread::yield();
            const size_t total = recorded.size() / 2;
            for (size_t done = 0, k = 0; done < total && !stop_;) {
                if (device && device->ReadyHalves() == 0) {
                    std::this_thread::yield();
                    continue;
                }
                const size_t n = std::min(kPieces[k++ % std::size(kPieces)], total - done);
                r->Render(recorded.data() + done * 2, n);
                done += n;
            }
            finished_ = true;
        });
        return true;
    }
    void Close() override {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void SetPaused(bool) override {}
    bool Threaded() const override { return true; }
    void Advance(int64_t) override {}

    void Go() { go_ = true; }
    bool Finished() const { return finished_; }

    std::vector<int16_t> recorded;  // the audio thread's until Close

private:
    std::atomic<bool> go_{false}, stop_{false}, finished_{false};
    std::thread thread_;
};

// What is heard: a looping effect and a one-shot that ends midway, a looping
// stream fading in through the equaliser and a 22,050 Hz mono one-shot with
// AGC that also ends midway.
void StartHeardSounds(TSound& sound) {
    TDSound& s = sound.Static();
    TSSound& m = sound.Stream();
    ASSERT_TRUE(s.Load(0, "loop.wav", 0, false, 0));
    ASSERT_TRUE(s.Load(1, "once.wav", 0, false, 0));
    s.SetVolume(0, 200);
    s.Play(0, true, 0);
    s.Play(1, false, 0);
    ASSERT_TRUE(m.Load(0, "m.ogg", 0, false, 0));
    ASSERT_TRUE(m.Load(1, "v.ogg", 0, false, 1));
    m.SetVolume(0, 60, 0);
    m.Play(0, true);
    m.SetVolume(0, 255, 500);
    m.SetEqualiser(0, 300, {255, 128, 200, 255});
    m.SetAgc(1, 128, 255, 50, 7);
    m.Play(1, false);
    // Group 7 is silent: whatever sounds in it adds zeros to the mix.
    sound.SetGroupVolume(7, 0);
}

// One round of changes that must not be heard: channels of the silent group
// are loaded, started, changed, stopped and reset, while the heard channels
// wait the round out on other channels and go back at its end (the mix is a
// sum: where a channel sits does not count, but a mix that saw a swap half
// done would hear one twice or miss one), and are asked where they are.
void ChurnSilentChannels(TSound& sound, int round) {
    TDSound& s = sound.Static();
    TSSound& m = sound.Stream();
    const int parkedStream = 6 + round % 5 * 2;  // 6..15
    const int parkedEffects[2] = {10 + round % 3, 13 + round % 2};
    m.Swap(0, parkedStream);
    m.Swap(1, parkedStream + 1);
    s.Swap(0, parkedEffects[0]);
    s.Swap(1, parkedEffects[1]);

    const int stream = 2 + round % 4;
    m.Load(stream, round % 2 ? "m.ogg" : "v.ogg", 0, round % 3 == 0, 7);
    m.Play(stream, round % 2 == 0);
    m.SetVolume(stream, round * 37 % 511, round % 50);
    m.SetEqualiser(stream, 10, {255, 128, 64, 255});
    m.SetAgc(stream, 128, 255, 50, 7);
    m.Seek(stream, round * 7 % 1000);
    if (round % 9 == 0) m.SkipSilence(stream, 10);
    if (round % 5 == 0) m.Pause(stream);
    if (round % 3 == 1) m.Stop(stream);
    if (round % 7 == 0) m.Reset(stream);
    (void)m.PlayPosition(parkedStream);
    (void)m.Level(parkedStream + 1, 2);
    (void)m.State(stream);
    (void)m.Volume(parkedStream);

    const int effect = 2 + round % 8, other = 2 + (round + 3) % 8;
    s.Load(effect, "loop.wav", 0, true, 7);
    s.Play(effect, round % 2 == 0, round % 20);
    s.Swap(effect, other);
    for (int i = 0; i < 16; ++i) {
        s.Swap(parkedEffects[0], effect);
        s.Swap(parkedEffects[0], effect);
    }
    if (round % 4 == 3) s.Stop(other);
    if (round % 6 == 5) s.Reset(effect);
    (void)s.State(parkedEffects[0]);
    (void)s.State(parkedEffects[1]);

    s.Swap(1, parkedEffects[1]);
    s.Swap(0, parkedEffects[0]);
    m.Swap(1, parkedStream + 1);
    m.Swap(0, parkedStream);
}

// Index of the first sample where two mixes differ (their length if none).
size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<size_t>(ia - a.begin());
}

TEST(SoundThreads, MixOnTheAudioThreadEqualsTheSingleThreadedMix) {
    test::MemoryFiles files;
    files.Put("loop.wav", test::MakeWav(test::Signal(3000, 2, 9000, 3), 2, 44100));
    files.Put("once.wav", test::MakeWav(test::Signal(20000, 2, 7000, 4), 2, 44100));
    files.Put("m.ogg", test::MakeOgg(test::Signal(30000, 2, 8000), 2, 44100, {"COMMENT=*loopsample,0,1000,25000"}));
    files.Put("v.ogg", test::MakeOgg(test::Signal(15000, 1, 6000, 5), 1, 22050));
    constexpr size_t kFrames = 44100 * 2;

    // One thread: every round of changes between two pieces.
    std::vector<int16_t> expected(kFrames * 2);
    {
        test::FakeClock clock{kYoungClock};
        TSound sound(nullptr, clock, 16384, 0);
        sound.UseDataFiles(&files.Files());
        StartHeardSounds(sound);
        int round = 0;
        for (size_t done = 0, k = 0; done < kFrames; ++round) {
            ChurnSilentChannels(sound, round);
            const size_t n = std::min(ThreadedOutput::kPieces[k++ % std::size(ThreadedOutput::kPieces)], kFrames - done);
            sound.Device().Render(expected.data() + done * 2, n);
            done += n;
        }
        EXPECT_EQ(sound.Device().Underruns(), 0u);
        EXPECT_EQ(sound.Static().State(1), psSTOP);  // the one-shots have ended
        EXPECT_EQ(sound.Stream().State(1), psSTOP);
        EXPECT_EQ(sound.Stream().State(0), psLOOP);
    }
    // Loud throughout: a lost, doubled or torn block would show.
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](int16_t v) { return std::abs(v) > 9000; }), 1000);

    // The audio thread mixes, the worker refills, this thread changes
    // channels all the while.
    ThreadedOutput output(kFrames);
    {
        test::FakeClock clock{kYoungClock};
        TSound sound(&output, clock, 16384, 0);
        sound.UseDataFiles(&files.Files());
        StartHeardSounds(sound);
        output.Go();
        for (int round = 0; !output.Finished(); ++round) {
            ChurnSilentChannels(sound, round);
            clock.now += 3;
        }
        EXPECT_EQ(sound.Device().Underruns(), 0u);
        EXPECT_EQ(sound.Static().State(1), psSTOP);
        EXPECT_EQ(sound.Static().State(0), psLOOP);
        EXPECT_EQ(sound.Stream().State(1), psSTOP);
        EXPECT_EQ(sound.Stream().State(0), psLOOP);
    }  // the output and its worker stop before the channels go
    EXPECT_EQ(FirstDifference(output.recorded, expected), expected.size());
}

}  // namespace
}  // namespace vek
