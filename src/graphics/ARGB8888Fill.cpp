// Fills (Clear, FillRect, FillRectSum), alpha-channel operations
// (SetAlphaRect, CopyAlphaFrom) and ColorBlend.
#include "graphics/ARGB8888Internal.h"

namespace vek {

// Decides once per fill how each span is written: nothing for a non-copy mode at alpha 0, a plain
// store for the copy modes and for Blend at alpha 255, the fill kernel for any other Blend, and
// otherwise the mode's row kernel over a scratch row of the colour.
TFillPlan PrepareFill(uint32_t color, uint32_t mode, int32_t maxWidth) {
    TFillPlan plan;
    plan.color = color;
    plan.mode = KernelMode(mode);
    const uint32_t alpha = color >> 24;
    if (plan.mode != kCopy && alpha == 0) {
        plan.none = true;
        return plan;
    }
    if (plan.mode == kBlend && alpha == 255) plan.mode = kCopy;
    // Copy kernels store the colour whatever its alpha.
    if (plan.mode == kCopy || plan.mode == kCopy0) {
        plan.store = true;
        return plan;
    }
    // `Blend` needs no row of the colour: its kernel takes the colour.
    if (plan.mode == kBlend) {
        plan.fill = SelectFillKernel();
        return plan;
    }
    plan.kernel = SelectRowKernel(plan.mode, TKernelColors{});
    // The row holds maxWidth copies of the colour (the buffer is at least one pixel). FillSpan
    // hands it to the kernel for n pixels, so no span may be wider than maxWidth.
    uint32_t* row = ScratchRow(static_cast<size_t>(std::max(maxWidth, 1)), 2);
    std::fill(row, row + maxWidth, color);
    plan.colorRow = row;
    return plan;
}

void FillSpan(const TFillPlan& plan, uint32_t* dst, int32_t n) {
    if (plan.none || n <= 0) return;
    if (plan.store)
        std::fill(dst, dst + n, plan.color);
    else if (plan.fill)
        plan.fill(dst, plan.color, n);
    else
        plan.kernel(dst, plan.colorRow, n, TKernelColors{});
}

// Copy mode stores the colour with its alpha as given, alpha 0 included, because only non-copy
// modes skip a transparent colour.
void TARGB8888::Clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    FillRect(color, kCopy, TClipWindow{0, 1024}, x1, y1, x2, y2);
}

void TARGB8888::FillRect(uint32_t color, uint32_t mode, TClipWindow window, double x1, double y1, double x2,
                         double y2) {
    if (!bitmap_) return;
    int32_t ix1 = RoundCoord(x1), iy1 = RoundCoord(y1), ix2 = RoundCoord(x2), iy2 = RoundCoord(y2);
    if (!ClipToImage(ix1, iy1, ix2, iy2, Width(), Height())) return;
    iy1 = std::max(iy1, window.ClipTop);
    iy2 = std::min(iy2, window.ClipBottom);
    // A colour is the same in every pixel, so pairs need no care here.
    ix1 = std::max(ix1, window.ClipLeft);
    ix2 = std::min(ix2, window.ClipRight);
    if (iy1 >= iy2 || ix1 >= ix2) return;
    // maxWidth is the clipped span width, which is the only width FillSpan is given below.
    const TFillPlan plan = PrepareFill(color, mode, ix2 - ix1);
    if (plan.none) return;
    for (int32_t y = iy1; y < iy2; ++y)
        if (window.Writes(y)) FillSpan(plan, bitmap_->ScanLine(y) + ix1, ix2 - ix1);
}

void TARGB8888::FillRectSum(uint32_t color1, uint32_t color2, int32_t alpha, uint32_t mode, TClipWindow window,
                            double x1, double y1, double x2, double y2) {
    // The RGB is the channel-wise saturating sum of both colours. Alpha is replaced by the given
    // alpha clamped to 0–255, so 300 gives 255 and -4 gives 0.
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    FillRect(SaturatingRgbSum(color1, color2) | a << 24, mode, window, x1, y1, x2, y2);
}

void TARGB8888::SetAlphaRect(double x1, double y1, double x2, double y2, int32_t alpha) {
    if (!bitmap_) return;
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    int32_t ix1 = RoundCoord(x1), iy1 = RoundCoord(y1), ix2 = RoundCoord(x2), iy2 = RoundCoord(y2);
    if (!ClipToImage(ix1, iy1, ix2, iy2, Width(), Height())) return;
    // Only an even number of columns is set: a width of 5 sets 4 and leaves the fifth column's
    // alpha as it was, and a width of 1 sets nothing.
    const int32_t pairs = (ix2 - ix1) & ~1;
    if (pairs < 2) return;
    for (int32_t y = iy1; y < iy2; ++y) {
        uint32_t* p = bitmap_->ScanLine(y) + ix1;
        for (int32_t x = 0; x < pairs; ++x) p[x] = (p[x] & 0x00FFFFFF) | a << 24;
    }
    // Any alpha below 255 marks the picture as having alpha, whatever the size of the area.
    if (a < 255) {
        AlphaFlag = true;
    } else if (ix1 == 0 && iy1 == 0 && ix2 == Width() && iy2 == Height()) {
        // Made opaque as a whole, except an odd last column that the pair
        // loop does not reach: look rather than assume.
        if (pairs == Width())
            AlphaFlag = false;
        else
            UpdateAlphaFlag();
    }
}

// The low byte of each source pixel becomes this picture's alpha over the top-left overlap of both
// sizes. The colour bytes stay as they were.
void TARGB8888::CopyAlphaFrom(const TARGB8888* source) {
    if (!bitmap_ || !source || !source->bitmap_) return;
    const int32_t w = std::min(Width(), source->Width()), h = std::min(Height(), source->Height());
    for (int32_t y = 0; y < h; ++y) {
        uint32_t* d = bitmap_->ScanLine(y);
        const uint32_t* s = source->bitmap_->ScanLine(y);
        for (int32_t x = 0; x < w; ++x) d[x] = (d[x] & 0x00FFFFFF) | (s[x] & 0xFF) << 24;
    }
}

// Reads the area from (x1, y1) to (x2, y2) and writes the result at the same position in out. Each
// row covers an even number of columns, and rows the interlace does not write are skipped.
void TARGB8888::ColorBlend(TARGB8888* out, uint32_t mode, uint32_t color, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, TInterlace interlace) const {
    if (!bitmap_ || !out || !out->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(x1, y1, x1, y1, x2, y2, Width(), Height(), out->Width(), out->Height(), a)) return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    uint8_t m = KernelMode(mode);
    // A Blend with a fully opaque colour is a plain store of the colour.
    if (m == kBlend && (color >> 24) == 255) m = kCopy;
    // The row kernels leave pixels of a transparent source alone, so a
    // colour of alpha 0 takes the pixel-by-pixel formula; any other colour
    // goes through the kernel over a copy of the row.
    const bool kernel = (color >> 24) != 0 && m != kCopy && m != kCopy0;
    const uint32_t* colorRow = nullptr;
    TRowKernel run = nullptr;
    if (kernel) {
        run = SelectRowKernel(m, TKernelColors{});
        uint32_t* row = ScratchRow(static_cast<size_t>(pairs), 2);
        std::fill(row, row + pairs, color);
        colorRow = row;
    }
    for (int32_t k = 0; k < a.h; ++k) {
        if (!interlace.Writes(a.dy + k)) continue;
        const uint32_t* s = bitmap_->ScanLine(a.sy + k) + a.sx;
        uint32_t* d = out->bitmap_->ScanLine(a.dy + k) + a.dx;
        // Copy modes store the colour and ignore the source.
        if (m == kCopy || m == kCopy0) {
            std::fill(d, d + pairs, color);
        } else if (kernel) {
            // The kernel works in place on the destination, so the source row is copied there
            // first unless both rows are the same memory.
            if (d != s) std::copy(s, s + pairs, d);
            run(d, colorRow, pairs, TKernelColors{});
        } else {
            for (int32_t x = 0; x < pairs; ++x) d[x] = BlendPixel(m, color, s[x]);
        }
    }
}

}  // namespace vek
