// System font measuring and layered drawing.
#include "text/SystemFont.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ShiftJis.h"
#include "text/FontFaces.h"
#include "text/GlyphLayers.h"
#include "text/SystemFontCache.h"

namespace vek {
namespace {

uint32_t CodeAt(std::string_view text, size_t i, size_t next) {
    const auto b = static_cast<uint8_t>(text[i]);
    return next - i == 2 ? (uint32_t{b} << 8 | static_cast<uint8_t>(text[i + 1])) : b;
}

int32_t ClampInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

uint32_t LayerColor(uint32_t layer, uint32_t text, uint8_t flags) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) out |= (((layer >> s) & 0xFF) * ((text >> s) & 0xFF) / 255) << s;
    if (flags & 1) out = (out & 0xFF000000u) | (layer & 0x00FFFFFFu);
    return out;
}

namespace {

// One pixel of the coverage blend (the reference for the wide loop below).
inline uint32_t BlendPixel(uint32_t d, uint32_t v, uint32_t fresh, int32_t cr, int32_t cg, int32_t cb, int32_t ca) {
    if ((d >> 24) == 0) return fresh | static_cast<uint32_t>(ca * static_cast<int32_t>(v) >> 8) << 24;
    // Each channel: D + ((C - D) x (v >> 1) >> 7), arithmetic shift; the
    // result always lies between D and C.
    const int32_t k = static_cast<int32_t>(v >> 1);
    const int32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = static_cast<int32_t>(d >> 24);
    const uint32_t r = static_cast<uint32_t>(dr + ((cr - dr) * k >> 7));
    const uint32_t g = static_cast<uint32_t>(dg + ((cg - dg) * k >> 7));
    const uint32_t b = static_cast<uint32_t>(db + ((cb - db) * k >> 7));
    const uint32_t a = static_cast<uint32_t>(da + ((ca - da) * k >> 7));
    return a << 24 | r << 16 | g << 8 | b;
}

#if defined(__SSE2__)
// Four pixels at a time in 16-bit lanes: unpack, subtract, multiply,
// arithmetic shift, add, saturating pack. Every product fits 16 bits
// (255 x 127 signed; 255 x 255 unsigned for the fresh alpha).
void BlendRow(uint32_t* dst, const uint8_t* src, int32_t n, uint32_t fresh, uint32_t color) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(color)), zero);
    const __m128i freshRgb = _mm_set1_epi32(static_cast<int32_t>(fresh));
    const __m128i caLanes = _mm_set1_epi32(static_cast<int32_t>(color >> 24));
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t cov;
        std::memcpy(&cov, src + i, 4);
        if (cov == 0) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Coverage per pixel in each 32-bit lane, then k = v >> 1 in every
        // 16-bit lane of that pixel.
        const __m128i v32 =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(cov)), zero), zero);
        const __m128i k32 = _mm_srli_epi32(v32, 1);
        const __m128i k16 = _mm_or_si128(k32, _mm_slli_epi32(k32, 16));
        const __m128i kLo = _mm_unpacklo_epi32(k16, k16), kHi = _mm_unpackhi_epi32(k16, k16);
        const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
        const __m128i mLo = _mm_add_epi16(dLo, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c16, dLo), kLo), 7));
        const __m128i mHi = _mm_add_epi16(dHi, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c16, dHi), kHi), 7));
        const __m128i mixed = _mm_packus_epi16(mLo, mHi);
        // Transparent destination: the colour's RGB and alpha = ca x v >> 8.
        const __m128i freshAlpha = _mm_slli_epi32(_mm_srli_epi32(_mm_mullo_epi16(caLanes, v32), 8), 24);
        const __m128i made = _mm_or_si128(freshRgb, freshAlpha);
        const __m128i transparent = _mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), zero);
        const __m128i blended = _mm_or_si128(_mm_and_si128(transparent, made), _mm_andnot_si128(transparent, mixed));
        const __m128i uncovered = _mm_cmpeq_epi32(v32, zero);
        const __m128i out = _mm_or_si128(_mm_and_si128(uncovered, d), _mm_andnot_si128(uncovered, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    const int32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF,
                  ca = static_cast<int32_t>(color >> 24);
    for (; i < n; ++i)
        if (src[i]) dst[i] = BlendPixel(dst[i], src[i], fresh, cr, cg, cb, ca);
}
#else
void BlendRow(uint32_t* dst, const uint8_t* src, int32_t n, uint32_t fresh, uint32_t color) {
    const int32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF,
                  ca = static_cast<int32_t>(color >> 24);
    for (int32_t i = 0; i < n; ++i)
        if (src[i]) dst[i] = BlendPixel(dst[i], src[i], fresh, cr, cg, cb, ca);
}
#endif

}  // namespace

void BlendCoverage(TARGB8888& target, int32_t x, int32_t y, const uint8_t* coverage, int32_t w, int32_t h,
                   uint32_t color) {
    if (!coverage || !target.Bitmap()) return;
    // Clip once; the source shrinks with the destination.
    int64_t x1 = x, y1 = y, x2 = int64_t{x} + w, y2 = int64_t{y} + h;
    const int64_t sx = std::max<int64_t>(0, -x1), sy = std::max<int64_t>(0, -y1);
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, target.Width());
    y2 = std::min<int64_t>(y2, target.Height());
    if (x1 >= x2 || y1 >= y2) return;
    const int32_t cw = static_cast<int32_t>(x2 - x1);
    // A transparent destination takes the colour's RGB x 255 >> 8 and an
    // alpha from the coverage alone.
    const uint32_t fresh =
        ((color >> 16 & 0xFF) * 255 >> 8) << 16 | ((color >> 8 & 0xFF) * 255 >> 8) << 8 | ((color & 0xFF) * 255 >> 8);
    for (int64_t row = y1; row < y2; ++row) {
        BlendRow(target.ScanLine(static_cast<int32_t>(row)) + x1, coverage + (sy + row - y1) * w + sx, cw, fresh,
                 color);
    }
}

TSystemFont::TSystemFont(TFontFaces* faces, TSystemFontCache* cache, std::string_view face, const TFontStyle& style,
                         int32_t factor)
    : faces_(faces), cache_(cache), style_(style), factor_(std::clamp(factor, 1, 16)) {
    if (!face.empty() && face.front() == '@') face.remove_prefix(1);
    face_ = std::string(face);
}

int32_t TSystemFont::FaceIndex() const {
    if (faceIndex_ == -2) faceIndex_ = faces_ ? faces_->Resolve(face_) : -1;
    return faceIndex_;
}

TTextSize TSystemFont::MeasureChar(std::string_view text, int32_t width, int32_t height) const {
    if (text.empty()) return {};
    int64_t sum = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        sum += faces_ ? faces_->Advance64(FaceIndex(), CodeAt(text, i, next)) : 0;
        i = next;
    }
    return {ClampInt(sum * width / 64), ClampInt(int64_t{64} * height / 64)};
}

void TSystemFont::DrawChars(TARGB8888& target, int32_t x, int32_t y, uint32_t color, int32_t width, int32_t height,
                            std::string_view text) const {
    if (!cache_ || !target.Bitmap() || width <= 0 || height <= 0) return;
    // The layers that show (a layer whose colour has alpha 0 is skipped).
    // When they share one weight, as every style from the settings does,
    // they share one cached glyph and a character's layers are drawn
    // together; otherwise each layer fetches its glyph and is drawn before
    // the next fetch, which may replace a cached glyph.
    TGlyphLayer layers[kFontLayers];
    int32_t index[kFontLayers];
    int32_t count = 0;
    bool oneWeight = true;
    for (int32_t layer = 0; layer < kFontLayers; ++layer) {
        if ((style_.Color[layer] >> 24) == 0) continue;  // an unused layer: its alpha stays 0
        const uint32_t c = LayerColor(style_.Color[layer], color, style_.Flags[layer]);
        if ((c >> 24) == 0) continue;
        if (count > 0 && style_.Weight[layer] != style_.Weight[index[0]]) oneWeight = false;
        index[count] = layer;
        layers[count++].Color = c;
    }
    if (count == 0) return;
    TGlyphKey key;
    key.Face = face_;
    key.Width = width;
    key.Height = height;
    key.Factor = factor_;
    // Every character is drawn at (x, y): each layer's place is fixed.
    for (int32_t l = 0; l < count; ++l) {
        layers[l].X =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + style_.XOff[index[l]], INT32_MIN, INT32_MAX));
        layers[l].Y =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + style_.YOff[index[l]], INT32_MIN, INT32_MAX));
    }
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        key.Code = CodeAt(text, i, next);
        i = next;
        if (key.Code == 0x20 || key.Code == 0x8140) continue;
        key.FaceIndex = FaceIndex();  // resolved only once something draws
        if (oneWeight) {
            key.Weight = style_.Weight[index[0]] * 100;
            const TGlyph g = cache_->Fetch(key, count > 1);
            if (!g.Coverage) continue;
            for (int32_t l = 0; l < count; ++l) layers[l].Glyph = &g;
            DrawGlyphLayers(target, layers, count);
            continue;
        }
        for (int32_t l = 0; l < count; ++l) {
            key.Weight = style_.Weight[index[l]] * 100;
            const TGlyph g = cache_->Fetch(key);
            if (!g.Coverage) continue;
            BlendCoverage(target, layers[l].X, layers[l].Y, g.Coverage, g.Width, g.Height, layers[l].Color);
        }
    }
}

// The same walk over characters and layers as DrawChars, keeping the boxes
// instead of blending: the glyphs are in the cache by then.
bool TSystemFont::InkBox(const TARGB8888& target, int32_t x, int32_t y, uint32_t color, int32_t width,
                         int32_t height, std::string_view text, TPictureArea& box) const {
    box = {};
    if (!cache_ || !target.Bitmap() || width <= 0 || height <= 0) return true;
    const auto place = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        const uint32_t code = CodeAt(text, i, next);
        i = next;
        if (code == 0x20 || code == 0x8140) continue;
        for (int layer = 0; layer < kFontLayers; ++layer) {
            const uint32_t c = LayerColor(style_.Color[layer], color, style_.Flags[layer]);
            if ((c >> 24) == 0) continue;
            TGlyphKey key;
            key.Face = face_;
            key.FaceIndex = FaceIndex();
            key.Code = code;
            key.Width = width;
            key.Height = height;
            key.Factor = factor_;
            key.Weight = style_.Weight[layer] * 100;
            const TGlyph g = cache_->Fetch(key);
            if (!g.Coverage) continue;
            const int32_t gx = place(int64_t{x} + style_.XOff[layer]), gy = place(int64_t{y} + style_.YOff[layer]);
            box.Add({gx, gy, place(int64_t{gx} + g.Width), place(int64_t{gy} + g.Height)});
        }
    }
    return true;
}

}  // namespace vek
