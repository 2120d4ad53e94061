// The font preview of the configuration dialog's font page and of the font
// settings dialog: a row of sample characters drawn with one of the eight
// fonts on a plain background, framed by one black pixel.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vek {

class IFontTable;

// The text colour that asks for a grey ramp: character i of n in grey
// i * 255 div (n - 1), black to white (grey 0 when there is one character).
inline constexpr uint32_t kPreviewGreyRamp = 0x1000000;

struct TFontPreviewRequest {
    int32_t font = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    std::string_view text;  // Shift-JIS, stepped a character at a time
    uint32_t background = 0x888888;
    uint32_t textColour = kPreviewGreyRamp;  // 0xRRGGBB or the ramp
    int32_t charWidth = 32;
    int32_t charHeight = 32;
};

// The preview's pixels (0xAARRGGBB, boxWidth x boxHeight, opaque); empty for
// a box that is not positive or too large. Without fonts only the
// background and the frame are drawn.
std::vector<uint32_t> DrawFontPreview(IFontTable* fonts, const TFontPreviewRequest& request);

}  // namespace vek
