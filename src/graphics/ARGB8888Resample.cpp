// Resampling effects: bilinear Zoom, Zoom2 and Stretch, the two-pass box
// Blur, Mirror, and the box-average Shrink into another picture.
//
// The bilinear weights are 7-bit and sum to 127, so every axis of
// interpolation scales values by 127/128 (white 255 becomes 253, then 251);
// pictures the engine stores were made this way, so the loss is kept.
#include "graphics/ARGB8888Internal.h"

namespace vek {
namespace {

// The source coordinate matching a cut of [d1, d2) at c, in integers.
int64_t CutAt(int64_t d1, int64_t d2, int64_t s1, int64_t s2, int64_t c) {
    return (s2 * (c - d1) + (d2 - c) * s1) / (d2 - d1);
}

// Clips [d1, d2) to [0, limit) and moves [s1, s2) in proportion.
void ClipProportional(int64_t& d1, int64_t& d2, int64_t& s1, int64_t& s2, int64_t limit) {
    const int64_t od1 = d1, od2 = d2, os1 = s1, os2 = s2;
    if (od1 < 0) {
        s1 = CutAt(od1, od2, os1, os2, 0);
        d1 = 0;
    }
    if (od2 > limit) {
        s2 = CutAt(od1, od2, os1, os2, limit);
        d2 = limit;
    }
}

inline uint32_t Lerp7(uint32_t p, uint32_t q, int32_t t) {
    uint32_t r = 0;
    for (int i = 0; i < 32; i += 8) {
        const int32_t a = static_cast<int32_t>((p >> i) & 0xFF), b = static_cast<int32_t>((q >> i) & 0xFF);
        r |= static_cast<uint32_t>((a * (127 - t) + b * t) >> 7) << i;
    }
    return r;
}

}  // namespace

void TARGB8888::Resample(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t sx1, int32_t sy1, int32_t sx2,
                         int32_t sy2) {
    if (!bitmap_) return;
    const int32_t w = Width(), h = Height();
    TARGB8888 copy;
    copy.Assign(*this);
    int64_t x1 = dx1, x2 = dx2, y1 = dy1, y2 = dy2, u1 = sx1, u2 = sx2, v1 = sy1, v2 = sy2;
    // The whole picture is cleared (not through Clear, whose window stops
    // at row 1024) whenever the result does not cover it.
    const auto clearAll = [&] { std::fill(ScanLine(0), ScanLine(0) + static_cast<size_t>(w) * h, 0u); };
    if (x2 <= x1 || y2 <= y1) {
        clearAll();
        return;
    }
    ClipProportional(x1, x2, u1, u2, w);
    ClipProportional(y1, y2, v1, v2, h);
    // A margin of one pixel is tolerated on each side: the left or top edge
    // may start at 1, the last column or row drawn may be the one before
    // the picture's last.
    if (x1 > 1 || y1 > 1 || x2 - 1 < w - 2 || y2 - 1 < h - 2) clearAll();
    if (x2 <= x1 || y2 <= y1) return;
    const int64_t stepX = (u2 - u1) * 1024 / (x2 - x1), stepY = (v2 - v1) * 1024 / (y2 - y1);
    for (int64_t k = 0; k < y2 - y1; ++k) {
        const int64_t ypos = k * stepY + v1 * 1024;
        const int32_t row0 = static_cast<int32_t>(std::clamp<int64_t>(ypos >> 10, 0, h - 1));
        const int32_t row1 = row0 == h - 1 ? row0 : row0 + 1;
        const int32_t ty = static_cast<int32_t>((ypos >> 3) & 127);
        const uint32_t* r0 = copy.ScanLine(row0);
        const uint32_t* r1 = copy.ScanLine(row1);
        uint32_t* out = ScanLine(static_cast<int32_t>(y1 + k)) + x1;
        int64_t xpos = u1 * 1024;
        for (int64_t j = 0; j < x2 - x1; ++j, xpos += stepX) {
            const int64_t col = std::max<int64_t>(xpos >> 10, 0);
            const int32_t c0 = col >= w - 1 ? w - 1 : static_cast<int32_t>(col);
            const int32_t c1 = col >= w - 1 ? w - 1 : c0 + 1;
            const int32_t tx = static_cast<int32_t>((xpos >> 3) & 127);
            out[j] = Lerp7(Lerp7(r0[c0], r0[c1], tx), Lerp7(r1[c0], r1[c1], tx), ty);
        }
    }
}

void TARGB8888::Zoom(int32_t cx, int32_t cy, double scaleX, double scaleY) {
    const int32_t w = Width(), h = Height();
    const int64_t x1 = int64_t{cx} - RoundCoord(w / 2.0 * scaleX), y1 = int64_t{cy} - RoundCoord(h / 2.0 * scaleY);
    const int64_t x2 = x1 + RoundCoord(scaleX * w), y2 = y1 + RoundCoord(scaleY * h);
    const auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30)); };
    Resample(fit(x1), fit(y1), fit(x2), fit(y2), 0, 0, w, h);
}

void TARGB8888::Zoom2(int32_t cx, int32_t cy, double scaleX, double scaleY) {
    const int32_t w = Width(), h = Height();
    const auto fit = [](int32_t v) { return std::clamp(v, -(1 << 30), 1 << 30); };
    Resample(fit(RoundCoord(w / 2.0 - scaleX * cx)), fit(RoundCoord(h / 2.0 - scaleY * cy)),
             fit(RoundCoord(w / 2.0 + scaleX * (w - cx))), fit(RoundCoord(h / 2.0 + scaleY * (h - cy))), 0, 0, w, h);
}

void TARGB8888::Stretch(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 >= x2 || y1 >= y2) return;
    Resample(0, 0, Width(), Height(), x1, y1, x2, y2);
}

namespace {

// Sums of the four channels of a pixel.
struct TSum {
    int64_t c[4] = {0, 0, 0, 0};
    void Add(uint32_t p, int64_t times) {
        for (int i = 0; i < 4; ++i) c[i] += times * ((p >> (8 * i)) & 0xFF);
    }
    void Add(const TSum& s, int64_t sign) {
        for (int i = 0; i < 4; ++i) c[i] += sign * s.c[i];
    }
};

// Edge-replicated sum over indexes [i - r, i + r] of a sequence of n items,
// for the first window: (r + 1) copies of item 0, items 1..min(r, n - 1), and
// copies of item n - 1 for the part beyond the end.
template <class Get, class Acc>
void FirstWindow(Acc& sum, int64_t r, int32_t n, Get get) {
    sum.Add(get(0), r + 1);
    for (int64_t i = 1; i <= r && i < n; ++i) sum.Add(get(static_cast<int32_t>(i)), 1);
    if (r > n - 1) sum.Add(get(n - 1), r - (n - 1));
}

inline int32_t ClampIndex(int64_t i, int32_t n) { return static_cast<int32_t>(std::clamp<int64_t>(i, 0, n - 1)); }

// One box-filter pass from `src` into `dst` (same size).
void BoxPass(const TBitmap& src, TBitmap& dst, int64_t rx, int64_t ry) {
    const int32_t w = src.Width(), h = src.Height();
    const int64_t area = (2 * rx + 1) * (2 * ry + 1);
    std::vector<TSum> columns(static_cast<size_t>(w));
    for (int32_t x = 0; x < w; ++x) FirstWindow(columns[x], ry, h, [&](int32_t y) { return src.ScanLine(y)[x]; });
    for (int32_t y = 0; y < h; ++y) {
        if (y > 0) {
            const uint32_t* in = src.ScanLine(ClampIndex(y + ry, h));
            const uint32_t* gone = src.ScanLine(ClampIndex(y - 1 - ry, h));
            for (int32_t x = 0; x < w; ++x) {
                columns[x].Add(in[x], 1);
                columns[x].Add(gone[x], -1);
            }
        }
        TSum window;
        FirstWindow(window, rx, w, [&](int32_t x) { return columns[x]; });
        uint32_t* out = dst.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            if (x > 0) {
                window.Add(columns[ClampIndex(x + rx, w)], 1);
                window.Add(columns[ClampIndex(x - 1 - rx, w)], -1);
            }
            uint32_t p = 0;
            for (int i = 0; i < 4; ++i) p |= static_cast<uint32_t>(window.c[i] / area) << (8 * i);
            out[x] = p;
        }
    }
}

}  // namespace

void TARGB8888::Blur(int32_t sizeX, int32_t sizeY) {
    if (!bitmap_) return;
    if (sizeX <= 0 && sizeY <= 0) return;
    int64_t rx = sizeX / 2, ry = sizeY / 2;
    // Radii beyond the picture only add copies of its edges; the cap keeps
    // the sums far inside 64 bits.
    rx = std::clamp<int64_t>(rx, 1, 65535);
    ry = std::clamp<int64_t>(ry, 1, 65535);
    TARGB8888 temp;
    temp.Assign(*this);
    BoxPass(*bitmap_, *temp.Bitmap(), rx, ry);
    BoxPass(*temp.Bitmap(), *bitmap_, rx, ry);
}

void TARGB8888::Mirror(bool horizontal, bool vertical) {
    if (!bitmap_ || (!horizontal && !vertical)) return;
    TARGB8888 copy;
    copy.Assign(*this);
    const int32_t w = Width(), h = Height();
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* s = copy.ScanLine(vertical ? h - 1 - y : y);
        uint32_t* d = ScanLine(y);
        for (int32_t x = 0; x < w; ++x) d[x] = s[horizontal ? w - 1 - x : x];
    }
}

void TARGB8888::Shrink(TARGB8888* dest, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t dx1, int32_t dy1,
                       int32_t dx2, int32_t dy2) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    NormaliseRect(sx1, sy1, sx2, sy2);
    NormaliseRect(dx1, dy1, dx2, dy2);
    int64_t u1 = sx1, u2 = sx2, v1 = sy1, v2 = sy2, x1 = dx1, x2 = dx2, y1 = dy1, y2 = dy2;
    if (u2 <= u1 || v2 <= v1 || x2 <= x1 || y2 <= y1) return;
    ClipProportional(u1, u2, x1, x2, Width());
    ClipProportional(v1, v2, y1, y2, Height());
    if (u2 <= u1 || v2 <= v1 || x2 <= x1 || y2 <= y1) return;
    ClipProportional(x1, x2, u1, u2, dest->Width());
    ClipProportional(y1, y2, v1, v2, dest->Height());
    const int64_t dw = x2 - x1, dh = y2 - y1, sw = u2 - u1, sh = v2 - v1;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // A destination larger than the source would give empty blocks; each
    // pixel then takes the one source pixel at its position.
    const int64_t bw = std::max<int64_t>(sw / dw, 1), bh = std::max<int64_t>(sh / dh, 1);
    const int64_t f = 4096 / (bw * bh);
    const int64_t stepX = sw * 1024 / dw, stepY = sh * 1024 / dh;
    for (int64_t k = 0; k < dh; ++k) {
        const int64_t py = v1 + ((k * stepY) >> 10);
        uint32_t* out = dest->ScanLine(static_cast<int32_t>(y1 + k)) + x1;
        for (int64_t j = 0; j < dw; ++j) {
            const int64_t px = u1 + ((j * stepX) >> 10);
            TSum sum;
            for (int64_t b = 0; b < bh; ++b) {
                const uint32_t* row = ScanLine(ClampIndex(py + b, Height()));
                for (int64_t a = 0; a < bw; ++a) sum.Add(row[ClampIndex(px + a, Width())], 1);
            }
            uint32_t p = 0;
            for (int i = 0; i < 4; ++i) p |= static_cast<uint32_t>(((sum.c[i] * f) >> 12) & 255) << (8 * i);
            out[j] = p;
        }
    }
}

}  // namespace vek
