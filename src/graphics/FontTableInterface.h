// The font table as the picture sees it.
//
// TARGB8888::DrawText and MeasureText run the per-character loop (one- and
// two-byte Shift-JIS characters, the fallback to font 0 for a character a
// font has no glyph for, the pen advance) and ask the picture's font table
// (TARGB8888::UseFonts, given by the picture's owner from the engine
// context) to measure and draw each character; without one, text draws
// nothing and measures zero.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/ARGB8888Lib.h"

namespace vek {

class IFontTable {
public:
    virtual ~IFontTable() = default;
    // The size of `text` (its first character for a bitmap font) in font
    // `fontNumber` (0..7) for a cell of width x height, in target pixels;
    // (0, 0) when the font has no glyph for it.
    virtual TTextSize MeasureChar(int32_t fontNumber, std::string_view text, int32_t width, int32_t height,
                                  bool vertical) = 0;
    // Draws every character of `text` at (x, y) of `target`.
    virtual void DrawChars(int32_t fontNumber, TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color,
                           int32_t width, int32_t height, std::string_view text) = 0;
    // The area DrawChars with the same arguments writes in `target` (it may
    // reach past the picture's edges); false when the font cannot tell.
    virtual bool InkBox(int32_t /*fontNumber*/, const TARGB8888& /*target*/, int32_t /*x*/, int32_t /*y*/,
                        bool /*vertical*/, uint32_t /*color*/, int32_t /*width*/, int32_t /*height*/,
                        std::string_view /*text*/, TPictureArea& /*box*/) {
        return false;
    }
};

}  // namespace vek
