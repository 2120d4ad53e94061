// Motion movies: every raw format pixel for pixel, the JPEG formats with
// their alpha, time to frame, seeking and links, serials, damaged files,
// and a movie inside an animation. Files are made by the movie writer,
// which follows the file layout on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "AnimationTestUtil.h"
#include "animation/AnimationBmpLib.h"
#include "animation/MotionMovie.h"
#include "animation/MotionMovieWriter.h"
#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

// A raw frame of the given format from its stored bytes.
TMotionMovieFrame Raw(int32_t format, uint32_t w, uint32_t h, std::vector<uint8_t> rows) {
    TMotionMovieFrame f;
    f.Format = format;
    f.Data = RawFrameData(w, h, rows);
    return f;
}

// A 1 x 1 BGR24 frame of one colour.
TMotionMovieFrame Solid(uint32_t rgb, int32_t dataId = -1) {
    TMotionMovieFrame f = Raw(16, 1, 1, {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
    f.DataId = dataId;
    return f;
}

TMotionMovieFrame LinkedTo(int32_t frame) {
    TMotionMovieFrame f;
    f.LinkTo = frame;
    return f;
}

std::vector<uint8_t> Movie(std::vector<TMotionMovieFrame> frames, uint32_t length, int32_t indexStep = 1) {
    TMotionMovieFile file;
    file.Length = length;
    file.Frames = std::move(frames);
    file.IndexStep = indexStep;
    return WriteMotionMovie(file);
}

uint32_t Pixel(const TARGB8888* p, int x, int y) { return p->ScanLine(y)[x]; }

TEST(MotionMovie, RawFormatsConvertEveryPixelOfOddRows) {
    struct Case {
        int32_t format;
        std::vector<uint8_t> rows;  // 3 x 2 pixels
        uint32_t expected[6];
        bool alpha;
    } cases[] = {
        // B, G, R bytes.
        {16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF},
         {0xFF030201, 0xFF060504, 0xFF090807, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}, false},
        // Little-endian ARGB words, copied.
        {17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0x80},
         {0x04030201, 0x08070605, 0x0C0B0A09, 0x00000000, 0xFFFFFFFF, 0x80302010}, true},
        // 5-6-5: full red 31 widens to 251 (31 << 3 | 31 >> 3), full green
        // 63 to 255; 0x0821 is R1 G1 B1.
        {18, {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 0x21, 0x08, 0x00, 0x00},
         {0xFFFB0000, 0xFF00FF00, 0xFF0000FB, 0xFFFBFFFB, 0xFF080408, 0xFF000000}, false},
        // 4-4-4-4, alpha on top: each nibble times 17.
        {19, {0x00, 0xF0, 0x00, 0x0F, 0x21, 0x43, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x80},
         {0xFF000000, 0x00FF0000, 0x44332211, 0xFFFFFFFF, 0x00000000, 0x880000FF}, true},
    };
    for (const Case& c : cases) {
        TARGB8888Movie movie;
        ASSERT_TRUE(movie.Load(Movie({Raw(c.format, 3, 2, c.rows)}, 100))) << c.format;
        const TARGB8888* p = movie.Picture();
        ASSERT_EQ(p->Width(), 3);
        ASSERT_EQ(p->Height(), 2);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(Pixel(p, i % 3, i / 3), c.expected[i]) << c.format << " pixel " << i;
        EXPECT_EQ(p->HasAlpha(), c.alpha) << c.format;
    }
}

TEST(MotionMovie, LongRowsOf565AndOf4444MatchTheFormulaInEveryColumn) {
    // Rows wide enough for the converters' wide paths and their tails.
    std::vector<uint16_t> values;
    for (uint32_t i = 0; i < 21; ++i) values.push_back(static_cast<uint16_t>(i * 0x3C17u + (i & 1) * 0x8421u));
    values[0] = 0xFFFF;
    values[1] = 0x0000;
    std::vector<uint8_t> rows;
    for (uint16_t v : values) rows.insert(rows.end(), {uint8_t(v), uint8_t(v >> 8)});
    for (int32_t format : {18, 19}) {
        TARGB8888Movie movie;
        ASSERT_TRUE(movie.Load(Movie({Raw(format, 21, 1, rows)}, 100)));
        for (size_t x = 0; x < values.size(); ++x) {
            const uint32_t v = values[x];
            uint32_t want;
            if (format == 18) {
                const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                want = 0xFF000000u | (r << 3 | r >> 3) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 3);
            } else {
                want = (v >> 12) * 17 << 24 | (v >> 8 & 15) * 17 << 16 | (v >> 4 & 15) * 17 << 8 | (v & 15) * 17;
            }
            EXPECT_EQ(Pixel(movie.Picture(), static_cast<int>(x), 0), want) << format << " column " << x;
        }
    }
}

TEST(MotionMovie, TimeSelectsFramesAndLinkedRunsDecodeOnce) {
    // Five frames over 1000 ms; frames 2 and 3 show frame 1's data.
    TARGB8888Movie movie;
    ASSERT_TRUE(movie.Load(Movie({Solid(0x000010), Solid(0x000020), LinkedTo(1), LinkedTo(1), Solid(0x000050)}, 1000)));
    const TARGB8888* p = movie.Picture();
    struct Step {
        int32_t ms;
        uint32_t colour;
    } steps[] = {{0, 0x10}, {199, 0x10}, {200, 0x20}, {500, 0x20}, {799, 0x20}, {800, 0x50},
                 {1000, 0x50}, {5000, 0x50}, {-40, 0x10}, {650, 0x20}};
    for (const Step& s : steps) {
        movie.SelectTime(s.ms);
        EXPECT_EQ(Pixel(p, 0, 0), 0xFF000000u | s.colour) << s.ms;
    }
    // 0, 1, 4, 0 and 1 again: the linked frames 2 and 3 decoded nothing.
    EXPECT_EQ(movie.Movie().DecodeCount(), 5u);

    // A run of linked frames keeps the picture's serial.
    movie.SelectTime(200);
    const uint32_t serial = p->Serial;
    movie.SelectTime(400);
    movie.SelectTime(700);
    EXPECT_EQ(p->Serial, serial);
    movie.SelectTime(900);
    EXPECT_NE(p->Serial, serial);
}

TEST(MotionMovie, SteppingBackShowsTheFrameEvenWhenItsNumberIsTheShownDataId) {
    // Frame 1 shows data id 0: stepping back to frame 0 must decode frame 0,
    // not take "frame 0" for the data on show.
    TARGB8888Movie movie;
    ASSERT_TRUE(movie.Load(Movie({Solid(0x0000AA, 7), Solid(0x0000BB, 0)}, 200)));
    movie.SelectTime(150);
    EXPECT_EQ(Pixel(movie.Picture(), 0, 0), 0xFF0000BBu);
    movie.SelectTime(0);
    EXPECT_EQ(Pixel(movie.Picture(), 0, 0), 0xFF0000AAu);
}

TEST(MotionMovie, SeeksStepFromTheNearerOfIndexAndCurrentFrame) {
    // Index entries every fourth frame; a seek may start anywhere, and the
    // frame reached is the same from either side.
    std::vector<TMotionMovieFrame> frames;
    for (uint32_t i = 0; i < 20; ++i) frames.push_back(Solid(i));
    for (int step : {0, 1, 4, 7}) {
        TMotionMovie movie;
        ASSERT_TRUE(movie.Load(Movie(frames, 2000, step)));
        for (int64_t f : {13, 12, 3, 19, 18, 0, 25, -3, 9}) {
            movie.SeekFrame(f);
            const TBitmap* b = movie.CurrentBitmap();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->ScanLine(0)[0], 0xFF000000u | static_cast<uint32_t>(std::clamp<int64_t>(f, 0, 19)))
                << "index step " << step << ", frame " << f;
        }
    }
}

TEST(MotionMovie, TimesOfLongMoviesDoNotOverflow) {
    // 2,000,000,000 ms into a movie of three frames and 3,000,000,000 ms:
    // the product needs 64 bits.
    TMotionMovie movie;
    ASSERT_TRUE(movie.Load(Movie({Solid(1), Solid(2), Solid(3)}, 3000000000u)));
    movie.SeekTime(2000000000);
    EXPECT_EQ(movie.CurrentFrame(), 2);
    movie.SeekTime(999999999);
    EXPECT_EQ(movie.CurrentFrame(), 0);
}

TEST(MotionMovie, EachNewPictureTakesANewSerial) {
    // Serials are the compositor's identity of a picture: a movie must
    // never reuse one that another picture holds (as base + data id would).
    TARGB8888Movie a, b;
    ASSERT_TRUE(a.Load(Movie({Solid(1, 0), Solid(2, 1)}, 200)));
    ASSERT_TRUE(b.Load(Movie({Solid(3, 0), Solid(4, 1)}, 200)));
    std::vector<uint32_t> seen{a.Picture()->Serial, b.Picture()->Serial};
    a.SelectTime(150);
    seen.push_back(a.Picture()->Serial);
    b.SelectTime(150);
    seen.push_back(b.Picture()->Serial);
    a.SelectTime(0);
    seen.push_back(a.Picture()->Serial);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

std::vector<uint8_t> FlatJpeg(int32_t w, int32_t h, uint32_t colour, bool grey) {
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.ScanLine(y)[x] = colour;
    return EncodeJpeg(b, 95, grey);
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 2) return false;
    return true;
}

TEST(MotionMovie, JpegFramesWithGreyAndAlpha) {
    // Format 0 colour, format 0 holding a grey JPEG (filled as grey, not
    // read as colour), format 1 grey, format 2 with an alpha JPEG smaller
    // than the colour one (opaque where it does not reach).
    TMotionMovieFrame colour{0, FlatJpeg(8, 8, 0xFF3060C0, false)};
    TMotionMovieFrame greyInColour{0, FlatJpeg(8, 8, 0xFF505050, true)};
    TMotionMovieFrame grey{1, FlatJpeg(8, 8, 0xFF909090, true)};
    TMotionMovieFrame alpha{2, JpegAlphaFrameData(FlatJpeg(6, 4, 0xFF3060C0, false), FlatJpeg(3, 2, 0xFF404040, true))};
    TARGB8888Movie movie;
    ASSERT_TRUE(movie.Load(Movie({colour, greyInColour, grey, alpha}, 400)));
    const TARGB8888* p = movie.Picture();
    EXPECT_TRUE(Near(Pixel(p, 5, 5), 0xFF3060C0)) << std::hex << Pixel(p, 5, 5);
    EXPECT_FALSE(p->HasAlpha());
    movie.SelectTime(100);
    EXPECT_TRUE(Near(Pixel(p, 5, 5), 0xFF505050)) << std::hex << Pixel(p, 5, 5);
    movie.SelectTime(200);
    EXPECT_TRUE(Near(Pixel(p, 5, 5), 0xFF909090)) << std::hex << Pixel(p, 5, 5);
    movie.SelectTime(300);
    ASSERT_EQ(p->Width(), 6);
    ASSERT_EQ(p->Height(), 4);
    EXPECT_TRUE(p->HasAlpha());
    EXPECT_TRUE(Near(Pixel(p, 2, 1), 0x403060C0)) << std::hex << Pixel(p, 2, 1);
    EXPECT_EQ(Pixel(p, 3, 1) >> 24, 255u);
    EXPECT_EQ(Pixel(p, 2, 2) >> 24, 255u);
    EXPECT_TRUE(Near(Pixel(p, 5, 3), 0xFF3060C0)) << std::hex << Pixel(p, 5, 3);
}

// A movie's bytes with one head field (0 Next .. 6 Format) of the record at
// `recordOffset` of the frame area replaced.
std::vector<uint8_t> Patched(std::vector<uint8_t> file, size_t recordOffset, int field, int32_t value) {
    // Header 12, sound section 20 (no sound), movie header 32.
    const size_t at = 12 + 20 + 32 + recordOffset + static_cast<size_t>(field) * 4;
    std::memcpy(file.data() + at, &value, 4);
    return file;
}

TEST(MotionMovie, DamagedFramesKeepThePreviousPicture) {
    // Four 1 x 1 frames (39-byte records); frame 1 is damaged in each case
    // (with frame 2 for the cycle) and frame 3 is good, so the movie goes on
    // afterwards.
    const std::vector<uint8_t> good = Movie({Solid(0x11), Solid(0x22), Solid(0x33), Solid(0x44)}, 400, 0);
    const size_t frame1 = 39, frame2 = 78;
    struct Case {
        const char* what;
        int field;
        int32_t value;
    } cases[] = {
        {"an unknown format", 6, 5},
        {"data past the frame area", 5, 1000},
        {"a negative size", 5, -4},
        {"a link out of the frame area", 4, 100000},
        {"a link cycle", 4, 39},  // frame 2's record links back below
        {"a size below the raw frame's pixels", 5, 10},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Patched(good, frame1, c.field, c.value);
        if (std::string(c.what) == "a link cycle") bytes = Patched(bytes, frame2, 4, -39);
        TARGB8888Movie movie;
        ASSERT_TRUE(movie.Load(bytes)) << c.what;
        movie.SelectTime(150);
        EXPECT_EQ(Pixel(movie.Picture(), 0, 0), 0xFF000011u) << c.what;
        movie.SelectTime(350);
        EXPECT_EQ(Pixel(movie.Picture(), 0, 0), 0xFF000044u) << c.what;
    }

    // A frame claiming more pixels than its data holds, or more than a
    // picture may have.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1000, 1000}, {0x10000, 0x10000}, {0, 1}}) {
        TARGB8888Movie movie;
        ASSERT_TRUE(movie.Load(Movie({Solid(0x11), Raw(16, w, h, {1, 2, 3})}, 200)));
        movie.SelectTime(150);
        EXPECT_EQ(Pixel(movie.Picture(), 0, 0), 0xFF000011u) << w << " x " << h;
    }
}

TEST(MotionMovie, BrokenFilesFailToLoadAndNeverReadOutside) {
    const std::vector<uint8_t> good = Movie({Solid(0x11), Solid(0x22), LinkedTo(0)}, 300, 2);
    // Every cut of the file either fails or loads and plays.
    for (size_t n = 0; n < good.size(); ++n) {
        TARGB8888Movie movie;
        if (!movie.Load(std::span(good.data(), n))) continue;
        for (int32_t t : {0, 150, 299}) movie.SelectTime(t);
    }
    // More frames than the frame area holds records for.
    std::vector<uint8_t> many = good;
    const uint32_t frames = 1000000;
    std::memcpy(many.data() + 12 + 20 + 16, &frames, 4);
    TMotionMovie movie;
    EXPECT_FALSE(movie.Load(many));
    EXPECT_FALSE(movie.Load({}));
}

TEST(MotionMovie, PlaysInsideAnAnimationAtItsOwnSpeed) {
    // A ".m" file loads as a one-picture animation whose motion lasts the
    // movie's length; the draw carries the frame time, and the compositor's
    // frame hook shows that frame.
    const std::vector<uint8_t> file = Movie({Solid(0x10), Solid(0x20), Solid(0x30), Solid(0x40)}, 4000);
    TAnimationBMP a;
    TMemoryStream stream(file);
    ASSERT_TRUE(a.Load(stream, "clip.m")) << a.LastError();
    EXPECT_EQ(a.Width(), 1);
    EXPECT_EQ(a.MotionData().Motions[0].Layers[0].Keys[1].Time, 4000);
    EXPECT_EQ(a.Pictures[0]->FrameCount(), 4000);
    TARGB8888* picture = a.Pictures[0]->Picture();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->OnSelectFrame);
    const TLayerState at = a.EvaluateLayer(0, 2500);
    EXPECT_EQ(at.FrameTime, 2500);
    picture->OnSelectFrame(at.FrameTime);
    EXPECT_EQ(Pixel(picture, 0, 0), 0xFF000030u);

    // The same movie as picture entry 0 (kind 4) of a ".b" file: the layer
    // draws the movie's picture with its frame time, and the hook shows it.
    TAnimationFile anim;
    anim.Data.Width = anim.Data.Height = 1;
    TABMPKey k0 = TABMPKey::NewKey(0), k1 = TABMPKey::NewKey(4000);
    k0.Type = k1.Type = 2;
    k1.FrameTime = 4000;
    anim.Data.Motions.emplace_back().Layers.emplace_back().Keys = {k0, k1};
    anim.Data.Prepare();
    anim.Pictures.push_back({"clip", "", 4, file});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WriteAnimationFile(anim, TAnimationWriteOptions{}, bytes, &error)) << error;
    TAnimationBMP b;
    TMemoryStream in(bytes);
    ASSERT_TRUE(b.Load(in, "scene.b")) << b.LastError();
    ASSERT_TRUE(b.Pictures[0]->Movie);
    b.Advance(1200, false, 0, {});
    test::TRecordingDraw draw;
    b.Draw(&draw, 255, 0, {}, 0, 0xFFFFFF, -1);
    ASSERT_EQ(draw.draws.size(), 1u);
    EXPECT_EQ(draw.draws[0].image, b.Pictures[0]->Picture());
    EXPECT_EQ(draw.draws[0].frame, 1200);
    draw.draws[0].image->OnSelectFrame(draw.draws[0].frame);
    EXPECT_EQ(Pixel(draw.draws[0].image, 0, 0), 0xFF000020u);

    // A movie that does not load leaves the entry empty and says why.
    TMemoryStream broken(std::vector<uint8_t>(file.begin(), file.begin() + 40));
    EXPECT_FALSE(a.Load(broken, "clip.m"));
    EXPECT_NE(a.LastError().find("motion movie"), std::string::npos) << a.LastError();
}

}  // namespace
}  // namespace vek
