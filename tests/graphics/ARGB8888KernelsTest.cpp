#include "graphics/ARGB8888Kernels.h"

#include <gtest/gtest.h>

#include <vector>

#include "ImageTestUtil.h"

namespace vek {
namespace {

struct TBlendCase {
    uint8_t mode;
    uint32_t s, d, expected;
};

TEST(ARGB8888Kernels, BlendModesGiveExactPixels) {
    // Worked by hand from the lane formulas (w = (255 - a) >> 1).
    const TBlendCase cases[] = {
        {kCopy, 0x80FF8040, 0xFF808080, 0x80FF8040},
        {kBlend, 0xFF102030, 0xFF405060, 0xFF102030},  // opaque source: exactly the source
        {kBlend, 0x00000000, 0xFFFFFFFF, 0xFDFDFDFD},  // alpha 0 still leaves 1/128: 255 -> 253
        {kBlend, 0x80FF0000, 0xFF0000FF, 0xBE81007D},  // negative products shift to the floor
        {kScreen, 0x80FF0000, 0xFF0000FF, 0xFF7F00FF},
        {kMultiply, 0x80FF8040, 0xFF808080, 0xBE7F5F4F},
        {kDifference, 0x80FF8040, 0xFF808080, 0x417F3F5F},  // destination alpha taken as 0
        {kLighten, 0x80FF8040, 0xFF808080, 0xFFC08080},
        {kDarken, 0x80FF8040, 0xFF808080, 0xBE80805F},
        {kAdd, 0x80FF8040, 0xFF808080, 0xFFFFC0A0},
        {kSubtract, 0x80FF8040, 0xFF808080, 0xBF014060},
    };
    for (const TBlendCase& c : cases) {
        EXPECT_EQ(BlendPixel(c.mode, c.s, c.d), c.expected) << "mode " << int{c.mode};
        // Every build of the row kernel gives the same on a row of them
        // (a row of transparent pixels is skipped as a whole).
        if ((c.s >> 24) == 0) continue;
        for (TKernelLevel level : {TKernelLevel::Scalar, TKernelLevel::Sse2, TKernelLevel::Avx2}) {
            if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
            std::vector<uint32_t> src(9, c.s), dst(9, c.d);
            SelectRowKernelAt(level, c.mode, TKernelColors{})(dst.data(), src.data(), 9, TKernelColors{});
            for (uint32_t p : dst) ASSERT_EQ(p, c.expected) << "mode " << int{c.mode} << " level " << int(level);
        }
    }
}

TEST(ARGB8888Kernels, ModulationMultipliesThenAdds) {
    // A tint of 0xFFFFFE turns alpha 255 into 254: the multiply is applied
    // to every lane as soon as MulColor is not all ones.
    EXPECT_EQ(ModulatePixel(0xFF204080, {0xFFFFFFFE, 0}), 0xFE1F3F7Fu);
    EXPECT_EQ(ModulatePixel(0x80F01000, {0xFFFFFFFF, 0x203040}), 0x80FF4040u);
    EXPECT_EQ(ModulatePixel(0xFFFF8000, {0x80FFFFFF, 0x000010}), 0x7FFE7F10u);
    EXPECT_EQ(ModulatePixel(0x12345678, {0xFFFFFFFF, 0}), 0x12345678u);
}

TEST(ARGB8888Kernels, TransparentPairsAreSkippedAndOddFirstPixelStandsAlone) {
    const uint32_t clear = 0x00000000, visible = 0xFF000000;
    // Three pixels: the first alone (skipped), then a pair with one visible
    // pixel, whose transparent partner still blends with weight 127.
    std::vector<uint32_t> src{clear, clear, visible}, dst(3, 0xFFFFFFFF);
    kScalarKernels[0][kBlend](dst.data(), src.data(), 3, TKernelColors{});
    EXPECT_EQ(dst, (std::vector<uint32_t>{0xFFFFFFFF, 0xFDFDFDFD, 0xFF000000}));
    // Four pixels: pairs (0,1) all clear -> untouched, (2,3) visible.
    src = {clear, clear, clear, visible};
    dst.assign(4, 0xFFFFFFFF);
    kScalarKernels[0][kBlend](dst.data(), src.data(), 4, TKernelColors{});
    EXPECT_EQ(dst, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFDFDFDFD, 0xFF000000}));
}

// The vector builds must give exactly the scalar results for every
// modulation and mode, at every length and alignment of pairs.
TEST(ARGB8888Kernels, VectorBuildsMatchScalarBitForBit) {
    test::TTestRandom rnd;
    const uint32_t alphas[] = {0, 0, 255, 255, 1, 254, 128};
    for (TKernelLevel level : {TKernelLevel::Sse2, TKernelLevel::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
        for (int m = 0; m < 4; ++m) {
            for (uint8_t mode = 0; mode < 10; ++mode) {
                for (int trial = 0; trial < 40; ++trial) {
                    TKernelColors colors;
                    if (m & 1) colors.MulColor = rnd.Next();
                    if (m & 2) colors.AddColor = (rnd.Next() & 0xFFFFFF) | 1;
                    if (ModulationIndex(colors) != m) continue;
                    const int32_t n = rnd.Range(0, 37);
                    std::vector<uint32_t> src(n), dst(n);
                    // Runs of equal alpha make whole blocks clear or opaque.
                    const uint32_t runAlpha = alphas[rnd.Next() % 7];
                    for (int32_t i = 0; i < n; ++i) {
                        const uint32_t a = (rnd.Next() & 3) ? runAlpha : alphas[rnd.Next() % 7] ^ (rnd.Next() & 0x3F);
                        src[i] = (rnd.Next() & 0xFFFFFF) | (a & 0xFF) << 24;
                        dst[i] = rnd.Next();
                    }
                    std::vector<uint32_t> expect = dst, got = dst;
                    kScalarKernels[m][mode](expect.data(), src.data(), n, colors);
                    SelectRowKernelAt(level, mode, colors)(got.data(), src.data(), n, colors);
                    ASSERT_EQ(got, expect)
                        << "level " << int(level) << " modulation " << m << " mode " << int{mode} << " n " << n;
                }
            }
        }
    }
}

// `Blend`, the mode of nearly every draw, at every source alpha under every
// opacity, with and without a tint and an added colour: the vector builds
// compute it in their own lane layout, which the random rows above reach
// only at a few alphas.
TEST(ARGB8888Kernels, VectorBlendMatchesScalarAtEveryAlphaAndOpacity) {
    test::TTestRandom rnd;
    std::vector<uint32_t> src(256), dst(256);
    for (TKernelLevel level : {TKernelLevel::Sse2, TKernelLevel::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
        for (uint32_t opacity = 0; opacity < 256; ++opacity) {
            for (int m = 0; m < 4; ++m) {
                TKernelColors colors;
                if (m & 1) colors.MulColor = opacity << 24 | (opacity & 1 ? 0xFFFFFF : rnd.Next() & 0xFFFFFF);
                if (m & 2) colors.AddColor = (rnd.Next() & 0xFFFFFF) | 1;
                if (ModulationIndex(colors) != m) continue;
                for (uint32_t a = 0; a < 256; ++a) {
                    src[a] = a << 24 | (rnd.Next() & 0xFFFFFF);
                    dst[a] = rnd.Next();
                }
                std::vector<uint32_t> expect = dst, got = dst, onto(256);
                kScalarKernels[m][kBlend](expect.data(), src.data(), 256, colors);
                SelectRowKernelAt(level, kBlend, colors)(got.data(), src.data(), 256, colors);
                ASSERT_EQ(got, expect) << "level " << int(level) << " modulation " << m << " opacity " << opacity;
                SelectOntoKernelAt(level, kBlend, colors)(onto.data(), src.data(), dst.data(), 256, colors);
                ASSERT_EQ(onto, expect) << "onto, level " << int(level) << " modulation " << m << " opacity " << opacity;
            }
        }
    }
}

// Blending onto another row gives what copying that row in first and
// blending would, at every level, whatever the destination held; only
// `Blend` has such a kernel.
TEST(ARGB8888Kernels, BlendOntoARowMatchesCopyThenBlend) {
    test::TTestRandom rnd;
    const uint32_t alphas[] = {0, 0, 255, 255, 1, 254, 128};
    for (TKernelLevel level : {TKernelLevel::Scalar, TKernelLevel::Sse2, TKernelLevel::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
        for (uint8_t mode = 0; mode < 10; ++mode)
            EXPECT_EQ(SelectOntoKernelAt(level, mode, TKernelColors{}) != nullptr, mode == kBlend) << int{mode};
        for (int trial = 0; trial < 400; ++trial) {
            TKernelColors colors;
            const int m = trial % 4;
            if (m & 1) colors.MulColor = rnd.Next() | 1;
            if (m & 2) colors.AddColor = (rnd.Next() & 0xFFFFFF) | 1;
            const int32_t n = rnd.Range(0, 37);
            std::vector<uint32_t> src(n), under(n), dst(n);
            const uint32_t runAlpha = alphas[rnd.Next() % 7];
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t a = (rnd.Next() & 3) ? runAlpha : alphas[rnd.Next() % 7] ^ (rnd.Next() & 0x3F);
                src[i] = (rnd.Next() & 0xFFFFFF) | (a & 0xFF) << 24;
                under[i] = rnd.Next();
                dst[i] = rnd.Next();
            }
            std::vector<uint32_t> expect = under, got = dst;
            kScalarKernels[ModulationIndex(colors)][kBlend](expect.data(), src.data(), n, colors);
            SelectOntoKernelAt(level, kBlend, colors)(got.data(), src.data(), under.data(), n, colors);
            ASSERT_EQ(got, expect) << "level " << int(level) << " modulation " << m << " n " << n;
        }
    }
}

// A row filled with one colour in `Blend` gives what the row kernel gives
// over a row of that colour, at every level, length and alpha (alpha 0
// leaves the row alone, as the kernel skips transparent pairs).
TEST(ARGB8888Kernels, FillingWithAColourMatchesTheKernelOverARowOfIt) {
    test::TTestRandom rnd;
    const uint32_t alphas[] = {0, 1, 2, 127, 128, 192, 254, 255};
    for (TKernelLevel level : {TKernelLevel::Scalar, TKernelLevel::Sse2, TKernelLevel::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
        for (int trial = 0; trial < 400; ++trial) {
            const uint32_t color = alphas[trial % 8] << 24 | (rnd.Next() & 0xFFFFFF);
            const int32_t n = rnd.Range(0, 37);
            std::vector<uint32_t> row(n, color), dst(n);
            for (uint32_t& p : dst) p = rnd.Next();
            std::vector<uint32_t> expect = dst, got = dst;
            kScalarKernels[0][kBlend](expect.data(), row.data(), n, TKernelColors{});
            SelectFillKernelAt(level)(got.data(), color, n);
            ASSERT_EQ(got, expect) << "level " << int(level) << " colour " << std::hex << color << " n " << n;
        }
    }
}

// The row made opaque for the display surface: every pixel with alpha 255,
// its colour kept, at every level and length, and nothing past the row.
TEST(ARGB8888Kernels, OpaqueRowSetsAlphaAndKeepsColour) {
    test::TTestRandom rnd;
    for (TKernelLevel level : {TKernelLevel::Scalar, TKernelLevel::Sse2, TKernelLevel::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(BestKernelLevel())) continue;
        for (int32_t n = 0; n < 40; ++n) {
            std::vector<uint32_t> src(n), dst(n + 1, 0x12345678u);
            for (uint32_t& p : src) p = rnd.Next();
            SelectOpaqueKernelAt(level)(dst.data(), src.data(), n);
            for (int32_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], src[i] | 0xFF000000u) << "level " << int(level) << " n " << n;
            ASSERT_EQ(dst[n], 0x12345678u) << "level " << int(level) << " n " << n;
        }
    }
}

}  // namespace
}  // namespace vek
