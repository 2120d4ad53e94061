// A system font: an installed face drawn through the glyph cache in up to
// sixteen layers (shadow, outline, bold and the text itself), each a colour,
// an offset, a weight step and a flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/ARGB8888Lib.h"

namespace vek {

class TFontFaces;
class TSystemFontCache;

inline constexpr int kFontLayers = 16;

// The style record: layers drawn in order 0 to 15, so layer 15 is on top.
struct TFontStyle {
    std::array<uint32_t, kFontLayers> Color{};  // ARGB; a layer whose effective alpha is 0 is skipped
    std::array<int16_t, kFontLayers> XOff{};
    std::array<int16_t, kFontLayers> YOff{};
    std::array<uint8_t, kFontLayers> Weight{};  // font weight 400 + 100 x step, at most 1000
    std::array<uint8_t, kFontLayers> Flags{};   // bit 0: keep the layer's RGB, take only alpha from the text colour

    // One untinted layer 0 that takes exactly the text colour.
    static TFontStyle Default() {
        TFontStyle s;
        s.Color[0] = 0xFFFFFFFF;
        return s;
    }
};

// Effective colour of a layer: layer x text colour per channel / 255
// (truncating); flag bit 0 keeps the layer's own RGB.
uint32_t LayerColor(uint32_t layer, uint32_t text, uint8_t flags);

// Blends a coverage mask of w x h onto `target` at (x, y), clipped, in
// colour `color`: onto a transparent pixel RGB = colour x 255 >> 8 and
// alpha = colour alpha x v >> 8; otherwise every channel moves towards the
// colour by (v >> 1) / 128.
void BlendCoverage(TARGB8888& target, int32_t x, int32_t y, const uint8_t* coverage, int32_t w, int32_t h,
                   uint32_t color);

class TSystemFont {
public:
    TSystemFont(TFontFaces* faces, TSystemFontCache* cache, std::string_view face, const TFontStyle& style,
                int32_t factor);

    const std::string& Face() const { return face_; }
    const TFontStyle& Style() const { return style_; }
    int32_t Factor() const { return factor_; }
    // The installed face, resolved on first use (listing the machine's faces
    // is slow and many fonts are replaced before they draw).
    int32_t FaceIndex() const;

    // Width: the 64-pixel advances of the whole string x cell width / 64;
    // height: the cell height. Weight and layers do not change it.
    TTextSize MeasureChar(std::string_view text, int32_t width, int32_t height) const;
    void DrawChars(TARGB8888& target, int32_t x, int32_t y, uint32_t color, int32_t width, int32_t height,
                   std::string_view text) const;
    // The box of every layer's glyph that DrawChars with the same arguments
    // blends (unclipped); true, since the font always knows.
    bool InkBox(const TARGB8888& target, int32_t x, int32_t y, uint32_t color, int32_t width, int32_t height,
                std::string_view text, TPictureArea& box) const;

private:
    TFontFaces* faces_;
    TSystemFontCache* cache_;
    std::string face_;  // without a leading "@"
    TFontStyle style_;
    int32_t factor_;
    mutable int32_t faceIndex_ = -2;  // -2: not resolved yet
};

}  // namespace vek
