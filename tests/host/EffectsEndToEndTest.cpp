// The screen effects of a test game as the headless capture shows them,
// pixel for pixel: the background colour, a freeze holding the old picture
// while the scene changes below, a cross-fade and a colour fade at given
// frames, the held colour and the afterimage, and the same effects reaching
// the last column of a screen of odd width. Frames are 25 ms apart; the
// expected values come from the transition arithmetic, not from a run.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <vector>

#include "VekRunner.h"

namespace vek {
namespace {

using Rgb = std::array<int, 3>;

// The pixel at (x, y) of a captured frame, or {-1, -1, -1}.
Rgb PixelOf(const fs::path& file, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) return {-1, -1, -1};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
}

// from + (((to - from) * w) >> 7) per channel.
Rgb Mix(Rgb from, Rgb to, int w) {
    Rgb out;
    for (int i = 0; i < 3; ++i) out[i] = from[i] + (((to[i] - from[i]) * w) >> 7);
    return out;
}

TEST(EffectsEndToEnd, FreezeCrossFadeColourFadeAndAfterimage) {
    GameCopy game("effects");
    const fs::path frames = game.Dir() / "frames";
    RunResult r = RunVek("--frames 52 --capture " + frames.string() + " --capture-every 1 " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    auto at = [&](int frame, int x = 10, int y = 10) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        return PixelOf(frames / name, x, y);
    };
    const Rgb blue{0x33, 0x66, 0x99}, red{255, 0, 0}, white{255, 255, 255};

    // \bg: the background colour, then frozen while the scene turns red.
    for (int frame : {1, 4, 6, 9}) EXPECT_EQ(at(frame), blue) << frame;
    // \fdi,0,400 from frame 9: the snapshot's share is 255 - p, p =
    // elapsed * 255 / 400, 25 ms a frame.
    for (int frame : {10, 17, 24}) {
        const int p = (frame - 9) * 25 * 255 / 400;
        EXPECT_EQ(at(frame), Mix(blue, red, (255 - (255 - p)) >> 1)) << frame;
        EXPECT_EQ(at(frame, 63, 47), at(frame)) << frame;  // the last column and row too
    }
    EXPECT_EQ(at(25), red);
    EXPECT_EQ(at(28), red);
    // \fdo,2,400,$FFFFFFFF,0 from frame 29: white with alpha p blended over.
    for (int frame : {30, 37, 44}) {
        const int p = (frame - 29) * 25 * 255 / 400;
        const Rgb expected = Mix(white, red, (255 - p) >> 1);
        EXPECT_EQ(at(frame), expected) << frame;
    }
    // An opaque target colour is held.
    for (int frame : {45, 48}) EXPECT_EQ(at(frame), white) << frame;
    // \i \mb,1 \bg,$0000FF: each frame averages the new picture with the
    // last one.
    EXPECT_EQ(at(49), (Rgb{127, 127, 254}));
    EXPECT_EQ(at(50), (Rgb{63, 63, 254}));
    EXPECT_EQ(at(52), (Rgb{15, 15, 254}));
}

// The same effects on a screen 63 pixels wide: every captured frame shows
// its last column like the rest of its row. The display conversion works on
// pairs of columns, which once left column 62 black whatever was composed.
TEST(EffectsEndToEnd, AnOddWidthScreenShowsItsLastColumnInEveryFrame) {
    GameCopy game("oddwidth");
    const fs::path frames = game.Dir() / "frames";
    RunResult r = RunVek("--frames 52 --capture " + frames.string() + " --capture-every 1 " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;
    auto at = [&](int frame, int x, int y) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        return PixelOf(frames / name, x, y);
    };
    png_image first{};
    first.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&first, (frames / "frame_000001.png").string().c_str()));
    EXPECT_EQ(first.width, 63u);
    png_image_free(&first);

    const Rgb black{0, 0, 0};
    for (int frame = 1; frame <= 52; ++frame) {
        for (int y : {0, 10, 47}) {
            EXPECT_EQ(at(frame, 62, y), at(frame, 0, y)) << "frame " << frame << ", row " << y;
            EXPECT_NE(at(frame, 62, y), black) << "frame " << frame << ", row " << y;
        }
    }
    // The effects themselves, seen in the last column: background, the
    // cross-fade halfway, the white held, the afterimage.
    const Rgb blue{0x33, 0x66, 0x99}, red{255, 0, 0}, white{255, 255, 255};
    EXPECT_EQ(at(4, 62, 47), blue);
    const int p = (17 - 9) * 25 * 255 / 400;
    EXPECT_EQ(at(17, 62, 47), Mix(blue, red, (255 - (255 - p)) >> 1));
    EXPECT_EQ(at(48, 62, 47), white);
    EXPECT_EQ(at(50, 62, 47), (Rgb{63, 63, 254}));
}

}  // namespace
}  // namespace vek
