/*
 * Checks whole-image effects on ARGB8888 images against exact pixel values: resampling, tone
 * curves, colour effects, blur, mirroring, shrinking and conversion into 15-, 16-, 24- and 32-bit
 * surfaces. Each test builds small images with MakeImage, applies effects and reads pixels back
 * through ScanLine or Pixels. Where calls are chained on one image, each expectation depends on
 * the result of the step before it.
 */
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {
namespace {

using test::MakeImage;
using test::Pixels;

TEST(ARGB8888Effects, ZoomIntoTheTopLeftQuarterLosesTwoSteps) {
    auto img = MakeImage(4, 4, 0xFFFFFFFF);
    // Only the top-left 2 x 2 block keeps colour, every channel dropped from 0xFF to 0xFB; the
    // rest becomes zero.
    img->Zoom(0, 0, 1, 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(img->ScanLine(y)[x], (x < 2 && y < 2) ? 0xFBFBFBFBu : 0u) << x << "," << y;
}

TEST(ARGB8888Effects, StretchAndZoom2ResampleBilinearly) {
    // Stretching 2 pixels over 4 interpolates in half steps with 7-bit
    // weights, taking the next source pixel as the right neighbour.
    auto img = MakeImage(4, 1, {0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF000000});
    img->Stretch(0, 0, 2, 1);
    // Odd outputs are midpoints: between 0x00 and 0xFF the blue is 0x7E, and between 0xFF and the
    // black third pixel it is 0x7C.
    EXPECT_EQ(Pixels(*img), (std::vector<uint32_t>{0xFB000000, 0xFB00007E, 0xFB0000FB, 0xFB00007C}));
    auto same = MakeImage(2, 2, 0xFF808080);
    // Even a uniform 0x80 image comes out at 0x7E, so the weights lose steps on flat input too.
    same->Zoom2(1, 1, 1, 1);
    EXPECT_EQ(same->ScanLine(1)[1], 0xFB7E7E7Eu);
}

TEST(ARGB8888Effects, ToneCurves) {
    struct TCase {
        int32_t inLow, outLow, inHigh, outHigh;
        uint8_t at0, at9, at10, at128, at255;
    };
    const TCase cases[] = {
        {10, 0, 10, 255, 0, 0, 255, 255, 255},        // a step at 10
        {0, 100, 255, 100, 100, 100, 100, 100, 100},  // flat
        {0, 255, 255, 0, 255, 246, 245, 127, 0},      // inverted
        {0, -50, 255, 305, 0, 0, 0, 128, 255},        // steeper, clamped
    };
    for (const TCase& c : cases) {
        // Alpha 0x80 must survive each curve, and equal channels let one byte times 0x010101 give
        // the expected grey.
        auto img = MakeImage(5, 1, {0x80000000, 0x80090909, 0x800A0A0A, 0x80808080, 0x80FFFFFF});
        img->ToneLine(c.inLow, c.outLow, c.inHigh, c.outHigh);
        const uint8_t want[5] = {c.at0, c.at9, c.at10, c.at128, c.at255};
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img->ScanLine(0)[x], 0x80000000u | want[x] * 0x010101u)
                << c.inLow << "," << c.outLow << "," << c.inHigh << "," << c.outHigh << " x " << x;
    }
    auto img = MakeImage(2, 1, {0xFF404040, 0xFFFFFFFF});
    img->Gamma(2.0);  // 255 * sqrt(64 / 255)
    EXPECT_EQ(img->ScanLine(0)[0], 0xFF808080u);
    // The pixel is 0x80 after the gamma step, so this maps 128 to full white.
    img->Range(128, 0);  // the ends in either order
    EXPECT_EQ(img->ScanLine(0)[0], 0xFFFFFFFFu);
    auto dark = MakeImage(1, 1, {0xFF808080});
    dark->Bright(0, -0.5);  // brightness -50
    // A channel of 128 comes out at 78.
    EXPECT_EQ(dark->ScanLine(0)[0], 0xFF4E4E4Eu);
}

TEST(ARGB8888Effects, ColorEffectAndChroma) {
    auto img = MakeImage(1, 1, {0x40808080});
    // Red: (128 * 127 + 128 * 255) >> 8 = 191 = 0xBF; green and blue: (128 * 127) >> 8 = 63 =
    // 0x3F; alpha 0x40 is kept.
    img->ColorEffect(0x80FF0000, 2);  // (i * 127 + 128 * C) >> 8
    EXPECT_EQ(img->ScanLine(0)[0], 0x40BF3F3Fu);
    img = MakeImage(1, 1, {0x40808080});
    // Per channel min(128, C) gives 0, 128 and 0, while alpha stays 0x40.
    img->ColorEffect(0xFF00FF00, 7);  // min with the full colour
    EXPECT_EQ(img->ScanLine(0)[0], 0x40008000u);
    img->ColorEffect(0xFFFFFFFF, 9);  // unknown operation: nothing
    EXPECT_EQ(img->ScanLine(0)[0], 0x40008000u);

    auto red = MakeImage(1, 1, {0xFFFF0000});
    red->Chroma(1);
    EXPECT_EQ(red->ScanLine(0)[0], 0xFFFF0000u);  // red clamped to 255, others to 0
    auto grey = MakeImage(1, 1, {0xFFFF0000});
    grey->Chroma(-1);  // a = 85, d = 85: every channel about a third
    EXPECT_EQ(grey->ScanLine(0)[0], 0xFF545454u);
}

TEST(ARGB8888Effects, BlurUsesAtLeastAThreeByThreeBox) {
    auto img = MakeImage(3, 3);
    img->ScanLine(1)[1] = 0xFFFFFFFF;
    auto untouched = MakeImage(3, 3);
    untouched->ScanLine(1)[1] = 0xFFFFFFFF;
    // Zero radii leave the image exactly as it was.
    untouched->Blur(0, 0);
    EXPECT_EQ(untouched->ScanLine(1)[1], 0xFFFFFFFFu);
    img->Blur(1, 1);
    // First pass: 255 / 9 = 28 everywhere (edges replicated); second pass:
    // the corner sees 28 * 9 / 9.
    EXPECT_EQ(img->ScanLine(1)[1], 0x1C1C1C1Cu);
    EXPECT_EQ(img->ScanLine(0)[0], 0x1C1C1C1Cu);
    auto wide = MakeImage(5, 1, {0, 0, 0xFF0000FF, 0, 0});
    wide->Blur(2, 0);  // rx 1, ry raised to 1
    // The outputs are 85 / 3, 170 / 3 and 255 / 3 in alpha and blue; red and green stay zero.
    EXPECT_EQ(Pixels(*wide), (std::vector<uint32_t>{0x1C00001C, 0x38000038, 0x55000055, 0x38000038, 0x1C00001C}));
}

TEST(ARGB8888Effects, MirrorAndShrink) {
    auto img = MakeImage(2, 2, {1, 2, 3, 4});
    img->Mirror(true, false);
    EXPECT_EQ(Pixels(*img), (std::vector<uint32_t>{2, 1, 4, 3}));
    img->Mirror(false, true);
    EXPECT_EQ(Pixels(*img), (std::vector<uint32_t>{4, 3, 2, 1}));

    auto src = MakeImage(4, 2,
                         {0xFF000000, 0xFF000004, 0xFF000008, 0xFF0000FF,  //
                          0xFF000004, 0xFF000008, 0xFF000000, 0xFF000001});
    auto dst = MakeImage(2, 1);
    // First block: 0 + 4 + 4 + 8 = 16, (16 * 1024) >> 12 = 4; second: 8 + 255 + 0 + 1 = 264,
    // giving 66 = 0x42.
    src->Shrink(dst.get(), 0, 0, 4, 2, 0, 0, 2, 1);
    // 2 x 2 blocks, f = 1024: (sum * 1024) >> 12.
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0xFF000004, 0xFF000042}));
}

TEST(ARGB8888Effects, CopyToSurfaceConvertsByBitCount) {
    auto img = MakeImage(5, 1, {0xFFFFFFFF, 0xFF08FC08, 0x00F80000, 0xFF0000F8, 0xFF123456});
    std::vector<uint16_t> s15(5, 0xBEEF), s16(5, 0xBEEF);
    TSurfaceDesc d15{5, 1, 10, s15.data(), 16, 0x03E0};
    img->CopyToSurface(d15, 0, 0, 5, 1, 0, 0);
    // 0xFF08FC08 packs as (1 << 10) | (31 << 5) | 1 = 0x07E1; the alpha-zero pixel still becomes
    // 0x7C00, so alpha is ignored.
    EXPECT_EQ(s15, (std::vector<uint16_t>{0x7FFF, 0x07E1, 0x7C00, 0x001F, 0x08CA}));
    // With mask 0x07E0 the same pixel packs 5-6-5 as 0x0FE1.
    TSurfaceDesc d16{5, 1, 10, s16.data(), 16, 0x07E0};
    img->CopyToSurface(d16, 0, 0, 5, 1, 0, 0);
    // Groups of four columns: the fifth is left as it was.
    EXPECT_EQ(s16, (std::vector<uint16_t>{0xFFFF, 0x0FE1, 0xF800, 0x001F, 0xBEEF}));
    std::vector<uint8_t> s24(15, 0);
    // Copies source columns 1 and 2 to the start of the surface; the checked bytes hold the second
    // pixel's channels.
    img->CopyToSurface(TSurfaceDesc{5, 1, 15, s24.data(), 24, 0}, 1, 0, 2, 1, 0, 0);
    EXPECT_EQ(s24[0], 0x08);
    EXPECT_EQ(s24[1], 0xFC);
    EXPECT_EQ(s24[2], 0x08);
    std::vector<uint32_t> s32(5, 0);
    img->CopyToSurface(TSurfaceDesc{5, 1, 20, s32.data(), 32, 0}, 0, 0, 5, 1, 0, 0);
    // Every copied pixel gets alpha 0xFF, including the transparent third one, and the fifth
    // column stays zero.
    EXPECT_EQ(s32, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF08FC08, 0xFFF80000, 0xFF0000F8, 0}));
    // Seven columns: six in pairs (four at once, then two), the seventh left.
    auto wide = MakeImage(7, 1, {1, 2, 3, 4, 5, 6, 7});
    std::vector<uint32_t> w32(7, 0xAB);
    // The copied pixels come back with alpha 0xFF added, while the seventh keeps its 0xAB.
    wide->CopyToSurface(TSurfaceDesc{7, 1, 28, w32.data(), 32, 0}, 0, 0, 7, 1, 0, 0);
    EXPECT_EQ(w32, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006,
                                          0xAB}));
}

}  // namespace
}  // namespace vek
