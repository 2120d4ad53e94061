// The choice between one pass and layer by layer, and the box a one-pass
// draw covers.
#include "text/GlyphLayers.h"

#include <algorithm>

#include "graphics/ARGB8888Kernels.h"
#include "text/SystemFont.h"

namespace vek {
namespace {

bool OnePass(TARGB8888& target, const TGlyphLayer* layers, int32_t count) {
#if defined(__x86_64__) || defined(_M_X64)
    // One layer gains nothing from the planes (the row blend is as fast).
    if (count < 2 || count > kFontLayers || ActiveKernelLevel() != TKernelLevel::Avx2) return false;
    // The box around every layer's ink; each layer's padded coverage must
    // reach over all of it.
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (int32_t l = 0; l < count; ++l) {
        const TGlyph& g = *layers[l].Glyph;
        if (!g.Padded) return false;
        if (g.InkRight == g.InkLeft) continue;
        x1 = std::min<int64_t>(x1, int64_t{layers[l].X} + g.InkLeft);
        y1 = std::min<int64_t>(y1, int64_t{layers[l].Y} + g.InkTop);
        x2 = std::max<int64_t>(x2, int64_t{layers[l].X} + g.InkRight);
        y2 = std::max<int64_t>(y2, int64_t{layers[l].Y} + g.InkBottom);
    }
    if (x1 >= x2) return true;  // no ink in any layer
    for (int32_t l = 0; l < count; ++l) {
        const TGlyph& g = *layers[l].Glyph;
        const int64_t x = layers[l].X, y = layers[l].Y;
        if (x1 < x - kGlyphPad || y1 < y - kGlyphPad || x2 > x + g.Width + kGlyphPad || y2 > y + g.Height + kGlyphPad)
            return false;
    }
    x1 = std::max<int64_t>(x1, 0);
    y1 = std::max<int64_t>(y1, 0);
    x2 = std::min<int64_t>(x2, target.Width());
    y2 = std::min<int64_t>(y2, target.Height());
    if (x1 < x2 && y1 < y2)
        BlendGlyphLayersAvx2(target.ScanLine(0), target.Width(), static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                             static_cast<int32_t>(x2), static_cast<int32_t>(y2), layers, count);
    return true;
#else
    (void)target;
    (void)layers;
    (void)count;
    return false;
#endif
}

}  // namespace

void DrawGlyphLayers(TARGB8888& target, const TGlyphLayer* layers, int32_t count) {
    if (!target.Bitmap() || count <= 0) return;
    if (OnePass(target, layers, count)) return;
    for (int32_t l = 0; l < count; ++l) {
        const TGlyph& g = *layers[l].Glyph;
        BlendCoverage(target, layers[l].X, layers[l].Y, g.Coverage, g.Width, g.Height, layers[l].Color);
    }
}

}  // namespace vek
