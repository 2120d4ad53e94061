#include "sound/uSoundLib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include "SoundFixtures.h"
#include "base/Names.h"
#include "platform/Platform.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

class ManualClock final : public IClock {
public:
    int64_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    int64_t now = 5;  // a young clock: the first start must not be dropped
};

// Game files served from memory through the data-file layer's hooks.
class SoundFiles {
public:
    SoundFiles() {
        SetHooks([this](const std::string& n) { return files_.count(FoldCase(n)) != 0; },
                 [this](const std::string& n) -> std::unique_ptr<TMemoryStream> {
                     auto it = files_.find(FoldCase(n));
                     if (it == files_.end()) return nullptr;
                     return std::make_unique<TMemoryStream>(it->second);
                 });
    }
    ~SoundFiles() { SetHooks(nullptr, nullptr); }
    void Add(const std::string& name, std::vector<uint8_t> bytes) { files_[FoldCase(name)] = std::move(bytes); }

private:
    std::map<std::string, std::vector<uint8_t>> files_;
};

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
    SoundFiles files;
    files.Add("a.wav", test::MakeWav(Ramp(1000), 2, 44100));
    ManualClock clock;
    TSound sound(nullptr, clock, 16384, 40);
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

TEST(SoundStatic, ForcedSilentModeLoadsWithoutSound) {
    SoundFiles files;
    files.Add("a.wav", test::MakeWav(Ramp(100), 2, 44100));
    ManualClock clock;
    TSound sound(nullptr, clock, 16384, 40);
    sound.Static().SetForceSilent(true);
    EXPECT_TRUE(sound.Static().Load(0, "a.wav", 0, false, 0));
    sound.Static().Play(0, false, 0);
    EXPECT_EQ(sound.Static().State(0), psNONE);
}

TEST(SoundState, SaveAndRestoreBothSets) {
    SoundFiles files;
    files.Add("loop.wav", test::MakeWav(Ramp(100), 2, 44100));
    files.Add("short.wav", test::MakeWav(Ramp(100), 2, 44100));
    files.Add("m.ogg", test::MakeOgg(test::Signal(44100 * 2, 2, 8000), 2, 44100));
    ManualClock clock;
    TSound sound(nullptr, clock, 16384, 40);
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
    ManualClock clock;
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

// An output that pulls on a thread of its own, as a real device does.
class ThreadedOutput final : public IAudioOutput {
public:
    bool Open(IAudioRenderer* r) override {
        running_ = true;
        thread_ = std::thread([this, r] {
            std::vector<int16_t> buf(512 * 2);
            while (running_) {
                r->Render(buf.data(), 512);
                std::this_thread::yield();
            }
        });
        return true;
    }
    void Close() override {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    void SetPaused(bool) override {}
    bool Threaded() const override { return true; }
    void Advance(int64_t) override {}

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

TEST(SoundThreads, ChannelsChangeWhileTheOutputMixes) {
    SoundFiles files;
    files.Add("m.ogg", test::MakeOgg(test::Signal(20000, 2, 8000), 2, 44100, {"COMMENT=*loopsample,0,100,15000"}));
    files.Add("a.wav", test::MakeWav(Ramp(500), 2, 44100));
    ManualClock clock;
    ThreadedOutput output;
    {
        TSound sound(&output, clock, 16384, 0);
        for (int round = 0; round < 200; ++round) {
            const int ch = round % 4;
            sound.Stream().Load(ch, "m.ogg", 0, round % 3 == 0, 0);
            sound.Stream().Play(ch, round % 2 == 0);
            sound.Stream().SetVolume(ch, round % 256, round % 50);
            sound.Stream().SetEqualiser(ch, 10, {255, 128, 64, 255});
            sound.Stream().SetAgc(ch, 128, 255, 50, 7);
            sound.Stream().Seek(ch, round * 7);
            (void)sound.Stream().PlayPosition(ch);
            (void)sound.Stream().Level(ch, 2);
            sound.Stream().Swap(ch, (ch + 1) % 4);
            if (round % 7 == 0) sound.Stream().Reset(ch);
            sound.Static().Load(ch, "a.wav", 0, true, 0);
            sound.Static().Play(ch, round % 2 == 0, 0);
            sound.Static().Swap(ch, 14 - ch);
            if (round % 5 == 0) sound.ResetAll();
            clock.now += 3;
            std::this_thread::yield();
        }
        EXPECT_GT(sound.Device().FramesRendered(), 0u);
    }  // the output and its worker stop before the channels go
}

}  // namespace
}  // namespace vek
