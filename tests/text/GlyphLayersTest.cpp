// Layered glyph drawing against the plain drawing: each shown layer blended
// over the whole target before the next (BlendCoverage), compared pixel for
// pixel at every kernel level the processor has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeGlyphs.h"
#include "graphics/ARGB8888Kernels.h"
#include "text/ARGB8888Font.h"
#include "text/GlyphLayers.h"

namespace vek {
namespace {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Glyphs with every coverage level once supersampled: speckles, a solid
// block, empty rows at the top and bottom and an empty column band, so the
// rows' inked spans differ and some eight-pixel groups are empty.
struct SpeckledGlyphs : test::FakeGlyphs {
    void Render(int32_t, char32_t c, const TGlyphRequest& r, uint8_t* mask) override {
        ++renders;
        last = r;
        for (int32_t y = r.Height / 6; y < r.Height - r.Height / 8; ++y)
            for (int32_t x = 0; x < r.Width; ++x) {
                if (x > r.Width / 3 && x < r.Width / 2) continue;
                const bool solid = x > r.Width / 2 && y > r.Height / 3 && y < r.Height * 2 / 3;
                if (solid || Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c) % 3 != 0)
                    mask[y * r.Width + x] = 255;
            }
    }
};

enum class Fill { Opaque, Translucent, Clear, Mixed };

void Paint(TARGB8888& img, Fill fill) {
    static constexpr uint32_t kAlphas[] = {0u, 0x01000000u, 0x80000000u, 0xFF000000u};
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) {
            const uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 7);
            uint32_t p = 0;
            switch (fill) {
                case Fill::Opaque: p = 0xFF000000u | (h & 0xFFFFFF); break;
                case Fill::Translucent: p = 0x60000000u | (h & 0xFFFFFF); break;
                case Fill::Clear: p = 0; break;
                // Transparent, barely visible, translucent and opaque pixels
                // side by side, some transparent ones with colour left in them.
                case Fill::Mixed: p = kAlphas[h >> 30] | (h & 0xFFFFFF); break;
            }
            img.ScanLine(y)[x] = p;
        }
}

// The plain drawing: every character's shown layers one after another.
void DrawPlain(TARGB8888& img, TSystemFontCache& cache, const TSystemFont& font, int32_t x, int32_t y, uint32_t color,
               int32_t w, int32_t h, std::string_view text) {
    for (char code : text)
        for (int layer = 0; layer < kFontLayers; ++layer) {
            const TFontStyle& s = font.Style();
            const uint32_t c = LayerColor(s.Color[layer], color, s.Flags[layer]);
            if ((c >> 24) == 0) continue;
            TGlyphKey key;
            key.Face = font.Face();
            key.FaceIndex = font.FaceIndex();
            key.Code = static_cast<uint8_t>(code);
            key.Width = w;
            key.Height = h;
            key.Factor = font.Factor();
            key.Weight = s.Weight[layer] * 100;
            const TGlyph g = cache.Fetch(key);
            BlendCoverage(img, x + s.XOff[layer], y + s.YOff[layer], g.Coverage, g.Width, g.Height, c);
        }
}

// Pixels that differ, with the first one described.
std::string Differences(const TARGB8888& got, const TARGB8888& want) {
    int32_t n = 0;
    std::string first;
    for (int32_t y = 0; y < want.Height(); ++y)
        for (int32_t x = 0; x < want.Width(); ++x)
            if (got.ScanLine(y)[x] != want.ScanLine(y)[x] && n++ == 0) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " first at (%d, %d): %08X, want %08X", x, y, got.ScanLine(y)[x],
                              want.ScanLine(y)[x]);
                first = buf;
            }
    return n ? std::to_string(n) + " pixels differ;" + first : "";
}

std::vector<TKernelLevel> Levels() {
    std::vector<TKernelLevel> out;
    for (TKernelLevel level : {TKernelLevel::Scalar, TKernelLevel::Sse2, TKernelLevel::Avx2})
        if (static_cast<int>(level) <= static_cast<int>(BestKernelLevel())) out.push_back(level);
    return out;
}

struct GlyphLayersTest : ::testing::Test {
    SpeckledGlyphs glyphs;
    TFontFaces faces{&glyphs};
    TSystemFontCache cache{&faces};
    ~GlyphLayersTest() override { SetKernelLevel(BestKernelLevel()); }
};

TEST_F(GlyphLayersTest, StylesColoursClipsAndSizesMatchThePlainDrawing) {
    // Weights 0 and 2 on different layers: each layer fetches its own glyph.
    TFontStyle mixedWeights = StyleFromSettings(6, 0x2040C0);
    mixedWeights.Weight[0] = 2;
    // Offsets further apart than the padded glyphs reach.
    TFontStyle farApart = StyleFromSettings(2, 0x2040C0);
    farApart.XOff[0] = kGlyphPad + 1;
    farApart.YOff[0] = -kGlyphPad - 1;
    // Translucent layers, a layer tinted by the text colour, and the
    // furthest offsets that stay one pass.
    TFontStyle translucent = StyleFromSettings(4, 0x80FF10);
    translucent.Color[3] = 0x40FFFFFF;
    translucent.Flags[3] = 0;
    translucent.Color[7] = 0xC0102030;
    translucent.XOff[7] = -kGlyphPad / 2;
    translucent.YOff[7] = kGlyphPad / 2;
    translucent.Color[1] = 0xFF00FFFF;
    translucent.XOff[1] = kGlyphPad / 2;
    translucent.YOff[1] = -kGlyphPad / 2;
    const std::vector<std::pair<const char*, TFontStyle>> styles = {
        {"plain", StyleFromSettings(0, 0)},
        {"shadow", StyleFromSettings(2, 0x2040C0)},
        {"outline and shadow", StyleFromSettings(6, 0x2040C0)},
        {"bold, 2-pixel outline and shadow", StyleFromSettings(11, 0x000000)},
        {"mixed weights", mixedWeights},
        {"far apart", farApart},
        {"translucent layers", translucent},
    };
    struct Size {
        int32_t w, h, factor;
    };
    // The last is too wide to keep a padded copy: layer by layer.
    const Size sizes[] = {{32, 32, 2}, {7, 5, 1}, {33, 19, 4}, {61, 40, 3}, {kMaxLayeredSide + 1, 12, 1}};
    const uint32_t colors[] = {0xFFFFFFFF, 0x80FF8000, 0x02FFFFFF};
    const Fill fills[] = {Fill::Opaque, Fill::Translucent, Fill::Clear, Fill::Mixed};
    const int32_t W = 70, H = 50;
    // Inside, over the left and top edges, over the right and bottom
    // edges, and wholly outside.
    const std::pair<int32_t, int32_t> places[] = {{5, 6}, {-9, -4}, {W - 20, H - 9}, {W + 3, 2}};
    for (const auto& [name, style] : styles) {
        for (const Size& size : sizes) {
            TSystemFont sized(&faces, &cache, "IPAGothic", style, size.factor);
            for (uint32_t color : colors)
                for (Fill fill : fills)
                    for (auto [x, y] : places) {
                        TARGB8888 want;
                        want.SetSize(W, H);
                        Paint(want, fill);
                        DrawPlain(want, cache, sized, x, y, color, size.w, size.h, "AB");
                        for (TKernelLevel level : Levels()) {
                            SetKernelLevel(level);
                            TARGB8888 got;
                            got.SetSize(W, H);
                            Paint(got, fill);
                            sized.DrawChars(got, x, y, color, size.w, size.h, "AB");
                            EXPECT_EQ(Differences(got, want), "")
                                << name << ", " << size.w << "x" << size.h << "/" << size.factor << ", colour "
                                << std::hex << color << std::dec << ", fill " << static_cast<int>(fill) << ", at (" << x
                                << ", " << y << "), level " << static_cast<int>(level);
                        }
                        SetKernelLevel(BestKernelLevel());
                    }
        }
    }
}

TEST_F(GlyphLayersTest, LayersOfDifferentGlyphsAtThePadsEdge) {
    // Two glyphs of different sizes drawn as layers of one character: the
    // second reaches exactly kGlyphPad past the first on each side (one
    // pass), then one pixel further (layer by layer). A 1-pixel-wide glyph
    // makes the eight-column reads run furthest into the margin.
    struct Case {
        int32_t w1, h1, w2, h2, dx, dy;
    };
    for (const Case& c : {Case{16, 16, 16, 16, kGlyphPad, kGlyphPad}, Case{16, 16, 16, 16, -kGlyphPad, -kGlyphPad},
                          Case{1, 3, 9, 9, kGlyphPad, 0}, Case{9, 9, 1, 1, -kGlyphPad, kGlyphPad},
                          Case{16, 16, 16, 16, kGlyphPad + 1, 0}, Case{5, 5, 24, 2, 0, -kGlyphPad - 1}}) {
        TGlyphKey k1, k2;
        k1.Face = k2.Face = "f";
        k1.FaceIndex = k2.FaceIndex = 0;
        k1.Code = 'A';
        k2.Code = 'B';
        k1.Factor = k2.Factor = 2;
        k1.Width = c.w1;
        k1.Height = c.h1;
        k2.Width = c.w2;
        k2.Height = c.h2;
        const TGlyph g1 = cache.Fetch(k1, true), g2 = cache.Fetch(k2, true);
        ASSERT_TRUE(g1.Padded && g2.Padded);
        const TGlyphLayer layers[] = {{&g2, 12 + c.dx, 10 + c.dy, 0x90FF0000},
                                      {&g1, 12, 10, 0xFF00FF00},
                                      {&g2, 12 + c.dx, 10 + c.dy, 0x300000FF}};
        for (Fill fill : {Fill::Opaque, Fill::Mixed}) {
            TARGB8888 want, got;
            want.SetSize(40, 33);
            got.SetSize(40, 33);
            Paint(want, fill);
            Paint(got, fill);
            for (const TGlyphLayer& l : layers)
                BlendCoverage(want, l.X, l.Y, l.Glyph->Coverage, l.Glyph->Width, l.Glyph->Height, l.Color);
            DrawGlyphLayers(got, layers, 3);
            EXPECT_EQ(Differences(got, want), "")
                << c.w1 << "x" << c.h1 << " and " << c.w2 << "x" << c.h2 << " at (" << c.dx << ", " << c.dy << ")";
        }
    }
    // A cell past kMaxLayeredSide keeps no padded copy (its layers are
    // blended one after another).
    TGlyphKey wide;
    wide.Face = "f";
    wide.FaceIndex = 0;
    wide.Code = 'A';
    wide.Factor = 1;
    wide.Width = kMaxLayeredSide + 1;
    wide.Height = 4;
    EXPECT_EQ(cache.Fetch(wide, true).Padded, nullptr);
}

}  // namespace
}  // namespace vek
