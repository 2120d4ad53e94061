// Output of a picture: conversion into a locked display surface of 15, 16,
// 24 or 32 bits per pixel (the last step of presenting a frame), and text
// drawn through the picture's font table.
#include "base/ShiftJis.h"
#include "graphics/ARGB8888Internal.h"
#include "graphics/ARGB8888Kernels.h"
#include "graphics/FontTableInterface.h"

namespace vek {
namespace {

// Writes w source pixels in the surface's format and drops alpha; 32 bits go through the opaque
// row kernel. With rgb565, blue's top 5 bits go to bits 0–4, green's top 6 to bits 5–10 and red's
// top 5 to bits 11–15, so 0xFF808080 gives 16 | 32<<5 | 16<<11 = 0x8410.
void ConvertRow(const uint32_t* s, uint8_t* d, int32_t w, int32_t bits, bool rgb565, TRowOpaqueKernel opaque) {
    if (bits == 16 && rgb565) {
        auto* o = reinterpret_cast<uint16_t*>(d);
        // Groups of four columns: a last one to three columns stay as they were.
        for (int32_t x = 0; x < (w & ~3); ++x)
            o[x] = static_cast<uint16_t>((s[x] & 0xFF) >> 3 | ((s[x] >> 8) & 0xFF) >> 2 << 5 |
                                         ((s[x] >> 16) & 0xFF) >> 3 << 11);
    } else if (bits == 16) {
        // Without rgb565 the layout is 5-5-5, with red at bit 10 and bit 15 zero, so 0xFF808080
        // gives 16 | 16<<5 | 16<<10 = 0x4210.
        auto* o = reinterpret_cast<uint16_t*>(d);
        for (int32_t x = 0; x < w; ++x)
            o[x] = static_cast<uint16_t>((s[x] & 0xFF) >> 3 | ((s[x] >> 8) & 0xFF) >> 3 << 5 |
                                         ((s[x] >> 16) & 0xFF) >> 3 << 10);
    } else if (bits == 24) {
        // Three bytes per pixel, low byte of the source first, so memory holds blue, green, red; d
        // moves on three bytes per column.
        for (int32_t x = 0; x < w; ++x, d += 3) {
            d[0] = static_cast<uint8_t>(s[x]);
            d[1] = static_cast<uint8_t>(s[x] >> 8);
            d[2] = static_cast<uint8_t>(s[x] >> 16);
        }
    } else {
        // Pairs of columns: an odd last one stays as it was.
        opaque(reinterpret_cast<uint32_t*>(d), s, w & ~1);
    }
}

}  // namespace

void TARGB8888::CopyToSurface(const TSurfaceDesc& surface, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                              int32_t dx, int32_t dy, TInterlace interlace) const {
    if (!bitmap_ || !surface.Pixels) return;
    const int32_t bits = surface.BitCount;
    if (bits != 16 && bits != 24 && bits != 32) return;
    TCopyArea a;
    // Clips the source rectangle to the picture and the destination to the surface; when nothing
    // is left, no row is touched.
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, Width(), Height(), surface.Width, surface.Height, a)) return;
    const int64_t bytesPerPixel = bits / 8;
    const TRowOpaqueKernel opaque = SelectOpaqueKernel();
    for (int32_t k = 0; k < a.h; ++k) {
        if (!interlace.Writes(a.dy + k)) continue;
        // The row start is row × Pitch plus column × 2, 3 or 4 bytes, computed in 64 bits so a
        // large row and pitch cannot overflow int32.
        uint8_t* row = static_cast<uint8_t*>(surface.Pixels) + int64_t{a.dy + k} * surface.Pitch + a.dx * bytesPerPixel;
        // A green mask of 0x07E0 means six green bits at 5–10 and selects 5-6-5; any other mask on
        // a 16-bit surface is written as 5-5-5.
        ConvertRow(ScanLine(a.sy + k) + a.sx, row, a.w, bits, surface.GreenMask == 0x07E0, opaque);
    }
}

// Draws each character at a pen that starts at (x, y) and moves by the measured height when
// vertical, else by the width. Returns the union of the ink boxes cut to the picture, or an empty
// area.
TPictureArea TARGB8888::DrawText(int32_t x, int32_t y, bool vertical, int32_t fontNumber, uint32_t color,
                                 int32_t height, int32_t width, std::string_view text) {
    IFontTable* table = fonts_;
    if (!table || !bitmap_) return {};
    if (fontNumber < 0 || fontNumber > 7) fontNumber = 0;
    TPictureArea written;
    int64_t ax = 0, ay = 0;
    for (size_t i = 0; i < text.size();) {
        // A character may span more than one byte; NextCharPos gives where the next one starts.
        const size_t next = NextCharPos(text, i);
        const std::string_view ch = text.substr(i, next - i);
        i = next;
        int32_t font = fontNumber;
        TTextSize size = table->MeasureChar(font, ch, width, height, vertical);
        // A zero size in both directions means the chosen font yields nothing here, so both the
        // measuring and the drawing switch to font 0.
        if (size.W == 0 && size.H == 0) {
            font = 0;
            size = table->MeasureChar(0, ch, width, height, vertical);
        }
        const auto cx = static_cast<int32_t>(x + ax), cy = static_cast<int32_t>(y + ay);
        table->DrawChars(font, *this, cx, cy, vertical, color, width, height, ch);
        TPictureArea ink;
        // When InkBox reports failure, the whole picture is counted as written.
        if (!table->InkBox(font, *this, cx, cy, vertical, color, width, height, ch, ink)) ink = Whole();
        written.Add(ink);
        if (vertical)
            ay += size.H;
        else
            ax += size.W;
    }
    // Nothing is written outside the picture.
    written.X1 = std::max(written.X1, 0);
    written.Y1 = std::max(written.Y1, 0);
    written.X2 = std::min(written.X2, Width());
    written.Y2 = std::min(written.Y2, Height());
    return written.Empty() ? TPictureArea{} : written;
}

// Measures the whole string in one call, with the same 0–7 font range and font-0 fallback as
// DrawText.
TTextSize TARGB8888::MeasureText(std::string_view text, int32_t width, bool vertical, int32_t fontNumber,
                                 int32_t height) const {
    IFontTable* table = fonts_;
    if (!table) return {};
    if (fontNumber < 0 || fontNumber > 7) fontNumber = 0;
    TTextSize size = table->MeasureChar(fontNumber, text, width, height, vertical);
    if (size.W == 0 && size.H == 0) size = table->MeasureChar(0, text, width, height, vertical);
    return size;
}

}  // namespace vek
