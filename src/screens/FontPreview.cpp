// The font preview picture (see FontPreview.h).
#include "screens/FontPreview.h"

#include <algorithm>
#include <string>

#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/FontTableInterface.h"

namespace vek {
namespace {

// Left edge of the first sample character in pixels; character i starts at 10 + charWidth * i.
constexpr int32_t kTextLeft = 10;
constexpr int32_t kMaxSide = 4096;

}  // namespace

std::vector<uint32_t> DrawFontPreview(IFontTable* fonts, const TFontPreviewRequest& r) {
    // Each side must be 1 to 4096 pixels, which keeps the pixel count at most 4096 * 4096 before
    // anything is allocated.
    if (r.boxWidth <= 0 || r.boxHeight <= 0 || r.boxWidth > kMaxSide || r.boxHeight > kMaxSide) return {};
    TARGB8888 picture;
    if (!picture.SetSize(r.boxWidth, r.boxHeight)) return {};
    // The top byte of the background is dropped and replaced by 0xFF, so the fill is opaque
    // whatever alpha the caller passed.
    picture.Clear(0, 0, r.boxWidth, r.boxHeight, 0xFF000000u | (r.background & 0xFFFFFFu));
    if (fonts) {
        std::vector<std::string_view> chars;
        // NextCharPos steps through the Shift-JIS text so that a double-byte character becomes one
        // entry and is drawn as one glyph.
        for (size_t i = 0; i < r.text.size();) {
            const size_t next = NextCharPos(r.text, i);
            chars.push_back(r.text.substr(i, next - i));
            i = next;
        }
        const int64_t count = static_cast<int64_t>(chars.size());
        // Centres the row vertically: a box 64 high with 32-high characters gives y = 16. A
        // character taller than the box gives a negative y.
        const int32_t y = (r.boxHeight - r.charHeight) / 2;
        for (int64_t i = 0; i < count; ++i) {
            // The product is 64-bit so that large widths or counts cannot overflow. Characters
            // that start left of the right edge are drawn even if they are cut off; the first one
            // starting at or past the edge ends the row.
            const int64_t x = kTextLeft + int64_t{r.charWidth} * i;
            if (x >= r.boxWidth) break;
            uint32_t colour = 0xFF000000u | (r.textColour & 0xFFFFFFu);
            if (r.textColour == kPreviewGreyRamp) {
                // With 3 characters the greys are 0, 127 and 255.
                const uint32_t grey = count > 1 ? static_cast<uint32_t>(i * 255 / (count - 1)) : 0;
                colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
            }
            fonts->DrawChars(r.font, picture, static_cast<int32_t>(x), y, false, colour, r.charWidth, r.charHeight,
                             chars[static_cast<size_t>(i)]);
        }
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(r.boxWidth) * static_cast<size_t>(r.boxHeight));
    for (int32_t y = 0; y < r.boxHeight; ++y) {
        const uint32_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < r.boxWidth; ++x) {
            // The outermost ring of pixels is overwritten with opaque black, and every inner pixel
            // is forced opaque.
            const bool frame = x == 0 || y == 0 || x == r.boxWidth - 1 || y == r.boxHeight - 1;
            pixels[static_cast<size_t>(y) * static_cast<size_t>(r.boxWidth) + static_cast<size_t>(x)] =
                frame ? 0xFF000000u : (row[x] | 0xFF000000u);
        }
    }
    return pixels;
}

}  // namespace vek
