// Source-picture draws onto a destination: 1:1 (DrawRect, Copy), scaled by
// nearest neighbour (DrawStretch) and the rule rectangle of screen
// transitions (DrawRuleRect).
//
// Every draw clips once, picks its row kernel once, and then only walks rows.
// Two shortcuts come first: `Blend` of a picture known to be opaque at full
// opacity is a copy, and an unmodulated copy is a straight row copy that
// includes transparent pixels.
#include <algorithm>
#include <cstring>

#include "graphics/ARGB8888Internal.h"

namespace vek {

bool ClipCopyArea(int32_t dx, int32_t dy, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t ws, int32_t hs,
                  int32_t wd, int32_t hd, TCopyArea& out) {
    NormaliseRect(sx1, sy1, sx2, sy2);
    if (sx1 == sx2 || sy1 == sy2) return false;
    if (sx1 > ws || sy1 > hs || sx2 < 0 || sy2 < 0) return false;
    int64_t x = dx, y = dy;
    int64_t s1 = sx1, t1 = sy1;
    if (s1 < 0) {
        x -= s1;
        s1 = 0;
    }
    if (t1 < 0) {
        y -= t1;
        t1 = 0;
    }
    int64_t w = std::min<int64_t>(sx2, ws) - s1;
    int64_t h = std::min<int64_t>(sy2, hs) - t1;
    if (x > wd || y > hd || x + w <= 0 || y + h <= 0) return false;
    if (x < 0) {
        s1 -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        t1 -= y;
        h += y;
        y = 0;
    }
    w = std::min<int64_t>(w, wd - x);
    h = std::min<int64_t>(h, hd - y);
    if (w <= 0 || h <= 0) return false;
    out = {static_cast<int32_t>(x),  static_cast<int32_t>(y), static_cast<int32_t>(s1),
           static_cast<int32_t>(t1), static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

void TARGB8888::DrawRect(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2,
                         const TDrawStyle& style, TClipWindow window) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    const int32_t opacity = StyleOpacity(style);
    if (opacity == 0) return;
    TCopyArea a;
    if (!ClipCopyArea(RoundCoord(dx), RoundCoord(dy), RoundCoord(sx1), RoundCoord(sy1), RoundCoord(sx2),
                      RoundCoord(sy2), Width(), Height(), dest->Width(), dest->Height(), a))
        return;
    const TRowRange rows = WindowRows(a, window);
    if (rows.first >= rows.last) return;

    uint8_t mode = KernelMode(style.Mode);
    if (mode == kBlend && opacity == 255 && !HasAlpha()) mode = kCopy;
    const TColumnCut cut = CutColumns(a.dx, a.w, window);
    if (cut.Empty()) return;
    const TKernelColors colors = StyleColors(style);
    TBitmap* dst = dest->bitmap_;
    if (mode == kCopy && ModulationIndex(colors) == 0) {
        for (int32_t k = rows.first; k < rows.last; ++k) {
            if (!window.Writes(a.dy + k)) continue;
            std::memmove(dst->ScanLine(a.dy + k) + a.dx + cut.from, bitmap_->ScanLine(a.sy + k) + a.sx + cut.from,
                         static_cast<size_t>(cut.to - cut.from) * 4);
        }
        return;
    }
    const TRowKernel kernel = DrawKernel(mode, colors, bitmap_, dst);
    for (int32_t k = rows.first; k < rows.last; ++k) {
        if (!window.Writes(a.dy + k)) continue;
        RunCut(kernel, dst->ScanLine(a.dy + k) + a.dx, bitmap_->ScanLine(a.sy + k) + a.sx, cut, colors);
    }
}

namespace {

// The columns beside a blend are often a few pixels (the margin of a
// redrawn range): a call to memmove per row would cost more than the copy.
[[gnu::always_inline]] inline void CopyPixels(uint32_t* dst, const uint32_t* src, int32_t n) {
    if (n > 16) {
        std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        return;
    }
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace

bool TARGB8888::DrawRectPair(TARGB8888* dest, const TRectDraw& below, const TARGB8888& over, const TRectDraw& above,
                             TClipWindow window) const {
    if (!bitmap_ || !over.bitmap_ || !dest || !dest->bitmap_) return false;
    TBitmap* dst = dest->bitmap_;
    if (bitmap_ == dst || over.bitmap_ == dst) return false;
    // The copy: what DrawRect turns into a row copy.
    if (StyleOpacity(below.style) != 255) return false;
    uint8_t copyMode = KernelMode(below.style.Mode);
    if (copyMode == kBlend && !HasAlpha()) copyMode = kCopy;
    if (copyMode != kCopy || ModulationIndex(StyleColors(below.style)) != 0) return false;
    // The blend: one that stays a blend.
    const int32_t opacity = StyleOpacity(above.style);
    if (opacity == 0 || KernelMode(above.style.Mode) != kBlend || (opacity == 255 && !over.HasAlpha())) return false;
    const TKernelColors colors = StyleColors(above.style);
    const TRowOntoKernel onto = SelectOntoKernel(kBlend, colors);
    if (!onto) return false;
    TCopyArea a, b;
    const bool hasA = ClipCopyArea(RoundCoord(below.dx), RoundCoord(below.dy), RoundCoord(below.sx1),
                                   RoundCoord(below.sy1), RoundCoord(below.sx2), RoundCoord(below.sy2), Width(),
                                   Height(), dest->Width(), dest->Height(), a);
    const bool hasB = ClipCopyArea(RoundCoord(above.dx), RoundCoord(above.dy), RoundCoord(above.sx1),
                                   RoundCoord(above.sy1), RoundCoord(above.sx2), RoundCoord(above.sy2), over.Width(),
                                   over.Height(), dest->Width(), dest->Height(), b);
    if (!hasA || !hasB) return false;
    const TColumnCut cutA = CutColumns(a.dx, a.w, window), cutB = CutColumns(b.dx, b.w, window);
    if (cutA.Empty() || cutB.Empty()) return false;
    // Every pixel the blend's kernel runs over, a pair's partner included,
    // must have the copy's pixel under it.
    if (b.dx + cutB.runFrom < a.dx || b.dx + cutB.runTo > a.dx + a.w) return false;
    const TRowKernel kernel = SelectRowKernel(kBlend, colors);
    // Screen columns of the copy, and of the blend's cut within them.
    const int32_t copyFrom = a.dx + cutA.from, copyTo = a.dx + cutA.to;
    const int32_t blendFrom = b.dx + cutB.from, blendTo = b.dx + cutB.to;
    const int32_t top = std::max(std::min(a.dy, b.dy), window.ClipTop);
    const int32_t bottom = std::min(std::max(a.dy + a.h, b.dy + b.h), window.ClipBottom);
    for (int32_t y = top; y < bottom; ++y) {
        const bool inA = y >= a.dy && y < a.dy + a.h, inB = y >= b.dy && y < b.dy + b.h;
        if (!window.Writes(y) || (!inA && !inB)) continue;
        uint32_t* row = dst->ScanLine(y);
        // Each source row from the column its draw starts at.
        const uint32_t* copied = inA ? bitmap_->ScanLine(a.sy + y - a.dy) + a.sx : nullptr;
        const uint32_t* blended = inB ? over.bitmap_->ScanLine(b.sy + y - b.dy) + b.sx : nullptr;
        if (!inB) {
            std::memmove(row + copyFrom, copied + cutA.from, static_cast<size_t>(copyTo - copyFrom) * 4);
            continue;
        }
        if (!inA) {
            RunCut(kernel, row + b.dx, blended, cutB, colors);
            continue;
        }
        if (blendFrom > copyFrom) CopyPixels(row + copyFrom, copied + cutA.from, blendFrom - copyFrom);
        if (copyTo > blendTo) CopyPixels(row + blendTo, copied + (blendTo - a.dx), copyTo - blendTo);
        // As RunCut: a partner outside the cut keeps what it held.
        const int32_t runFrom = b.dx + cutB.runFrom, runTo = b.dx + cutB.runTo;
        const uint32_t first = row[runFrom], last = row[runTo - 1];
        onto(row + runFrom, blended + cutB.runFrom, copied + (runFrom - a.dx), runTo - runFrom, colors);
        if (runFrom < blendFrom) row[runFrom] = first;
        if (runTo > blendTo) row[runTo - 1] = last;
    }
    return true;
}

void TARGB8888::Copy(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2) const {
    DrawRect(dest, dx, dy, sx1, sy1, sx2, sy2, TDrawStyle{}, TClipWindow{});
}

namespace {

// Cuts [d1, d2) to [0, limit) and the matching source span [s1, s2) in
// proportion. False when nothing is left.
bool CutSpan(double& d1, double& d2, double& s1, double& s2, double limit) {
    const double dw = d2 - d1, sw = s2 - s1;
    if (!(dw > 0)) return false;
    double n1 = s1, n2 = s2;
    if (d1 < 0) n1 = s1 + sw * (-d1) / dw;
    if (d2 > limit) n2 = s2 - sw * (d2 - limit) / dw;
    s1 = n1;
    s2 = n2;
    d1 = std::max(d1, 0.0);
    d2 = std::min(d2, limit);
    return d2 > d1;
}

}  // namespace

void TARGB8888::DrawStretch(TARGB8888* dest, double dx1, double dy1, double dx2, double dy2, double sx1, double sy1,
                            double sx2, double sy2, const TDrawStyle& style, TClipWindow window) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    if (RoundCoord((sx2 - sx1) - (dx2 - dx1)) == 0 && RoundCoord((sy2 - sy1) - (dy2 - dy1)) == 0) {
        DrawRect(dest, dx1, dy1, sx1, sy1, sx2, sy2, style, window);
        return;
    }
    const int32_t opacity = StyleOpacity(style);
    if (opacity == 0) return;
    const int32_t ws = Width(), hs = Height(), wd = dest->Width(), hd = dest->Height();
    NormaliseRect(dx1, dy1, dx2, dy2);
    NormaliseRect(sx1, sy1, sx2, sy2);
    if (!CutSpan(dx1, dx2, sx1, sx2, wd) || !CutSpan(dy1, dy2, sy1, sy2, hd)) return;

    // Sample a little inside the source pixels, never past the last one.
    const auto bias = [](double v, double limit) { return std::min(std::max(v + 0.2, 0.0), limit - 0.2); };
    sx1 = bias(sx1, ws - 0.5);
    sx2 = bias(sx2, ws - 0.5);
    sy1 = bias(sy1, hs - 0.5);
    sy2 = bias(sy2, hs - 0.5);

    const int32_t x1 = RoundCoord(dx1), x2 = RoundCoord(dx2), y1 = RoundCoord(dy1), y2 = RoundCoord(dy2);
    int64_t n = int64_t{x2} - x1;
    const int64_t r = int64_t{y2} - y1;
    if (n <= 0 || r <= 0) return;
    const int64_t u0 = TruncCoord(sx1 * 4096);
    int64_t v0 = TruncCoord(sy1 * 4096);
    const int64_t du = n == 1 ? 0 : TruncCoord((sx2 - sx1) / static_cast<double>(n - 1) * 4096);
    const int64_t dv = r == 1 ? 0 : TruncCoord((sy2 - sy1) / static_cast<double>(r - 1) * 4096);

    int64_t top = y1;
    if (top < window.ClipTop) {
        v0 += dv * (window.ClipTop - top);
        top = window.ClipTop;
    }
    const int64_t bottom = std::min<int64_t>({y2, window.ClipBottom, hd});
    int64_t rows = bottom - top;
    if (rows <= 0) return;
    while (n > 0 && u0 + du * (n - 1) >= int64_t{ws} * 4096) --n;
    while (rows > 0 && v0 + dv * (rows - 1) >= int64_t{hs} * 4096) --rows;
    if (n <= 0 || rows <= 0 || u0 < 0 || v0 < 0) return;

    uint8_t mode = KernelMode(style.Mode);
    if (mode == kBlend && opacity == 255 && !HasAlpha()) mode = kCopy;
    const TKernelColors colors = StyleColors(style);
    TBitmap* dst = dest->bitmap_;
    const TRowKernel kernel = DrawKernel(mode, colors, bitmap_, dst);
    const TColumnCut cut = CutColumns(x1, static_cast<int32_t>(n), window);
    if (cut.Empty()) return;
    uint32_t* row = ScratchRow(static_cast<size_t>(n));
    int32_t* columns = reinterpret_cast<int32_t*>(ScratchRow(static_cast<size_t>(n), 1));
    for (int64_t j = cut.runFrom; j < cut.runTo; ++j) columns[j] = static_cast<int32_t>((u0 + j * du) >> 12);
    // Enlarged pictures sample one source row for several destination
    // rows: the sampled row is kept until the source row changes. (A picture
    // drawn onto itself samples afresh, since the draw may change it.)
    int32_t sampled = -1;
    for (int64_t k = 0; k < rows; ++k) {
        const int32_t y = static_cast<int32_t>(top + k);
        if (!window.Writes(y)) continue;
        const int32_t sy = static_cast<int32_t>((v0 + k * dv) >> 12);
        if (sy != sampled || bitmap_ == dst) {
            const uint32_t* srcRow = bitmap_->ScanLine(sy);
            for (int64_t j = cut.runFrom; j < cut.runTo; ++j) row[j] = srcRow[columns[j]];
            sampled = sy;
        }
        RunCut(kernel, dst->ScanLine(y) + x1, row, cut, colors);
    }
}

void TARGB8888::DrawRuleRect(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2,
                             int32_t progress, int32_t vague, TClipWindow window) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    progress = std::clamp(progress, 0, 255);
    if (progress == 0) return;
    TCopyArea a;
    if (!ClipCopyArea(RoundCoord(dx), RoundCoord(dy), RoundCoord(sx1), RoundCoord(sy1), RoundCoord(sx2),
                      RoundCoord(sy2), Width(), Height(), dest->Width(), dest->Height(), a))
        return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    const TRowRange rows = WindowRows(a, window);
    const TColumnCut cut = CutColumns(a.dx, pairs, window);
    const TRule rule(vague, progress);
    for (int32_t k = rows.first; k < rows.last; ++k) {
        if (!window.Writes(a.dy + k)) continue;
        const uint32_t* s = bitmap_->ScanLine(a.sy + k) + a.sx;
        uint32_t* d = dest->bitmap_->ScanLine(a.dy + k) + a.dx;
        for (int32_t x = cut.from; x < cut.to; ++x) d[x] = MixLanes(s[x], d[x], rule.Weight(s[x] >> 24) >> 1);
    }
}

}  // namespace vek
