// The movie player's own logic over a scripted decoder: the position moves
// only by engine time while it runs, seeks clamp and reach beyond 32 bits,
// the end of a file that gives no length, the volume's attenuation, the
// names a load refuses before any file is opened, movies switched off, the
// window drawn clipped to the screen, and the saved record.
#include <gtest/gtest.h>

#include <vector>

#include "../TestSandbox.h"
#include "animation/MoviePlayer.h"
#include "base/ByteStream.h"
#include "host/EngineSettingsTarget.h"
#include "sound/MovieVoice.h"

namespace vek {
namespace {

// A 4 x 2 movie of `frames` pictures, 40 ms each: picture k is all k. Its
// sound counts up from 0, one frame after the other.
struct Script {
    // Every decoder the fixture makes shares one Script by reference. `opened` therefore counts
    // Open calls across reloads, and `seeks` keeps each decoder Seek in microseconds, in order.
    int frames = 10;
    bool knowsLength = true;
    bool sound = true;
    std::vector<int64_t> seeks;
    int opened = 0;
};

// Picture k covers microseconds [k × 40000, (k + 1) × 40000). For example, 119000 µs gives picture
// 2 and 120000 µs gives picture 3.
class FakeDecoder final : public IMovieDecoder {
public:
    explicit FakeDecoder(Script& s) : s_(s) {}
    bool Open(const std::string&, std::string&) override { return ++s_.opened, true; }
    int32_t Width() const override { return 4; }
    int32_t Height() const override { return 2; }
    bool HasAudio() const override { return s_.sound; }
    // With knowsLength off, the duration reads −1. EndUs below still reports frames × 40000, which
    // is where the player finds the end of such a file.
    int64_t DurationUs() const override { return s_.knowsLength ? int64_t{s_.frames} * 40000 : -1; }
    bool VideoAt(int64_t us, uint32_t* argb, size_t stride) override {
        // Times past the end stay on the last picture instead of indexing beyond it.
        const int k = static_cast<int>(std::min<int64_t>(us / 40000, s_.frames - 1));
        ended_ = us >= int64_t{s_.frames} * 40000;
        // Asking again for the picture already shown returns false and leaves the buffer
        // untouched, so the player keeps its current picture.
        if (k == shown_) return false;
        shown_ = k;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) argb[y * stride / 4 + x] = 0xFF000000u | static_cast<uint32_t>(k);
        return true;
    }
    bool VideoEnded() const override { return ended_; }
    int64_t EndUs() const override { return int64_t{s_.frames} * 40000; }
    // Each sample is a running counter copied to both channels, so a mixed value tells which audio
    // frame was played.
    size_t ReadAudio(int16_t* stereo, size_t frames) override {
        for (size_t i = 0; i < frames; ++i) stereo[i * 2] = stereo[i * 2 + 1] = static_cast<int16_t>(next_++);
        return frames;
    }
    bool AudioEnded() const override { return false; }
    void Seek(int64_t us) override {
        s_.seeks.push_back(us);
        // Forgetting the shown picture makes the first VideoAt after a seek always draw.
        shown_ = -1;
        // The counter restarts at the audio frame for `us` at 44100 Hz. Seeking to 100 ms gives
        // 100000 × 441 / 10000 = 4410.
        next_ = static_cast<int>(us * 441 / 10000);
    }

private:
    Script& s_;
    int shown_ = -1;
    bool ended_ = false;
    int next_ = 0;
};

// Records the quads the player draws.
struct QuadRecorder final : IDrawCommands {
    // Only AddQuad records anything; the other draw calls are ignored.
    std::vector<TQuad> quads;
    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float, float,
                  float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {}
    void AddQuad(const TQuad& q, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override {
        quads.push_back(q);
    }
    void AddCrossFadeQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void AddRuleQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                     float, int32_t) override {}
    void AddAlphaMaskQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
};

// SetUp places Op.mpg in the sandbox's movie folder. Make wires a player to a factory that builds
// a fresh FakeDecoder on each open, the shared voice, a switch read from `on`, and the sandbox
// files.
class MoviePlayer : public ::testing::Test {
protected:
    void SetUp() override { box.WriteFile("GameData/Movie/Op.mpg", "x"); }
    TVekMoviePlayer Make() {
        return TVekMoviePlayer([this] { return std::make_unique<FakeDecoder>(script); }, &voice,
                               [this] { return on; }, &box.Files());
    }
    // Alpha is masked off, so the top-left pixel reads as the picture number k.
    uint32_t Shown(const TVekMoviePlayer& p) { return p.Picture().ScanLine(0)[0] & 0xFFFFFF; }

    test::TestSandbox box;
    Script script;
    TMovieVoice voice;
    bool on = true;
};

TEST_F(MoviePlayer, PositionMovesOnlyByEngineTimeWhileRunning) {
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.MPG"));  // found without regard to case
    // Loaded: paused on the first picture, hidden, the window the video's size.
    EXPECT_EQ(p.State(), TVekMoviePlayer::kPaused);
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(p.W(), 4);
    EXPECT_EQ(p.LengthMs(), 400);
    // Before Play, engine time does not move the position.
    p.Update(100);
    EXPECT_EQ(p.PositionMs(), 0);
    p.Play();
    EXPECT_TRUE(p.Visible());
    const struct {
        uint32_t elapsed;
        int32_t position;
        uint32_t picture;
    } steps[] = {{25, 25, 0}, {25, 50, 1}, {30, 80, 2}, {39, 119, 2}, {1, 120, 3}};
    for (const auto& s : steps) {
        p.Update(s.elapsed);
        EXPECT_EQ(p.PositionMs(), s.position);
        EXPECT_EQ(Shown(p), s.picture) << s.position;
    }
    // Moving or sizing the window pauses it where it is.
    p.SetPlace(10, 20);
    EXPECT_EQ(p.State(), TVekMoviePlayer::kPaused);
    p.Update(200);
    EXPECT_EQ(p.PositionMs(), 120);
    p.Play();
    // The end: the position stops there and the state reads 0.
    p.Update(5000);
    // The position stops at the 400 ms length, not at 120 + 5000.
    EXPECT_EQ(p.PositionMs(), 400);
    EXPECT_TRUE(p.Finished());
    EXPECT_EQ(p.State(), TVekMoviePlayer::kStopped);
    p.Stop();
    EXPECT_FALSE(p.Visible());
}

TEST_F(MoviePlayer, SeeksClampToTheMovieAndReachBeyond32Bits) {
    script.frames = 100000;  // 4,000 s
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.mpg"));
    const struct {
        int32_t ms;
        int32_t position;
        int64_t decoderUs;
    } cases[] = {{1500, 1500, 1500000}, {300000, 300000, 300000000}, {-5, 0, 0}, {2000000000, 4000000, 4000000000}};
    for (const auto& c : cases) {
        p.Seek(c.ms);
        EXPECT_EQ(p.PositionMs(), c.position) << c.ms;
        EXPECT_EQ(script.seeks.back(), c.decoderUs) << c.ms;
    }
    EXPECT_EQ(p.State(), TVekMoviePlayer::kStopped);  // at its end
}

TEST_F(MoviePlayer, AFileWithoutALengthEndsWhereItRunsOut) {
    // The length reads 0 until the decoder reports the video ended. The loop is capped at 15 × 40
    // ms, so a player that never stops still ends the test.
    script.knowsLength = false;
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.mpg"));
    EXPECT_EQ(p.LengthMs(), 0);
    p.Play();
    for (int i = 0; i < 15 && p.State() == TVekMoviePlayer::kPlaying; ++i) p.Update(40);
    EXPECT_EQ(p.State(), TVekMoviePlayer::kStopped);
    EXPECT_EQ(p.LengthMs(), 400);
    EXPECT_EQ(p.PositionMs(), 400);
}

TEST_F(MoviePlayer, VolumeIsAnAttenuationInHundredthsOfADecibel) {
    const struct {
        int32_t volume, attenuation;
    } cases[] = {{255, 0}, {128, -299}, {1, -2407}, {0, -10000}, {-20, -10000}, {999, 0}};
    for (const auto& c : cases) EXPECT_EQ(TVekMoviePlayer::Attenuation(c.volume), c.attenuation) << c.volume;
    TVekMoviePlayer p = Make();
    // A negative volume is stored as 0.
    p.SetVolume(-20);
    EXPECT_EQ(p.Volume(), 0);
}

TEST_F(MoviePlayer, NamesOutsideTheMovieFolderAreRefusedBeforeAnyFileOpens) {
    box.WriteFile("GameData/secret.mpg", "x");
    box.WriteFile("outside.mpg", "x");
    TVekMoviePlayer p = Make();
    // These cover parent steps with either separator, rooted and drive paths, URL and protocol
    // prefixes, a missing file and the empty name. Each must fail with a reason.
    for (const std::string name : {"..\\secret.mpg", "../secret.mpg", "..\\..\\outside.mpg", "/etc/passwd",
                                   "\\op.mpg", "file:op.mpg", "http://example.com/op.mpg", "concat:op.mpg|op.mpg",
                                   "C:\\op.mpg", "missing.mpg", ""}) {
        std::string why;
        EXPECT_FALSE(p.Load(name, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    EXPECT_EQ(script.opened, 0);
    // A current-folder prefix stays inside the movie folder and loads.
    EXPECT_TRUE(p.Load(".\\op.mpg"));
}

// With `on` false, the player neither opens a decoder nor keeps place, volume or name.
TEST_F(MoviePlayer, SwitchedOffEveryCallDoesNothingAndEveryQueryGivesZero) {
    on = false;
    TVekMoviePlayer p = Make();
    EXPECT_FALSE(p.Load("op.mpg"));
    p.SetPlace(5, 6);
    p.SetVolume(100);
    p.Play();
    EXPECT_EQ(script.opened, 0);
    for (int32_t v : {p.X(), p.Y(), p.W(), p.H(), p.Volume(), p.PositionMs(), p.LengthMs(), p.State()})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(p.FileName(), "");
}

TEST_F(MoviePlayer, TheWindowIsDrawnClippedToTheScreenWhateverItsSize) {
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.mpg"));
    QuadRecorder hidden;
    p.Draw(hidden, 64, 48);
    EXPECT_TRUE(hidden.quads.empty());  // a loaded movie stays hidden until Play
    p.Play();
    // The screen is 64 × 48 and the video is 4 × 2. The window at x −32, 64 wide, keeps its right
    // half, x 0..32, whose texture coordinates are u 2..4. A window past the right edge or of
    // negative width draws nothing.
    const struct {
        int32_t x, y, w, h;
        float x1, y1, x2, y2, u1, v1, u2, v2;
        bool drawn;
    } cases[] = {
        {0, 0, 4, 2, 0, 0, 4, 2, 0, 0, 4, 2, true},
        {10, 10, 40, 20, 10, 10, 50, 30, 0, 0, 4, 2, true},
        {-32, 0, 64, 48, 0, 0, 32, 48, 2, 0, 4, 2, true},
        {0, 0, 2147483647, 2147483647, 0, 0, 64, 48, 0, 0, 0, 0, true},
        {70, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {0, 0, -10, 10, 0, 0, 0, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        p.SetPlace(c.x, c.y);
        p.SetSize(c.w, c.h);
        // SetPlace and SetSize pause the player, as the first test shows, so Play is called again
        // before each draw.
        p.Play();
        QuadRecorder r;
        p.Draw(r, 64, 48);
        ASSERT_EQ(r.quads.size(), c.drawn ? 1u : 0u) << c.w;
        if (!c.drawn) continue;
        const TQuad& q = r.quads[0];
        EXPECT_EQ(q.X[0], c.x1);
        EXPECT_EQ(q.Y[0], c.y1);
        EXPECT_EQ(q.X[2], c.x2);
        EXPECT_EQ(q.Y[2], c.y2);
        // Texture coordinates are checked only for windows under a million pixels wide.
        if (c.w < 1000000) {
            EXPECT_EQ(q.U[0], c.u1);
            EXPECT_EQ(q.V[0], c.v1);
            EXPECT_EQ(q.U[2], c.u2);
            EXPECT_EQ(q.V[2], c.v2);
        }
    }
}

TEST_F(MoviePlayer, TheRecordSavesTheStateOfNowAndLoadsIntoRange) {
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.mpg"));
    p.SetPlace(3, 4);
    p.SetVolume(100);
    p.Play();
    p.Update(120);
    const TMovieState saved = p.SaveState();
    // The record holds x, y, w and h, then a 128-byte name whose first byte is its length, then
    // state, volume and position. A playing player saves state 2.
    ByteReader in(saved);
    const int32_t x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
    uint8_t name[128];
    in.Bytes(name, sizeof name);
    const int32_t state = in.I32(), volume = in.I32(), position = in.I32();
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h, state, volume, position}),
              std::vector<int32_t>({3, 4, 4, 2, 2, 100, 120}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), "op.mpg");

    TVekMoviePlayer q = Make();
    // Loading the record reopens the file and seeks to 120 ms, which is picture 120 / 40 = 3.
    q.LoadState(saved);
    EXPECT_EQ(q.State(), TVekMoviePlayer::kPlaying);
    EXPECT_EQ(q.PositionMs(), 120);
    EXPECT_EQ(Shown(q), 3u);
    EXPECT_EQ(q.X(), 3);
    EXPECT_TRUE(q.Visible());

    // A damaged record: volume and position brought into range, an unknown
    // state read as stopped.
    TMovieState bad = saved;
    ByteWriter patch;
    patch.I32(77);     // state
    patch.I32(9999);   // volume
    patch.I32(-500);   // position
    // Byte 144 (4 × 4 + 128) is where the state field starts, right after the name.
    std::copy(patch.Data().begin(), patch.Data().end(), bad.begin() + 144);
    q.LoadState(bad);
    EXPECT_EQ(q.State(), TVekMoviePlayer::kStopped);
    EXPECT_EQ(q.Volume(), 255);
    EXPECT_EQ(q.PositionMs(), 0);
    EXPECT_FALSE(q.Visible());
}

TEST_F(MoviePlayer, SoundIsQueuedOnlyWhileRunningAndFlushedOnEveryHalt) {
    TVekMoviePlayer p = Make();
    ASSERT_TRUE(p.Load("op.mpg"));
    EXPECT_EQ(voice.Queued(), 0u);
    p.Play();
    EXPECT_GT(voice.Queued(), 0u);
    // The unary + turns each captureless lambda into a plain function pointer, so the list has one
    // element type.
    for (auto halt : {+[](TVekMoviePlayer& m) { m.Pause(); }, +[](TVekMoviePlayer& m) { m.Stop(); },
                      +[](TVekMoviePlayer& m) { m.SetSize(8, 8); }}) {
        p.Play();
        halt(p);
        EXPECT_EQ(voice.Queued(), 0u);
    }
    // Running on after a halt, the sound starts again at the position.
    p.Seek(100);
    p.Play();
    std::vector<int32_t> mix(4, 0);
    // Two stereo frames fill four ints, so mix[2] is the left channel of the second frame.
    ASSERT_TRUE(voice.MixInto(mix.data(), 2));
    EXPECT_EQ(mix[0], 4410);
    EXPECT_EQ(mix[2], 4411);
}

// The player is registered as the engine's movie so the settings target can close it before a
// display switch and reopen it after.
TEST_F(MoviePlayer, ADisplaySwitchClosesTheMovieAndBringsItBackAsItWas) {
    TVekMoviePlayer p = Make();
    box.Engine().movie = &p;
    TEngineSettingsTarget target(nullptr, nullptr, &box.Engine());
    ASSERT_TRUE(p.Load("op.mpg"));
    p.SetPlace(7, 8);
    p.SetVolume(90);
    p.Play();
    p.Update(130);
    const TMovieState before = p.SaveState();
    target.BeforeDisplaySwitch();
    EXPECT_FALSE(p.Open());  // shut down while the display changes
    EXPECT_EQ(voice.Queued(), 0u);
    target.AfterDisplaySwitch();
    // The reopen restores the saved record exactly, and the 130 ms position shows picture 3.
    // Opening twice in total shows the decoder was rebuilt.
    EXPECT_EQ(p.SaveState(), before);
    EXPECT_EQ(Shown(p), 3u);
    EXPECT_TRUE(p.Visible());
    EXPECT_GT(voice.Queued(), 0u);
    EXPECT_EQ(script.opened, 2);
    // A second After without a Before changes nothing.
    p.Update(40);
    target.AfterDisplaySwitch();
    // The 40 ms played after the restore remains (130 + 40). The second After did not reapply the
    // old record.
    EXPECT_EQ(p.PositionMs(), 170);
}

TEST(MovieVoice, MixesAtItsAttenuationAndRunsShortIntoSilence) {
    TMovieVoice v;
    // The ring holds four stereo frames, so Queue takes 4 of the 5 offered.
    v.Reserve(4);
    const int16_t samples[] = {1000, -1000, 2000, -2000, 3000, -3000, 4000, -4000, 5000, -5000};
    EXPECT_EQ(v.Queue(samples, 5), 4u);  // the ring holds four frames
    std::vector<int32_t> acc(6, 1);
    // The accumulator starts at 1 so that adding nothing is distinguishable from writing zeros.
    EXPECT_FALSE(v.MixInto(acc.data(), 3));  // not running: nothing taken
    v.SetRunning(true);
    v.SetAttenuation(-10000);
    EXPECT_TRUE(v.MixInto(acc.data(), 1));
    EXPECT_EQ(acc[0], 1);  // silent at -10000, exactly
    v.SetAttenuation(0);
    // The silent mix used up frame 0, so the next three frames (2000, 3000, 4000 and their
    // negatives) are added to 1 unchanged at attenuation 0.
    EXPECT_TRUE(v.MixInto(acc.data(), 3));
    EXPECT_EQ(acc, (std::vector<int32_t>{2001, -1999, 3001, -2999, 4001, -3999}));
    EXPECT_EQ(v.Queued(), 0u);
    // The ring wraps: what is queued next comes out in order.
    EXPECT_EQ(v.Queue(samples, 3), 3u);
    // Flush empties the ring, after which MixInto reports false.
    v.Flush();
    EXPECT_FALSE(v.MixInto(acc.data(), 1));
}

}  // namespace
}  // namespace vek
