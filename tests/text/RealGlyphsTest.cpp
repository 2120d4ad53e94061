// The FreeType rasteriser with the machine's IPA fonts: golden coverage
// hashes (skipped when the font file is not the packaged one) and a line of
// Japanese text drawn into a picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "PackagedFont.h"
#include "base/ShiftJis.h"
#include "platform/GlyphRasterizer.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

using test::Fnv1a;

struct RealGlyphs : ::testing::Test {
    std::unique_ptr<IGlyphRasterizer> glyphs = CreateFreeTypeRasterizer();
    TFontTable table{glyphs.get()};
    int32_t face = -1;

    void SetUp() override {
        face = table.Faces().Resolve(Sjis("ＭＳ ゴシック"));
        if (face < 0 || glyphs->Faces()[face].Families.front() != "IPAGothic")
            GTEST_SKIP() << "IPA Gothic is not installed";
    }
};

TEST_F(RealGlyphs, GoldenCoverageHashes) {
    if (const std::string why = test::PackagedGothicMismatch(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* utf8;
        int32_t size, factor;
        uint64_t hash;
    };
    for (const Case& c : {Case{"あ", 16, 1, 0xd6c757d7611a3c50}, Case{"あ", 32, 2, 0xb4fbdf5ec5b93f26},
                          Case{"A", 16, 4, 0x9464cb42dd451cbd}, Case{"A", 24, 2, 0xd75af79cb69379f7},
                          Case{"高", 32, 4, 0xec30114b01d67899}, Case{"高", 16, 16, 0x0e6d59eaee58bca2},
                          Case{"「", 32, 2, 0x6bcbb5956578d9b0}}) {
        TGlyphKey key;
        key.Face = "IPAGothic";
        key.FaceIndex = face;
        const std::string sjis = Utf8ToSjis(c.utf8);
        key.Code = sjis.size() == 2 ? (static_cast<uint8_t>(sjis[0]) << 8 | static_cast<uint8_t>(sjis[1]))
                                    : static_cast<uint8_t>(sjis[0]);
        key.Width = key.Height = c.size;
        key.Factor = c.factor;
        const TGlyph g = table.Cache().Fetch(key);
        ASSERT_NE(g.Coverage, nullptr);
        const uint64_t h = Fnv1a(g.Coverage, static_cast<size_t>(g.Width) * g.Height);
        EXPECT_EQ(h, c.hash) << c.utf8 << " " << c.size << " x" << c.factor << ": 0x" << std::hex << h;
    }
}

TEST_F(RealGlyphs, JapaneseLineInAPicture) {
    std::array<TFontSetting, kSettingFonts> settings;
    settings[0].AA = 1;  // factor 2
    table.ApplyFontSettings(settings, Sjis("ＭＳ ゴシック"));
    TARGB8888 img;
    img.UseFonts(&table);
    img.SetSize(400, 40);
    const std::string line = Sjis("今日はAB、「高い」。");
    img.DrawText(4, 4, false, 0, 0xFFFFFFFF, 32, 32, line);
    // Full-width characters advance by the cell, the half-width letters by
    // half of it (IPA Gothic's advances at 64 pixels: 64 and 32).
    EXPECT_EQ(img.MeasureText(Sjis("今"), 32, false, 0, 32).W, 32);
    EXPECT_EQ(img.MeasureText("A", 32, false, 0, 32).W, 16);
    EXPECT_EQ(img.MeasureText("A", 32, false, 0, 32).H, 32);
    // Factor 2 gives the five levels 0, 63, 127, 191, 255 in the alpha of
    // white text on a transparent picture (alpha = 255 x v >> 8).
    std::set<uint32_t> alphas;
    int32_t lastInk = 0;
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x)
            if (uint32_t a = img.ScanLine(y)[x] >> 24) {
                alphas.insert(a);
                lastInk = std::max(lastInk, x);
            }
    EXPECT_EQ(alphas, (std::set<uint32_t>{62, 126, 190, 254}));
    // 9 full-width and 2 half-width characters: the pen ends at 4 + 320;
    // the last ink is that of "。", which sits in the left half of its cell.
    EXPECT_LT(lastInk, 4 + 8 * 32 + 2 * 16 + 16);
    EXPECT_GT(lastInk, 4 + 8 * 32 + 2 * 16);
}

}  // namespace
}  // namespace vek
