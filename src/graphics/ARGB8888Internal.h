// Helpers shared by the raster operation files of TARGB8888: rectangle
// clipping, style preparation and a scratch row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/ARGB8888Kernels.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {

// A 1:1 copy area after clipping: `w` x `h` pixels from (sx, sy) of the
// source to (dx, dy) of the destination.
struct TCopyArea {
    int32_t dx = 0, dy = 0, sx = 0, sy = 0, w = 0, h = 0;
};

// Clips a source rectangle drawn 1:1 with its top-left at (dx, dy): first
// against the source (ws x hs), then against the destination (wd x hd).
// False when nothing is left.
bool ClipCopyArea(int32_t dx, int32_t dy, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t ws, int32_t hs,
                  int32_t wd, int32_t hd, TCopyArea& out);

// Rows [first, last) of a clipped area that the window lets through.
struct TRowRange {
    int32_t first = 0, last = 0;
};
inline TRowRange WindowRows(const TCopyArea& a, TClipWindow window) {
    const int64_t first = std::max<int64_t>(0, int64_t{window.ClipTop} - a.dy);
    const int64_t last = std::min<int64_t>(a.h, int64_t{window.ClipBottom} - a.dy);
    return {static_cast<int32_t>(first), static_cast<int32_t>(std::max(first, last))};
}

// The part of a row of n pixels from column x that the window's columns let
// through, as offsets [from, to) into the row. The row kernels treat pixels
// in pairs counted from the row's end (an odd first pixel alone), and a
// pair whose two source alphas are 0 is left as it was: so a cut that splits
// a pair runs the kernel over the whole pair, [runFrom, runTo), and RunCut
// puts back the partner outside the cut.
struct TColumnCut {
    int32_t from = 0, to = 0, runFrom = 0, runTo = 0;
    bool Empty() const { return from >= to; }
};
inline TColumnCut CutColumns(int32_t x, int32_t n, TClipWindow window) {
    const int64_t from = std::max<int64_t>(0, int64_t{window.ClipLeft} - x);
    const int64_t to = std::min<int64_t>(n, int64_t{window.ClipRight} - x);
    if (from >= to) return {};
    TColumnCut c{static_cast<int32_t>(from), static_cast<int32_t>(to), static_cast<int32_t>(from),
                 static_cast<int32_t>(to)};
    if (c.from > 0 && ((n - c.from) & 1) != 0) --c.runFrom;
    if (((n - c.to) & 1) != 0) ++c.runTo;
    return c;
}

// Runs a row kernel over a cut of a row; dst and src point at the row's
// first pixel.
inline void RunCut(TRowKernel kernel, uint32_t* dst, const uint32_t* src, const TColumnCut& c,
                   const TKernelColors& colors) {
    if (c.Empty()) return;
    const uint32_t before = dst[c.runFrom], after = dst[c.runTo - 1];
    kernel(dst + c.runFrom, src + c.runFrom, c.runTo - c.runFrom, colors);
    if (c.runFrom < c.from) dst[c.runFrom] = before;
    if (c.runTo > c.to) dst[c.runTo - 1] = after;
}

// The modulation of a draw style. Opacity is taken into 0..255.
// True when the point lies inside the quad (or on an edge), whichever way
// round its corners go.
inline bool QuadContains(const TQuad& q, double px, double py) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        const double cross = (static_cast<double>(q.X[j]) - q.X[i]) * (py - q.Y[i]) -
                             (static_cast<double>(q.Y[j]) - q.Y[i]) * (px - q.X[i]);
        if (cross > 0) pos = true;
        if (cross < 0) neg = true;
    }
    return !(pos && neg);
}

inline int32_t StyleOpacity(const TDrawStyle& s) { return std::clamp<int32_t>(s.Opacity, 0, 255); }
inline TKernelColors StyleColors(const TDrawStyle& s) {
    TKernelColors c;
    c.MulColor = static_cast<uint32_t>(StyleOpacity(s)) << 24 | (s.Tint & 0xFFFFFF);
    c.AddColor = s.AddColor & 0xFFFFFF;
    return c;
}

// The kernel for a draw between two bitmaps. When both are the same bitmap
// the scalar build is used: it reads and writes pair by pair, so a picture
// drawn onto itself gives the same result as the pair loop always did.
inline TRowKernel DrawKernel(uint8_t mode, const TKernelColors& c, const TBitmap* src, const TBitmap* dst) {
    return src == dst ? kScalarKernels[ModulationIndex(c)][mode] : SelectRowKernel(mode, c);
}

// A scratch row for sampled sources (main thread only, grows as needed).
inline uint32_t* ScratchRow(size_t n, int which = 0) {
    static std::vector<uint32_t> rows[3];
    if (rows[which].size() < n) rows[which].resize(n);
    return rows[which].data();
}

// Normalises a rectangle so that x1 <= x2 and y1 <= y2.
template <class T>
inline void NormaliseRect(T& x1, T& y1, T& x2, T& y2) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
}

// Clips a rectangle to [0, w) x [0, h); false when empty.
inline bool ClipToImage(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, int32_t w, int32_t h) {
    NormaliseRect(x1, y1, x2, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, w);
    y2 = std::min(y2, h);
    return x1 < x2 && y1 < y2;
}

// The rule weight of the transitions: e = 1 << vague (vague outside 0..7
// taken as 0 below and 4 above) and h = (256 / e + 255) * progress / 255 -
// 256 / e; a pixel whose rule alpha is r gets weight clamp((r - h) * e).
struct TRule {
    int32_t e = 1, h = 0;
    TRule(int32_t vague, int32_t progress) {
        if (vague < 0) vague = 0;
        e = vague > 7 ? 16 : 1 << vague;
        h = (256 / e + 255) * progress / 255 - 256 / e;
    }
    int32_t Weight(uint32_t ruleAlpha) const { return std::clamp((static_cast<int32_t>(ruleAlpha) - h) * e, 0, 255); }
};

// from + (((to - from) * w) >> 7) on all four lanes (w 0..127).
inline uint32_t MixLanes(uint32_t from, uint32_t to, int32_t w) {
    uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) {
        const int32_t f = static_cast<int32_t>((from >> i) & 0xFF);
        const int32_t t = static_cast<int32_t>((to >> i) & 0xFF);
        r |= static_cast<uint32_t>(f + (((t - f) * w) >> 7)) << i;
    }
    return r;
}

// A fill of one colour through the blend kernel, prepared once per fill:
// nothing for a mode other than 1 with a transparent colour, a plain store
// for mode 1 (and for `Blend` of an opaque colour), the fill kernel for
// `Blend`, the row kernel over a row of the colour otherwise.
struct TFillPlan {
    bool none = false;
    bool store = false;
    uint32_t color = 0;
    uint8_t mode = kCopy;
    TRowKernel kernel = nullptr;
    const uint32_t* colorRow = nullptr;
    TRowFillKernel fill = nullptr;
};
TFillPlan PrepareFill(uint32_t color, uint32_t mode, int32_t maxWidth);
void FillSpan(const TFillPlan& plan, uint32_t* dst, int32_t n);

// Channel-wise saturating sum of two RGB colours (alpha 0).
inline uint32_t SaturatingRgbSum(uint32_t a, uint32_t b) {
    uint32_t r = 0;
    for (int i = 0; i < 24; i += 8) r |= std::min<uint32_t>(255, ((a >> i) & 0xFF) + ((b >> i) & 0xFF)) << i;
    return r;
}

}  // namespace vek
