#include "sound/OggDataLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SoundFixtures.h"
#include "sound/OggPlayerLib.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

constexpr size_t kBuffer = 16384;  // half = 8192 bytes = 2048 frames

struct Channel {
    explicit Channel(TDecodedPcmBudget* keep = nullptr) : data(kBuffer, [this] { return now; }, keep) {}
    double now = 1000;
    TOggData data;
    // Decodes `blocks` halves and returns them end to end.
    std::vector<int16_t> Decode(int blocks) {
        std::vector<int16_t> out;
        for (int b = 0; b < blocks; ++b) {
            data.DecodeBlock(0);
            out.insert(out.end(), data.Block(), data.Block() + data.HalfBytes() / 2);
            now += 1000.0 * static_cast<double>(data.HalfBytes()) / kOutputBytesPerSecond;
        }
        return out;
    }
};

int16_t Scaled(int16_t s, int g) { return static_cast<int16_t>(s * g / 256); }

TEST(OggData, StreamGainIs254Over256OfTheDecoder) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(10000, 2, 20000), 2, 44100);
    const std::vector<int16_t> ref = test::DecodeReference(ogg);
    ASSERT_EQ(ref.size(), 20000u);
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.SetFactors(255, 255);
    c.data.Play(false);
    const std::vector<int16_t> out = c.Decode(6);  // 12,288 frames: past the end
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(out[i], Scaled(ref[i], 254)) << i;
    for (size_t i = ref.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(c.data.State(), psSTOP);  // a one-shot stream ends
}

TEST(OggData, LoopPointWithCountJumpsAtTheExactSample) {
    const std::vector<int16_t> pcm = test::Signal(8000, 2, 15000, 7);
    const std::vector<uint8_t> ogg = test::MakeOgg(pcm, 2, 44100, {"COMMENT=*loopsample,0,1000,3000,2"});
    std::vector<int16_t> expected = test::DecodeReference(ogg, 0, 3000);
    // Two jumps back, then through to the end.
    const std::vector<int16_t> again = test::DecodeReference(ogg, 1000, 2000);
    expected.insert(expected.end(), again.begin(), again.end());
    const std::vector<int16_t> tail = test::DecodeReference(ogg, 1000, 7000);
    expected.insert(expected.end(), tail.begin(), tail.end());
    ASSERT_EQ(expected.size(), 2u * (3000 + 2000 + 7000));
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.Play(false);
    const std::vector<int16_t> out = c.Decode(8);  // 16,384 frames
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(out[i], Scaled(expected[i], 254)) << "sample " << i;
    for (size_t i = expected.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(OggData, LoopEndAtTheEndOfTheFileIsTaken) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(3000, 2, 15000, 3), 2, 44100,
                                                   {"COMMENT=*loopsample,0,500,3000"});
    const std::vector<int16_t> head = test::DecodeReference(ogg);
    const std::vector<int16_t> loop = test::DecodeReference(ogg, 500, 2500);
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.Play(false);  // the endless loop point keeps even a one-shot stream going
    const std::vector<int16_t> out = c.Decode(4);
    for (size_t i = 0; i < head.size(); ++i) ASSERT_EQ(out[i], Scaled(head[i], 254)) << i;
    for (size_t i = 0; i < loop.size(); ++i) ASSERT_EQ(out[head.size() + i], Scaled(loop[i], 254)) << i;
    EXPECT_EQ(c.data.State(), psPLAY);
}

// A channel that keeps its decoded sound plays exactly what one that decodes
// every time plays: through loop points, the file's end, seeks into what is
// kept, past it, and back, for each source format.
TEST(OggData, KeptDecodingPlaysTheDecodersSamples) {
    struct Case {
        int channels, rate;
        std::vector<std::string> comments;
        bool loop;
    };
    const Case cases[] = {
        {2, 44100, {"COMMENT=*loopsample,0,1000,3000,2"}, false},
        {2, 44100, {}, true},
        {1, 22050, {"COMMENT=*loopsample,0,500,2500"}, false},
        {1, 44100, {}, true},
    };
    for (const Case& k : cases) {
        const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(7000, k.channels, 15000, 5), k.channels, k.rate, k.comments);
        TDecodedPcmBudget budget(1 << 20);
        Channel plain, kept(&budget);
        ASSERT_TRUE(plain.data.Open(ogg));
        ASSERT_TRUE(kept.data.Open(ogg));
        EXPECT_LT(budget.Free(), 1 << 20);
        for (Channel* c : {&plain, &kept}) c->data.Play(k.loop);
        // Seconds to seek to before each stretch of blocks; < 0: no seek.
        for (const double seek : {-1.0, 0.155, 0.05, -1.0, 0.12, 0.01, 0.0}) {
            if (seek >= 0)
                for (Channel* c : {&plain, &kept}) {
                    c->data.Seek(seek);
                    c->data.Play(k.loop);
                }
            for (int b = 0; b < 3; ++b) {
                ASSERT_EQ(plain.Decode(1), kept.Decode(1)) << k.channels << " " << k.rate << " seek " << seek;
                ASSERT_EQ(plain.data.DecodeTime(), kept.data.DecodeTime());
                ASSERT_EQ(plain.data.State(), kept.data.State());
            }
        }
        kept.data.Reset();
        EXPECT_EQ(budget.Free(), 1 << 20);  // given back as the file closes
    }
}

// What is kept is bounded: a file that does not fit what is left decodes as
// before, and the budget comes back whole when files close or reopen.
TEST(OggData, KeptDecodingStaysWithinItsBudget) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(10000, 2, 9000), 2, 44100);  // 40,000 bytes decoded
    TDecodedPcmBudget budget(60000);
    TVorbisFile a, b;
    ASSERT_TRUE(a.Open(ogg));
    ASSERT_TRUE(b.Open(ogg));
    EXPECT_TRUE(a.KeepDecoded(budget));
    EXPECT_FALSE(a.KeepDecoded(budget));  // once
    EXPECT_FALSE(b.KeepDecoded(budget));  // 20,000 bytes left
    EXPECT_EQ(budget.Free(), 20000);
    std::vector<char> buf(4096);
    while (a.Read(buf.data(), 4096) > 0) {
    }
    EXPECT_EQ(a.KeptBytes(), 40000u);
    ASSERT_TRUE(a.Open(ogg));  // reopening starts over
    EXPECT_EQ(a.KeptBytes(), 0u);
    EXPECT_EQ(budget.Free(), 60000);
    EXPECT_TRUE(b.KeepDecoded(budget));
    b.Close();
    EXPECT_EQ(budget.Free(), 60000);
}

TEST(OggData, HalfRateMonoDoublesEverySample) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(1500, 1, 12000), 1, 22050);
    const std::vector<int16_t> ref = test::DecodeReference(ogg);
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.Play(false);
    const std::vector<int16_t> out = c.Decode(2);
    for (size_t i = 0; i < ref.size(); ++i)
        for (size_t k = 0; k < 4; ++k) ASSERT_EQ(out[i * 4 + k], Scaled(ref[i], 254)) << i;
}

TEST(OggData, FadeToSilencePausesAndPlayResumes) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(44100, 2, 10000), 2, 44100);
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.Play(true);
    c.data.SetVolume(0.1, 0.0);  // 4,410 frames
    c.Decode(3);
    EXPECT_EQ(c.data.State(), psPLAY + 1);  // still looping: the last block faded out only now
    c.Decode(1);
    EXPECT_EQ(c.data.State(), psSTOP);
    const double at = c.data.DecodeTime();
    EXPECT_GT(at, 0.0);
    c.data.SetVolume(0, 1.0);
    c.data.Play(false);
    c.Decode(1);
    EXPECT_NEAR(c.data.DecodeTime(), at + 2048.0 / 44100, 1e-9);
}

TEST(OggData, VolumeAboveOneBoostsAndLimits) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(4000, 2, 30000), 2, 44100);
    const std::vector<int16_t> ref = test::DecodeReference(ogg);
    Channel c;
    ASSERT_TRUE(c.data.Open(ogg));
    c.data.SetVolume(0, 1000 / 255.0);  // far above 2: held at 2
    EXPECT_DOUBLE_EQ(c.data.TargetVolume(), 2.0);
    c.data.Play(false);
    const std::vector<int16_t> out = c.Decode(1);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], std::clamp(ref[i] * 508 / 256, -32766, 32766)) << i;
}

TEST(OggData, DamagedOrOddStreamsEndQuietly) {
    Channel empty;
    ASSERT_TRUE(empty.data.Open(test::MakeOgg({}, 2, 44100)));
    empty.data.Play(true);  // nothing to loop: it stops instead of spinning
    EXPECT_EQ(empty.data.DecodeBlock(0), 0u);
    EXPECT_EQ(empty.data.State(), psSTOP);

    Channel odd;
    ASSERT_TRUE(odd.data.Open(test::MakeOgg(test::Signal(4000, 2, 9000), 2, 48000)));
    odd.data.Play(false);
    odd.Decode(1);
    EXPECT_EQ(odd.data.State(), psSTOP);

    Channel junk;
    std::string error;
    EXPECT_FALSE(junk.data.Open({'O', 'g', 'g', 'S', 1, 2, 3}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(junk.data.State(), psNONE);
    EXPECT_EQ(junk.data.PlayTime(), 0.0);
    EXPECT_EQ(junk.data.Level(2), 0.0);
}

TEST(OggData, SkipSilenceStopsJustBeforeTheSound) {
    std::vector<int16_t> pcm(44100 * 3 / 2, 0);
    const std::vector<int16_t> voice = test::Signal(44100 / 2, 1, 12000);
    std::copy(voice.begin(), voice.end(), pcm.begin() + 39690);  // 0.9 s
    Channel c;
    ASSERT_TRUE(c.data.Open(test::MakeOgg(pcm, 1, 44100)));
    c.data.SkipSilence(100);
    EXPECT_NEAR(c.data.DecodeTime(), 0.8, 1e-6);
}

TEST(OggData, LevelAndPlayTimeFollowTheClock) {
    Channel c;
    ASSERT_TRUE(c.data.Open(test::MakeOgg(test::Signal(44100, 2, 16000), 2, 44100)));
    c.data.Play(false);
    c.data.DecodeBlock(0);
    // The block decoded starts sounding after the half the output plays now.
    const double half = 2048.0 / 44100;
    EXPECT_EQ(c.data.PlayTime(), 0.0);
    c.now -= 5000;  // a clock behind the block's start reads from its start
    EXPECT_GE(c.data.Level(2), 0.0);
    c.now += 5000 + 1000 * half;
    EXPECT_GT(c.data.Level(0), 0.05);
    EXPECT_NEAR(c.data.PlayTime(), 0.0, 1e-9);
    c.now += 10.0;
    EXPECT_NEAR(c.data.PlayTime(), 0.010, 1e-9);
    c.now += 1000.0;
    EXPECT_NEAR(c.data.PlayTime(), half, 1e-9);  // never past what was decoded
    EXPECT_EQ(c.data.Level(2), 0.0);             // long after the buffer: no level
}

// A paused channel's blocks turn to silence, both halves, once each; a
// channel that never played stays silent without clearing.
TEST(OggData, APausedChannelsBlocksAreSilence) {
    Channel c;
    ASSERT_TRUE(c.data.Open(test::MakeOgg(test::Signal(44100, 2, 16000), 2, 44100)));
    const auto silent = [&] {
        const int16_t* b = c.data.Block();
        return std::all_of(b, b + 2048 * 2, [](int16_t v) { return v == 0; });
    };
    c.data.DecodeBlock(0);
    EXPECT_TRUE(silent());  // not playing yet
    c.data.Play(false);
    c.data.DecodeBlock(0);
    EXPECT_FALSE(silent());
    c.data.DecodeBlock(0);
    EXPECT_FALSE(silent());
    c.data.Pause();
    for (int i = 0; i < 3; ++i) {
        c.data.DecodeBlock(0);
        EXPECT_TRUE(silent()) << i;
    }
    c.data.Play(false);
    c.data.DecodeBlock(0);
    EXPECT_FALSE(silent());
}

TEST(OggData, AgcGainStaysBounded) {
    TAGC agc;
    agc.target = 15000;
    agc.gate = 7;
    agc.rate = 1.0f;
    agc.gain = agc.initialGain = 1.0f;
    std::vector<int16_t> loud(50000, 32767), quiet(50000, 1);
    agc.Process(loud.data(), loud.size());
    EXPECT_GE(agc.gain, TAGC::kMinGain);
    agc.Process(quiet.data(), quiet.size());
    EXPECT_LE(agc.gain, TAGC::kMaxGain);
    std::vector<int16_t> silence(50000, 0);
    agc.Process(silence.data(), silence.size());  // no division by a zero peak
    EXPECT_TRUE(std::isfinite(agc.gain));
}

TEST(OggPlayer, FullScaleChannelsMixToTheLimit) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(4000, 2, 30000), 2, 44100);
    double now = 0;
    TOggData a(kBuffer, [&] { return now; }), b(kBuffer, [&] { return now; });
    TOggPlayer player(kBuffer);
    player.Attach(0, &a);
    player.Attach(1, &b);
    for (TOggData* d : {&a, &b}) {
        ASSERT_TRUE(d->Open(ogg));
        d->SetVolume(0, 2.0);
        d->Play(false);
    }
    const int16_t* half = player.MixNext(0);
    const auto [lo, hi] = std::minmax_element(half, half + player.HalfBytes() / 2);
    EXPECT_EQ(*hi, 32767);
    EXPECT_EQ(*lo, -32767);
    player.Attach(1, &a);  // moves the channel: slot 0 is empty now
    EXPECT_EQ(player.Slot(0), nullptr);
}

TEST(OggLoopComments, ReadsEntriesAndIgnoresWhatItCannot) {
    std::array<TLoopPoint, kLoopPoints> p;
    ParseLoopComments({"title=x", "Comment=*LoopTime, 0, 10.5, 95.0, -1\r\n*loopsample,1,44100,441000\n"
                                   "*looptime,16,1,2,3\n*looptime,2,\"1,5\",nan,3\n*looptime,3,1,2,5 // note\n"
                                   "*looptime,4,-1,2,1\n*loopsample,5,(1),2,x",
                       "COMMENT=*looptime,6,1,2,3"},
                      44100, p);
    EXPECT_DOUBLE_EQ(p[0].start, 10.5);
    EXPECT_DOUBLE_EQ(p[0].end, 95.0);
    EXPECT_EQ(p[0].limit, -1);
    EXPECT_DOUBLE_EQ(p[1].start, 1.0);
    EXPECT_DOUBLE_EQ(p[1].end, 10.0);
    EXPECT_EQ(p[1].limit, -1);  // no count: endless
    EXPECT_EQ(p[2].limit, 0);   // unreadable times: inactive
    EXPECT_EQ(p[3].limit, 5);   // the note after // is dropped
    EXPECT_EQ(p[4].limit, 0);   // negative times
    EXPECT_EQ(p[5].limit, 0);
    EXPECT_EQ(p[6].limit, 0);   // only the first COMMENT counts
    for (size_t i = 7; i < p.size(); ++i) EXPECT_EQ(p[i].limit, 0);
}

TEST(OggData, DecodeWholeBoundsAndPadsTheEffect) {
    const std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(1000, 1, 10000), 1, 22050);
    const std::vector<int16_t> ref = test::DecodeReference(ogg);
    TWaveData out;
    std::string error;
    ASSERT_TRUE(TOggData::DecodeWhole(ogg, out, &error)) << error;
    EXPECT_EQ(out.Bytes(), 32768u);  // at least 32 KB, a multiple of 1 KB
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(out.samples[i * 4 + 3], Scaled(ref[i], 254)) << i;
    EXPECT_FALSE(TOggData::DecodeWhole(std::vector<uint8_t>(100, 7), out, &error));
}

}  // namespace
}  // namespace vek
