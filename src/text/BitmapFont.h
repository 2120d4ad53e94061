// Bitmap fonts: glyph sets read from ".of" files, a horizontal set
// ("system\font\NAME.of") and a vertical one ("system\font\@NAME.of").
//
// A set is a 66,634-byte header (glyph number, advance scales per character
// index, a 256-colour table, cell and page sizes, tint mode) followed by
// pages of one colour-table index per pixel. Glyphs are drawn 1:1 at the
// set's own cell size and bilinearly scaled otherwise, in 10-bit fixed-point
// steps with 7-bit weights.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

inline constexpr size_t kOfHeaderSize = 0x1044A;
inline constexpr int kOfCharacters = 0x4000;

struct TBitmapGlyphSet {
    std::vector<uint16_t> Glyph;         // glyph number per character index (0: none)
    std::vector<uint8_t> WidthScale;     // advance width per character index, 1/128 of the cell
    std::vector<uint8_t> HeightScale;    // advance height likewise
    std::array<uint32_t, 256> Colors{};  // ARGB per page pixel value
    int32_t CellWidth = 0, CellHeight = 0;
    int32_t PageCount = 0;  // 0: the set is absent
    int32_t PageWidth = 0, PageHeight = 0;
    bool Tint = false;
    std::vector<uint8_t> Pages;  // PageCount pages of PageWidth x PageHeight, row-major

    bool Present() const { return PageCount > 0; }
    // The page and top-left pixel of glyph number g's cell; false when the
    // glyph is 0, its page does not exist or its cell does not fit the page.
    bool Locate(uint32_t g, int32_t& page, int32_t& px, int32_t& py) const;
};

// Character index of a code: 0xE000-0xFFFF -> code - 0xC000, 0x8100-0x9FFF
// -> code - 0x8000, 0-0xFF itself, anything else 0.
uint32_t BitmapCharIndex(uint32_t code);

// Reads one ".of" glyph set. A header cut short reads as zeros; a set whose
// cell or page sizes are zero, whose cell is larger than its page, or whose
// pages run past the end of the data is absent (false, with the reason in
// `error`). Page memory is allocated only after the data length is checked.
bool ReadBitmapGlyphSet(std::span<const uint8_t> file, TBitmapGlyphSet& set, std::string* error = nullptr);

class TBitmapFont {
public:
    TBitmapGlyphSet Horizontal;
    TBitmapGlyphSet Vertical;

    const TBitmapGlyphSet& Set(bool vertical) const { return vertical ? Vertical : Horizontal; }
    // The first character's advance, scaled to the requested cell; (0, 0)
    // when the set has no glyph for it.
    TTextSize MeasureChar(std::string_view text, int32_t width, int32_t height, bool vertical) const;
    void DrawChars(TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                   int32_t height, std::string_view text) const;
};

}  // namespace vek
