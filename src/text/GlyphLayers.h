// Layered glyph drawing: the shadow, outline and text layers of a character
// blended in one pass over the rows they cover. Each pixel receives the
// layers in order, exactly as if each layer were blended over the whole
// target before the next (BlendCoverage), rounding included.
#pragma once

#include <cstdint>

#include "graphics/ARGB8888Lib.h"
#include "text/SystemFontCache.h"

namespace vek {

// One layer: a cached glyph (fetched layered, or drawn layer by layer)
// placed at (X, Y) in colour Color.
struct TGlyphLayer {
    const TGlyph* Glyph = nullptr;
    int32_t X = 0;
    int32_t Y = 0;
    uint32_t Color = 0;
};

// Draws `count` layers in order, 0 first. Takes the one-pass route where
// the processor has AVX2 (and the active kernel level allows it) and every
// layer lies within kGlyphPad of the others; otherwise blends layer by
// layer.
void DrawGlyphLayers(TARGB8888& target, const TGlyphLayer* layers, int32_t count);

// The one pass (AVX2 build only): `count` layers over the box x1..x2,
// y1..y2 of `pixels` (rows `width` apart), which must lie within every
// layer's padded coverage, and sixteen columns more on the right.
void BlendGlyphLayersAvx2(uint32_t* pixels, int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          const TGlyphLayer* layers, int32_t count);

}  // namespace vek
