// System font measuring and layered drawing.
#include "text/SystemFont.h"

#include <algorithm>
#include <limits>

#include "base/ShiftJis.h"
#include "text/FontFaces.h"
#include "text/SystemFontCache.h"

namespace vek {
namespace {

uint32_t CodeAt(std::string_view text, size_t i, size_t next) {
    const auto b = static_cast<uint8_t>(text[i]);
    return next - i == 2 ? (uint32_t{b} << 8 | static_cast<uint8_t>(text[i + 1])) : b;
}

int32_t ClampInt(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

}  // namespace

uint32_t LayerColor(uint32_t layer, uint32_t text, uint8_t flags) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) out |= (((layer >> s) & 0xFF) * ((text >> s) & 0xFF) / 255) << s;
    if (flags & 1) out = (out & 0xFF000000u) | (layer & 0x00FFFFFFu);
    return out;
}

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
    const int32_t cr = static_cast<int32_t>((color >> 16) & 0xFF), cg = static_cast<int32_t>((color >> 8) & 0xFF),
                  cb = static_cast<int32_t>(color & 0xFF), ca = static_cast<int32_t>(color >> 24);
    // A transparent destination takes the colour's RGB x 255 >> 8 and an
    // alpha from the coverage alone.
    const uint32_t fresh = static_cast<uint32_t>((cr * 255 >> 8) << 16 | (cg * 255 >> 8) << 8 | (cb * 255 >> 8));
    for (int64_t row = y1; row < y2; ++row) {
        if (InterlaceActive && (row & 1) != (InterlaceParity & 1)) continue;
        const uint8_t* src = coverage + (sy + row - y1) * w + sx;
        uint32_t* dst = target.ScanLine(static_cast<int32_t>(row)) + x1;
        for (int32_t i = 0; i < cw; ++i) {
            const uint32_t v = src[i];
            if (!v) continue;
            const uint32_t d = dst[i];
            if ((d >> 24) == 0) {
                dst[i] = fresh | static_cast<uint32_t>(ca * static_cast<int32_t>(v) >> 8) << 24;
                continue;
            }
            // Each channel: D + ((C - D) x (v >> 1) >> 7), arithmetic shift;
            // the result always lies between D and C.
            const int32_t k = static_cast<int32_t>(v >> 1);
            const int32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF, da = d >> 24;
            const uint32_t r = static_cast<uint32_t>(dr + ((cr - dr) * k >> 7));
            const uint32_t g = static_cast<uint32_t>(dg + ((cg - dg) * k >> 7));
            const uint32_t b = static_cast<uint32_t>(db + ((cb - db) * k >> 7));
            const uint32_t a = static_cast<uint32_t>(da + ((ca - da) * k >> 7));
            dst[i] = a << 24 | r << 16 | g << 8 | b;
        }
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
            BlendCoverage(target, static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + style_.XOff[layer], INT32_MIN, INT32_MAX)),
                          static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + style_.YOff[layer], INT32_MIN, INT32_MAX)),
                          g.Coverage, g.Width, g.Height, c);
        }
    }
}

}  // namespace vek
