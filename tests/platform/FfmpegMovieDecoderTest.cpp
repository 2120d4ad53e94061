// The FFmpeg movie decoder on clips written by the movie encoder: a lossless
// clip's pictures come back exact at their times, forward and after a seek
// back, with its sound sample for sample; files that are no movie, or a
// playlist that would open other files, are refused. The player's decoder,
// loaded from the module beside the program, gives the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../TestSandbox.h"
#include "platform/ffmpeg/FfmpegMovieDecoder.h"
#include "platform/ffmpeg/MovieEncoder.h"
#include "platform/posix/MovieDecoderModule.h"

namespace vek {
namespace {

constexpr uint32_t kColours[4] = {0xFF102030, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

int16_t Tone(int64_t i) { return static_cast<int16_t>(std::lround(8000 * std::sin(i * 0.05))); }

// An 8 x 6 FFV1 clip of 10 pictures at 25 per second (picture k in colour k
// % 4 with pixel (1, 1) white) and a 400 ms tone.
std::string WriteClip(const test::TempFolder& dir, bool sound = true) {
    const std::string path = dir / "clip.mkv";
    TMovieEncoder e;
    TMovieEncodeOptions o;
    o.width = 8;
    o.height = 6;
    o.withSound = sound;
    std::string error;
    EXPECT_TRUE(e.Open(path, o, error)) << error;
    std::vector<uint32_t> px(48);
    std::vector<int16_t> pcm(1764 * 2);
    for (int k = 0; k < 10; ++k) {
        std::fill(px.begin(), px.end(), kColours[k % 4]);
        px[9] = 0xFFFFFFFF;
        EXPECT_TRUE(e.AddPicture(px.data(), 32));
        for (int i = 0; i < 1764; ++i) pcm[i * 2] = pcm[i * 2 + 1] = Tone(k * 1764 + i);
        if (sound) {
            EXPECT_TRUE(e.AddSound(pcm.data(), 1764));
        }
    }
    EXPECT_TRUE(e.Finish(error)) << error;
    return path;
}

TEST(FfmpegMovieDecoder, LosslessPicturesComeBackExactAtTheirTimesForwardAndAfterASeekBack) {
    test::TempFolder dir;
    const std::string path = WriteClip(dir);
    for (const bool module : {false, true}) {
        SCOPED_TRACE(module ? "module" : "linked");
        auto d = module ? NewModuleMovieDecoder() : NewFfmpegMovieDecoder();
        ASSERT_TRUE(d) << MovieDecoderModuleError();
        std::string error;
        ASSERT_TRUE(d->Open(path, error)) << error;
        EXPECT_EQ(d->Width(), 8);
        EXPECT_EQ(d->Height(), 6);
        EXPECT_TRUE(d->HasAudio());
        EXPECT_NEAR(static_cast<double>(d->DurationUs()), 400000.0, 1000.0);
        std::vector<uint32_t> px(48);
        const struct {
            int64_t us;
            bool seekFirst, changes;
            int picture;
        } steps[] = {{0, false, true, 0},      {39999, false, false, 0}, {40000, false, true, 1},
                     {130000, false, true, 3}, {135000, false, false, 3}, {380000, false, true, 9},
                     {20000, true, true, 0},   {85000, false, true, 2},  {85000, true, true, 2}};
        for (const auto& s : steps) {
            if (s.seekFirst) d->Seek(s.us);
            EXPECT_EQ(d->VideoAt(s.us, px.data(), 32), s.changes) << s.us;
            EXPECT_EQ(px[0], kColours[s.picture % 4]) << s.us;
            EXPECT_EQ(px[9], 0xFFFFFFFFu) << s.us;
            EXPECT_EQ(px[47], kColours[s.picture % 4]) << s.us;
        }
        // Past the last picture the video has ended where its last one does.
        d->VideoAt(1000000, px.data(), 32);
        EXPECT_TRUE(d->VideoEnded());
        EXPECT_EQ(d->EndUs(), 400000);
    }
}

TEST(FfmpegMovieDecoder, SoundComesBackSampleForSampleAndFromASeek) {
    test::TempFolder dir;
    auto d = NewFfmpegMovieDecoder();
    std::string error;
    ASSERT_TRUE(d->Open(WriteClip(dir), error)) << error;
    std::vector<int16_t> pcm(17640 * 2);
    EXPECT_EQ(d->ReadAudio(pcm.data(), 17640), 17640u);
    for (int i = 0; i < 17640; i += 97) {
        ASSERT_EQ(pcm[i * 2], Tone(i)) << i;
        ASSERT_EQ(pcm[i * 2 + 1], Tone(i)) << i;
    }
    EXPECT_EQ(d->ReadAudio(pcm.data(), 10), 0u);
    EXPECT_TRUE(d->AudioEnded());
    d->Seek(200000);
    ASSERT_EQ(d->ReadAudio(pcm.data(), 100), 100u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pcm[i * 2], Tone(8820 + i)) << i;
}

TEST(FfmpegMovieDecoder, WhatIsNoSingleMovieFileIsRefused) {
    test::TempFolder dir;
    const std::string clip = WriteClip(dir, false);
    std::string bytes = dir.ReadFile("clip.mkv");
    dir.WriteFile("text.mpg", "This is not a movie at all, only a text file named like one.\r\n");
    dir.WriteFile("empty.mpg", "");
    dir.WriteFile("cut.mpg", bytes.substr(0, 200));
    // Playlists that would make FFmpeg open other files, whatever their name.
    dir.WriteFile("list.mpg", "ffconcat version 1.0\nfile 'clip.mkv'\n");
    dir.WriteFile("hls.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nclip.mkv\n#EXT-X-ENDLIST\n");
    dir.WriteFile("dash.mpd",
                  "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\"><Period><AdaptationSet>"
                  "<Representation><BaseURL>clip.mkv</BaseURL></Representation></AdaptationSet></Period></MPD>");
    for (const char* name : {"text.mpg", "empty.mpg", "cut.mpg", "list.mpg", "hls.mpg", "dash.mpd", "missing.mpg"}) {
        auto d = NewFfmpegMovieDecoder();
        std::string error;
        EXPECT_FALSE(d->Open(dir / name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // A clip without sound plays with no sound.
    auto d = NewFfmpegMovieDecoder();
    std::string error;
    ASSERT_TRUE(d->Open(clip, error)) << error;
    EXPECT_FALSE(d->HasAudio());
    int16_t pcm[4];
    EXPECT_EQ(d->ReadAudio(pcm, 2), 0u);
}

}  // namespace
}  // namespace vek
