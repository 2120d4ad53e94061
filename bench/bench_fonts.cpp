// Text drawing: a cached 32 x 32 glyph blended with one layer and with six
// (style 6: shadow, four outline layers, text), onto an opaque and onto a
// transparent picture, against pixman's OVER of a solid colour through an
// a8 mask of the same size; glyph cache misses at factors 1, 2, 4 and 16
// against FreeType rendering the same glyph at the same (supersampled)
// pixel size; and MeasureChar from the advance table.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

#include "base/ShiftJis.h"
#include "platform/GlyphRasterizer.h"
#include "text/ARGB8888Font.h"

#ifdef VEK_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

using namespace vek;

struct Fonts {
    std::unique_ptr<IGlyphRasterizer> glyphs = CreateFreeTypeRasterizer();
    TFontTable table{glyphs.get()};
    int32_t face = table.Faces().Resolve(Sjis("ＭＳ ゴシック"));
};

Fonts& TheFonts() {
    static Fonts f;
    return f;
}

const std::string& Aa() {
    static const std::string s = Utf8ToSjis("あ");
    return s;
}

void BM_DrawCachedGlyph(benchmark::State& state) {
    Fonts& f = TheFonts();
    TSystemFont font(&f.table.Faces(), &f.table.Cache(), Sjis("ＭＳ ゴシック"),
                     state.range(0) == 1 ? StyleFromSettings(0, 0) : StyleFromSettings(6, 0x404040), 2);
    TARGB8888 target;
    target.SetSize(64, 64);
    target.Clear(0, 0, 64, 64, 0xFF203040);  // opaque: the full blend
    font.DrawChars(target, 8, 8, 0xFFFFFFFF, 32, 32, Aa());
    for (auto _ : state) {
        font.DrawChars(target, 8, 8, 0xFFFFFFFF, 32, 32, Aa());
        benchmark::DoNotOptimize(target.ScanLine(20)[20]);
    }
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_DrawCachedGlyph)->Arg(1)->Arg(6);

// The same onto a transparent picture (a text layer before anything is
// drawn on it): every first layer takes the colour instead of mixing. The
// clear of the 40 x 40 pixels under the glyph is part of each iteration.
void BM_DrawCachedGlyphOnClear(benchmark::State& state) {
    Fonts& f = TheFonts();
    TSystemFont font(&f.table.Faces(), &f.table.Cache(), Sjis("ＭＳ ゴシック"),
                     state.range(0) == 1 ? StyleFromSettings(0, 0) : StyleFromSettings(6, 0x404040), 2);
    TARGB8888 target;
    target.SetSize(64, 64);
    target.Clear(0, 0, 64, 64, 0);
    font.DrawChars(target, 8, 8, 0xFFFFFFFF, 32, 32, Aa());
    for (auto _ : state) {
        target.Clear(4, 4, 44, 44, 0);
        font.DrawChars(target, 8, 8, 0xFFFFFFFF, 32, 32, Aa());
        benchmark::DoNotOptimize(target.ScanLine(20)[20]);
    }
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_DrawCachedGlyphOnClear)->Arg(1)->Arg(6);

#ifdef VEK_HAVE_PIXMAN
void BM_PixmanA8MaskOver(benchmark::State& state) {
    Fonts& f = TheFonts();
    TGlyphKey key;
    key.Face = "bench";
    key.FaceIndex = f.face;
    key.Code = 0x82A0;
    key.Width = key.Height = 32;
    key.Factor = 2;
    const TGlyph g = f.table.Cache().Fetch(key);
    std::vector<uint8_t> mask(32 * 32);
    if (g.Coverage) std::copy(g.Coverage, g.Coverage + 32 * 32, mask.begin());
    std::vector<uint32_t> dst(64 * 64, 0xFF203040);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8, 32, 32, reinterpret_cast<uint32_t*>(mask.data()), 32);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, dst.data(), 64 * 4);
    pixman_color_t white{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    pixman_image_t* s = pixman_image_create_solid_fill(&white);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 8, 8, 32, 32);
        benchmark::DoNotOptimize(dst[20 * 64 + 20]);
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    pixman_image_unref(m);
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_PixmanA8MaskOver);
#endif

// A miss: each iteration asks for a glyph the cache does not hold (512
// face names in turn, each resolving to the same face, so the work is the
// same and 256 entries never hit).
void BM_GlyphCacheMiss(benchmark::State& state) {
    Fonts& f = TheFonts();
    const int32_t factor = static_cast<int32_t>(state.range(0));
    TGlyphKey key;
    key.Face = "bench";
    key.FaceIndex = f.face;
    key.Code = 0x8D82;  // 高
    key.Height = 32;
    key.Factor = factor;
    key.Width = 32;
    std::vector<std::string> names;
    for (int i = 0; i < 512; ++i) names.push_back("bench" + std::to_string(i));
    size_t n = 0;
    for (auto _ : state) {
        key.Face = names[n++ % names.size()];
        benchmark::DoNotOptimize(f.table.Cache().Fetch(key).Coverage);
    }
}
BENCHMARK(BM_GlyphCacheMiss)->Arg(1)->Arg(2)->Arg(4)->Arg(16);

// The reference: FreeType loading and rendering the same glyph at 32 x F
// pixels (anti-aliased, its default renderer).
void BM_FreeTypeRender(benchmark::State& state) {
    Fonts& f = TheFonts();
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    if (f.face < 0 ||
        FT_New_Face(lib, f.glyphs->Faces()[f.face].File.c_str(), f.glyphs->Faces()[f.face].Index, &face)) {
        state.SkipWithError("no face");
        FT_Done_FreeType(lib);
        return;
    }
    const int32_t px = 32 * static_cast<int32_t>(state.range(0));
    FT_Set_Pixel_Sizes(face, px, px);
    const FT_UInt gid = FT_Get_Char_Index(face, 0x9AD8);
    for (auto _ : state) {
        FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeTypeRender)->Arg(1)->Arg(2)->Arg(4)->Arg(16);

void BM_MeasureChar(benchmark::State& state) {
    Fonts& f = TheFonts();
    TSystemFont font(&f.table.Faces(), &f.table.Cache(), Sjis("ＭＳ ゴシック"), TFontStyle::Default(), 2);
    font.MeasureChar(Aa(), 32, 32);
    for (auto _ : state) benchmark::DoNotOptimize(font.MeasureChar(Aa(), 32, 32));
}
BENCHMARK(BM_MeasureChar);

}  // namespace
