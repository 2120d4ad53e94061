// System fonts with the fake rasteriser: the glyph cache, supersampling,
// measuring and the exact pixels of the layer blend.
#include <gtest/gtest.h>

#include <string>

#include "FakeGlyphs.h"
#include "base/ShiftJis.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

std::vector<uint8_t> Coverage(const TGlyph& g) {
    return g.Coverage ? std::vector<uint8_t>(g.Coverage, g.Coverage + g.Width * g.Height) : std::vector<uint8_t>{};
}

TGlyphKey Key(std::string_view face, uint32_t code, int32_t w, int32_t h, int32_t factor, int32_t faceIndex = 0) {
    TGlyphKey k;
    k.Face = face;
    k.FaceIndex = faceIndex;
    k.Code = code;
    k.Width = w;
    k.Height = h;
    k.Factor = factor;
    return k;
}

struct SystemFontTest : ::testing::Test {
    test::FakeGlyphs glyphs;
    TFontFaces faces{&glyphs};
    TSystemFontCache cache{&faces};
};

TEST_F(SystemFontTest, SupersamplingGivesFactorSquaredPlusOneLevels) {
    // 'T' fills x + y < 2 * 4 of the 8 x 8 canvas: 2 x 2 blocks are full,
    // three quarters (191) or empty.
    TGlyph g = cache.Fetch(Key("f", 'T', 4, 4, 2));
    EXPECT_EQ(glyphs.last.Width, 8);
    EXPECT_EQ(glyphs.last.EmHeight, 8);
    EXPECT_EQ(Coverage(g), (std::vector<uint8_t>{255, 255, 255, 191, 255, 255, 191, 0, 255, 191, 0, 0, 191, 0, 0, 0}));
    EXPECT_EQ(g.Advance.W, 2);  // (8 / 2) / 2
    EXPECT_EQ(g.Advance.H, 4);
    // Factor 4: a block with 10 of 16 pixels set is 2550 >> 4 = 159.
    g = cache.Fetch(Key("f", 'T', 4, 4, 4));
    EXPECT_EQ(Coverage(g)[3], 159);
    EXPECT_EQ(Coverage(g)[2], 255);
    // Factor 3 divides by 9: 6 of 9 pixels set is 1530 / 9 = 170.
    g = cache.Fetch(Key("f", 'T', 2, 2, 3));
    EXPECT_EQ(Coverage(g), (std::vector<uint8_t>{255, 170, 170, 0}));
    // Factor 1: a hard edge.
    g = cache.Fetch(Key("f", 'A', 4, 2, 1));
    EXPECT_EQ(Coverage(g), (std::vector<uint8_t>{255, 255, 0, 0, 255, 255, 0, 0}));
}

TEST_F(SystemFontTest, AbsurdCellSizesDrawNothingOrLowerTheFactor) {
    struct Case {
        int32_t w, h, factor;
        int32_t canvas;  // side of the supersampled canvas; 0: nothing rendered
    };
    for (const Case& c :
         {Case{0, 16, 2, 0}, Case{-5, 16, 2, 0}, Case{16, -1, 2, 0}, Case{2049, 8, 1, 0}, Case{1000, 1000, 16, 2000},
          Case{2048, 1, 16, 2048}, Case{200, 100, 16, 2000}, Case{0x7FFFFFFF, 0x7FFFFFFF, 16, 0}}) {
        glyphs.renders = 0;
        const TGlyph g = cache.Fetch(Key("f", 'A', c.w, c.h, c.factor));
        if (c.canvas == 0) {
            EXPECT_EQ(glyphs.renders, 0) << c.w << "x" << c.h;
            EXPECT_EQ(g.Coverage, nullptr);
        } else {
            EXPECT_EQ(std::max(glyphs.last.Width, glyphs.last.Height), c.canvas) << c.w << "x" << c.h;
            EXPECT_EQ(g.Width, c.w);
        }
    }
}

TEST_F(SystemFontTest, CacheRingRoundRobinAndFullFaceNames) {
    cache.Fetch(Key("f", 'A', 8, 8, 2));
    EXPECT_EQ(glyphs.renders, 1);
    cache.Fetch(Key("f", 'A', 8, 8, 2));
    EXPECT_EQ(glyphs.renders, 1);
    EXPECT_EQ(cache.RecentHits(), 1u);
    // Every part of the key counts, the whole face name included: two names
    // sharing their first 30 bytes are different faces.
    const std::string longA(40, 'x'), longB = std::string(39, 'x') + "y";
    cache.Fetch(Key(longA, 'A', 8, 8, 2));
    cache.Fetch(Key(longB, 'A', 8, 8, 2));
    cache.Fetch(Key("f", 'A', 8, 8, 2, 1));
    cache.Fetch(Key("f", 'A', 8, 9, 2));
    cache.Fetch(Key("f", 'A', 8, 8, 4));
    TGlyphKey heavy = Key("f", 'A', 8, 8, 2);
    heavy.Weight = 300;
    cache.Fetch(heavy);
    EXPECT_EQ(glyphs.renders, 7);
    EXPECT_EQ(glyphs.last.Weight, 700);
    // Slots fill in order; the 257th distinct glyph replaces slot 0.
    for (uint32_t code = 0x100; cache.NextSlot() != 0; ++code) cache.Fetch(Key("f", code, 8, 8, 2));
    EXPECT_EQ(cache.SlotOf(Key("f", 'A', 8, 8, 2)), 0);
    cache.Fetch(Key("f", 0x8140 + 1, 8, 8, 2));
    EXPECT_EQ(cache.SlotOf(Key("f", 'A', 8, 8, 2)), -1);
    EXPECT_EQ(cache.SlotOf(Key("f", 0x8141, 8, 8, 2)), 0);
    // A hit found by the full scan joins the recent ring.
    const uint32_t before = cache.RecentHits();
    cache.Fetch(Key(longA, 'A', 8, 8, 2));
    cache.Fetch(Key(longA, 'A', 8, 8, 2));
    EXPECT_EQ(cache.RecentHits(), before + 1);
}

TEST_F(SystemFontTest, MeasureScalesTheSixtyFourPixelAdvances) {
    TSystemFont font(&faces, &cache, "@IPAGothic", TFontStyle::Default(), 2);
    EXPECT_EQ(font.Face(), "IPAGothic");
    EXPECT_EQ(font.MeasureChar("A", 32, 32).W, 16);
    EXPECT_EQ(font.MeasureChar("A", 32, 32).H, 32);
    EXPECT_EQ(font.MeasureChar("\x82\xA0", 30, 20).W, 30);
    EXPECT_EQ(font.MeasureChar("\x82\xA0"
                               "A",
                               30, 20)
                  .W,
              45);                                // the whole string: (64 + 32) x 30 / 64
    EXPECT_EQ(font.MeasureChar("A", 5, 7).W, 2);  // 32 x 5 / 64, truncated
    EXPECT_EQ(font.MeasureChar("", 32, 32).W, 0);
    EXPECT_EQ(glyphs.renders, 0);  // measuring never rasterises
}

TEST_F(SystemFontTest, LayerBlendExactPixels) {
    TARGB8888 img;
    img.SetSize(4, 2);
    img.Clear(0, 1, 4, 2, 0xFF0000FF);
    TSystemFont font(&faces, &cache, "IPAGothic", TFontStyle::Default(), 1);
    // 'A' covers the left half of a 4 x 4 cell; the cell hangs off the
    // bottom of the picture and is clipped.
    font.DrawChars(img, 0, 0, 0x80FF8000, 4, 4, "A");
    // Transparent pixel: RGB x 255 >> 8, alpha 128 x 255 >> 8.
    EXPECT_EQ(img.ScanLine(0)[0], 0x7FFE7F00u);
    EXPECT_EQ(img.ScanLine(0)[2], 0u);
    // Opaque pixel: D + ((C - D) x 127 >> 7) per channel, alpha included.
    EXPECT_EQ(img.ScanLine(1)[1], 0x80FD7F01u);
    EXPECT_EQ(img.ScanLine(1)[2], 0xFF0000FFu);
    // Space and the full-width space draw nothing; off-picture draws are clipped.
    TARGB8888 empty;
    empty.SetSize(4, 4);
    font.DrawChars(empty, 0, 0, 0xFFFFFFFF, 4, 4, " \x81\x40");
    EXPECT_EQ(empty.ScanLine(0)[0], 0u);
    font.DrawChars(empty, 0, 0, 0xFFFFFFFF, 4, 4, "A");
    font.DrawChars(empty, 2, -3, 0xFF0000FF, 4, 4, "A");  // only its last row shows
    font.DrawChars(empty, 100, 0, 0xFFFFFFFF, 4, 4, "A");
    EXPECT_EQ(empty.ScanLine(0)[0], 0xFEFEFEFEu);
    EXPECT_EQ(empty.ScanLine(3)[1], 0xFEFEFEFEu);
    EXPECT_EQ(empty.ScanLine(0)[2], 0xFE0000FEu);
    EXPECT_EQ(empty.ScanLine(1)[2], 0u);
}

TEST_F(SystemFontTest, ShadowAndOutlineLayersInOrder) {
    TARGB8888 img;
    img.SetSize(12, 12);
    // Style 6: shadow and 1-pixel outline in green, white text.
    TSystemFont font(&faces, &cache, "IPAGothic", StyleFromSettings(6, 0x0000FF00), 1);
    font.DrawChars(img, 4, 4, 0xFFFFFFFF, 4, 4, "A");
    EXPECT_EQ(img.ScanLine(9)[7], 0x6500FE00u);  // shadow only: 0x66 x 255 >> 8
    EXPECT_EQ(img.ScanLine(4)[6], 0xFE00FE00u);  // outline only
    EXPECT_EQ(img.ScanLine(4)[4], 0xFEFDFEFDu);  // text over outline
    EXPECT_EQ(img.ScanLine(4)[8], 0u);
}

// The box a font reports for a character holds every pixel the character
// wrote, for every style's layers and offsets (the compositor redraws only
// that box of a typed character), and at the picture's edges.
TEST_F(SystemFontTest, InkBoxHoldsEveryPixelACharacterWrites) {
    TFontStyle far = StyleFromSettings(6, 0x0000FF00);
    far.XOff[0] = -9, far.YOff[0] = 7;  // a shadow far from its character
    const struct {
        const char* name;
        TFontStyle style;
        int32_t x, y;
    } cases[] = {
        {"plain", StyleFromSettings(0, 0), 10, 10},   {"bold and shadow", StyleFromSettings(3, static_cast<int32_t>(0xFF123456)), 10, 10},
        {"shadow, outline", StyleFromSettings(6, 0x0000FF00), 10, 10},
        {"wide outline", StyleFromSettings(12, 0x0000FF), 10, 10},
        {"far shadow", far, 12, 3},                  {"off the top left", StyleFromSettings(12, 0x0000FF), -3, -2},
        {"off the bottom right", StyleFromSettings(6, 0x0000FF00), 27, 26},
    };
    for (const auto& c : cases)
        for (const char* text : {"A", "T", "AT"}) {
            TSystemFont font(&faces, &cache, "IPAGothic", c.style, 2);
            TARGB8888 img;
            img.SetSize(32, 32);
            font.DrawChars(img, c.x, c.y, 0xFFFFFFFF, 8, 8, text);
            TPictureArea box;
            ASSERT_TRUE(font.InkBox(img, c.x, c.y, 0xFFFFFFFF, 8, 8, text, box));
            int written = 0;
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) {
                    if (img.ScanLine(y)[x] == 0) continue;
                    ++written;
                    ASSERT_TRUE(x >= box.X1 && x < box.X2 && y >= box.Y1 && y < box.Y2)
                        << c.name << " \"" << text << "\": (" << x << ", " << y << ") outside the box";
                }
            EXPECT_GT(written, 0) << c.name;
        }
}

TEST(FontStyle, SettingsToStyleRecord) {
    const TFontStyle plain = StyleFromSettings(0, 0);
    EXPECT_EQ(plain.Color[15], 0xFFFFFFFFu);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(plain.Color[i], 0u);
    // Bold and shadow; the colour's own top byte does not reach the alpha.
    const TFontStyle s = StyleFromSettings(3, static_cast<int32_t>(0xFF123456));
    EXPECT_EQ(s.Weight[15], 3);
    EXPECT_EQ(s.Color[0], 0x66123456u);
    EXPECT_EQ(s.Weight[0], 3);
    EXPECT_EQ(s.XOff[0], 2);
    EXPECT_EQ(s.YOff[0], 2);
    EXPECT_EQ(s.Flags[0], 1);
    // Style 12: only the 2-pixel outline of bit 3.
    const TFontStyle o = StyleFromSettings(12, 0x0000FF);
    EXPECT_EQ(o.Color[2], 0xFF0000FFu);
    EXPECT_EQ(o.XOff[2], -2);
    EXPECT_EQ(o.YOff[5], -2);
    EXPECT_EQ(o.XOff[9], 1);
    EXPECT_EQ(o.YOff[9], 1);
    EXPECT_EQ(o.Color[10], 0u);
    EXPECT_EQ(StyleFromSettings(4, 0).XOff[2], -1);
    for (auto [aa, factor] : {std::pair{0, 1}, {1, 2}, {2, 4}, {3, 2}, {-1, 2}})
        EXPECT_EQ(FactorFromSetting(aa), factor);
    // Layer colour: product / 255 per channel; flag 1 keeps the layer's RGB.
    EXPECT_EQ(LayerColor(0x66123456, 0x80FFFFFF, 1), 0x33123456u);
    EXPECT_EQ(LayerColor(0xFFFFFFFF, 0x80FF4000, 0), 0x80FF4000u);
    EXPECT_EQ(LayerColor(0x80808080, 0x80808080, 0), 0x40404040u);
}

TEST(FontFacesTest, FixedRulesNeverFuzzy) {
    test::FakeGlyphs glyphs;
    TFontFaces faces(&glyphs);
    EXPECT_EQ(faces.Resolve(Sjis("ＭＳ ゴシック")), 0);
    EXPECT_EQ(faces.Resolve("ms pgothic"), 1);
    EXPECT_EQ(faces.Resolve(Sjis("ＭＳ 明朝")), 0);  // no Mincho here: Gothic
    EXPECT_EQ(faces.Resolve("fake serif regular"), 2);
    EXPECT_EQ(faces.Resolve(Sjis("IPA Pゴシック")), 1);
    EXPECT_EQ(faces.Resolve("Fake"), 0);  // no prefix match: the fallback
    faces.SetDefaultFace("Fake Serif");
    EXPECT_EQ(faces.Resolve("Nothing Like It"), 2);
    EXPECT_EQ(faces.List(TFaceListKind::All),
              (std::vector<std::string>{Sjis("Fake Serif Regular"), Sjis("IPA Pゴシック"), Sjis("IPAゴシック")}));
    EXPECT_EQ(faces.List(TFaceListKind::Fixed), (std::vector<std::string>{Sjis("IPAゴシック")}));
    EXPECT_EQ(faces.List(TFaceListKind::Proportional).size(), 2u);
    TFontFaces none(nullptr);
    EXPECT_EQ(none.Resolve("x"), -1);
    EXPECT_EQ(none.Advance64(-1, 'A'), 0);
}

}  // namespace
}  // namespace vek
