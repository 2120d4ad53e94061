// Free-form (four-corner) draws: DrawQuad, the two-picture quads
// (DrawCrossFadeQuad, DrawRuleQuad, DrawAlphaMaskQuad) and FillQuad.
//
// The four edges of the quad are walked row by row into the destination's
// span table, which keeps per row the leftmost and rightmost point with its
// texture (and mask) coordinates; every row is then drawn from left to right
// with 12-bit fixed-point texture stepping. Destination corners are pulled
// towards corner 0 first so that the inclusive spans of an unrotated W x H
// quad cover exactly W x H pixels.
#include <cmath>

#include "graphics/ARGB8888Internal.h"

namespace vek {
namespace {

struct TPoint {
    double x, y, u, v, mu, mv;
};

// Rows of the span table a quad may touch: the window [ClipTop, ClipBottom)
// within the destination. The row ClipBottom itself belongs to the next
// band of the compositor, so a quad drawn into one band never writes it.
struct TSpanRows {
    int32_t first, last;  // inclusive
};

TSpanRows QuadRows(const TARGB8888& dest, TClipWindow window) {
    return {std::max(0, window.ClipTop), std::min(window.ClipBottom - 1, dest.Height() - 1)};
}

void ResetSpans(TARGB8888& dest, TSpanRows rows) {
    if (dest.SpanRows != dest.Height() || dest.Spans.size() != static_cast<size_t>(dest.Height())) {
        dest.Spans.assign(static_cast<size_t>(dest.Height()), TSpan{});
        dest.SpanRows = dest.Height();
    }
    for (int32_t y = rows.first; y <= rows.last; ++y) {
        dest.Spans[y].XLeft = 16777215.0f;
        dest.Spans[y].XRight = -1.0f;
    }
}

// Collects the edges of a quad into the span table and remembers the rows
// it touched.
class TSpanBuilder {
public:
    TSpanBuilder(TARGB8888& dest, TSpanRows rows) : dest_(dest), rows_(rows) {}

    template <class RowOf>
    void Edge(const TPoint& p, const TPoint& q, RowOf rowOf) {
        const int32_t rp = rowOf(p.y), rq = rowOf(q.y);
        if (rp == rq) {
            if (rp < rows_.first || rp > rows_.last) return;
            const TPoint& l = p.x <= q.x ? p : q;
            const TPoint& r = p.x <= q.x ? q : p;
            TSpan& s = dest_.Spans[rp];
            if (l.x < s.XLeft) SetLeft(s, l);
            if (r.x > s.XRight) SetRight(s, r);
            Touch(rp);
            return;
        }
        const TPoint& a = rp < rq ? p : q;
        const TPoint& b = rp < rq ? q : p;
        const int32_t ya = std::min(rp, rq), yb = std::max(rp, rq);
        const int64_t n = int64_t{yb} - ya;
        const double f = n >= 2 ? 1.0 / static_cast<double>(n) : 0.0;
        const int32_t first = std::max(ya, rows_.first), last = std::min(yb, rows_.last);
        for (int32_t y = first; y <= last; ++y) {
            const double t = static_cast<double>(int64_t{y} - ya) * f;
            const TPoint pt{a.x + (b.x - a.x) * t,    0,
                            a.u + (b.u - a.u) * t,    a.v + (b.v - a.v) * t,
                            a.mu + (b.mu - a.mu) * t, a.mv + (b.mv - a.mv) * t};
            TSpan& s = dest_.Spans[y];
            if (pt.x < s.XLeft) SetLeft(s, pt);
            if (pt.x > s.XRight) SetRight(s, pt);
            Touch(y);
        }
    }

    bool Touched() const { return low_ <= high_; }
    int32_t Low() const { return low_; }
    int32_t High() const { return high_; }

private:
    static void SetLeft(TSpan& s, const TPoint& p) {
        s.XLeft = static_cast<float>(p.x);
        s.ULeft = static_cast<float>(p.u);
        s.VLeft = static_cast<float>(p.v);
        s.MULeft = static_cast<float>(p.mu);
        s.MVLeft = static_cast<float>(p.mv);
    }
    static void SetRight(TSpan& s, const TPoint& p) {
        s.XRight = static_cast<float>(p.x);
        s.URight = static_cast<float>(p.u);
        s.VRight = static_cast<float>(p.v);
        s.MURight = static_cast<float>(p.mu);
        s.MVRight = static_cast<float>(p.mv);
    }
    void Touch(int32_t y) {
        low_ = std::min(low_, y);
        high_ = std::max(high_, y);
    }

    TARGB8888& dest_;
    TSpanRows rows_;
    int32_t low_ = INT32_MAX, high_ = INT32_MIN;
};

// The corners of a textured quad after biasing the texture coordinates into
// both pictures and pulling the destination corners towards corner 0.
void PrepareCorners(const TQuad& q, int32_t ws, int32_t hs, int32_t mw, int32_t mh, TPoint (&c)[4]) {
    const auto bias = [](double v, int32_t size) { return std::min(std::max(v + 0.2, 0.0), size - 0.8); };
    for (int i = 0; i < 4; ++i)
        c[i] = {q.X[i], q.Y[i], bias(q.U[i], ws), bias(q.V[i], hs), bias(q.MU[i], mw), bias(q.MV[i], mh)};
    const double pull[4] = {0, 1.0, 1.4142135, 1.0};
    for (int i = 1; i < 4; ++i) {
        const double dx = c[0].x - c[i].x, dy = c[0].y - c[i].y;
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (!(dist >= 1.0)) continue;
        c[i].x += dx / dist * pull[i];
        c[i].y += dy / dist * pull[i];
    }
}

// One texture coordinate walked along a row in 12-bit fixed point.
struct TWalk {
    int64_t start = 0, step = 0;
    int64_t At(int64_t j) const { return start + step * j; }
};

TWalk RowWalk(float left, float right, double inv, double skip) {
    const double l = left + (static_cast<double>(right) - left) * skip;
    return {TruncCoord(l * 4096), TruncCoord((static_cast<double>(right) - left) * inv * 4096)};
}

bool Inside(const TWalk& u, const TWalk& v, int64_t j, int32_t w, int32_t h) {
    const int64_t a = u.At(j), b = v.At(j);
    return a >= 0 && b >= 0 && a < int64_t{w} * 4096 && b < int64_t{h} * 4096;
}

// Samples pixels [from, to) along a row of texture steps into the same
// places of `out` (every sample was checked to lie inside the picture).
void SampleRow(const TARGB8888& pic, TWalk u, TWalk v, int64_t from, int64_t to, uint32_t* out) {
    const uint32_t* base = pic.ScanLine(0);
    const int64_t stride = pic.Width();
    int64_t uu = u.At(from), vv = v.At(from);
    for (int64_t j = from; j < to; ++j, uu += u.step, vv += v.step) out[j] = base[(vv >> 12) * stride + (uu >> 12)];
}

// How the source pixel of a two-picture quad is formed from the first
// picture's pixel a and the second picture's pixel b.
enum class TForm { Plain, CrossFade, Rule, AlphaMask };

struct TFormer {
    TForm form = TForm::Plain;
    int32_t w = 0;     // cross fade: (255 - progress) >> 1; alpha mask: (255 - strength) >> 1
    TRule rule{0, 0};  // rule quad

    uint32_t operator()(uint32_t a, uint32_t b) const {
        switch (form) {
            case TForm::CrossFade:
                if ((b >> 24) == 0) b = (a & 0x00FFFFFF);
                if ((a >> 24) == 0) a = (b & 0x00FFFFFF);
                return MixLanes(b, a, w);
            case TForm::Rule: {
                const uint32_t alpha = ((a >> 24) * static_cast<uint32_t>(rule.Weight(b & 0xFF) >> 1)) >> 7;
                return (a & 0x00FFFFFF) | alpha << 24;
            }
            case TForm::AlphaMask: {
                const int32_t al = static_cast<int32_t>(a >> 24);
                const int32_t m = (al * static_cast<int32_t>(b & 0xFF)) >> 8;
                return (a & 0x00FFFFFF) | static_cast<uint32_t>(m + (((al - m) * w) >> 7)) << 24;
            }
            default:
                return a;
        }
    }
};

// Draws the spans of a built quad: samples the picture(s) into a row and
// runs the row kernel over it.
void DrawSpans(const TARGB8888& src, const TARGB8888* second, TARGB8888& dest, const TSpanBuilder& spans,
               TSpanRows rows, TClipWindow window, const TFormer& former, uint8_t mode,
               const TKernelColors& colors) {
    const TInterlace interlace = window.Interlace;
    const int32_t wd = dest.Width(), ws = src.Width(), hs = src.Height();
    const int32_t mw = second ? second->Width() : 1, mh = second ? second->Height() : 1;
    const TRowKernel kernel = DrawKernel(mode, colors, src.Bitmap(), dest.Bitmap());
    uint32_t* row = ScratchRow(static_cast<size_t>(wd));
    const int32_t low = std::max(spans.Low(), rows.first), high = std::min(spans.High(), rows.last);
    for (int32_t y = low; y <= high; ++y) {
        if (!interlace.Writes(y)) continue;
        const TSpan& s = dest.Spans[y];
        if (static_cast<double>(s.XRight) - s.XLeft < 0.5) continue;
        int32_t xa = RoundCoord(s.XLeft);
        const int32_t xb = RoundCoord(s.XRight);
        if (xb < 0 || xa >= wd - 1) continue;
        const double inv = int64_t{xb} - xa < 1 ? 0.0 : 1.0 / (static_cast<double>(xb) - xa);
        double skip = 0;
        if (xa < 0) {
            skip = -static_cast<double>(xa) * inv;
            xa = 0;
        }
        const TWalk u = RowWalk(s.ULeft, s.URight, inv, skip), v = RowWalk(s.VLeft, s.VRight, inv, skip);
        const TWalk mu = RowWalk(s.MULeft, s.MURight, inv, skip), mv = RowWalk(s.MVLeft, s.MVRight, inv, skip);
        int64_t count = int64_t{std::min(wd - 1, xb)} - xa + 1;
        const auto fits = [&](int64_t j) { return Inside(u, v, j, ws, hs) && (!second || Inside(mu, mv, j, mw, mh)); };
        if (count <= 0 || !fits(0)) continue;
        while (!fits(count - 1)) --count;
        // The row is decided whole (where it starts and ends) before the
        // window's columns cut it, so a cut row keeps its pixels' values.
        const TColumnCut cut = CutColumns(xa, static_cast<int32_t>(count), window);
        if (cut.Empty()) continue;
        SampleRow(src, u, v, cut.runFrom, cut.runTo, row);
        if (second) {
            uint32_t* other = ScratchRow(static_cast<size_t>(wd), 1);
            SampleRow(*second, mu, mv, cut.runFrom, cut.runTo, other);
            for (int64_t j = cut.runFrom; j < cut.runTo; ++j) row[j] = former(row[j], other[j]);
        }
        RunCut(kernel, dest.Bitmap()->ScanLine(y) + xa, row, cut, colors);
    }
}

// The common path of the textured quads once their shortcuts are taken.
void DrawTexturedQuad(const TARGB8888& src, const TARGB8888* second, TARGB8888* dest, const TQuad& quad,
                      const TFormer& former, const TDrawStyle& style, TClipWindow window) {
    if (!src.Bitmap() || !dest || !dest->Bitmap() || StyleOpacity(style) == 0) return;
    if (second && !second->Bitmap()) return;
    TPoint c[4];
    PrepareCorners(quad, src.Width(), src.Height(), second ? second->Width() : 1, second ? second->Height() : 1, c);
    const TSpanRows rows = QuadRows(*dest, window);
    if (rows.first > rows.last) return;
    ResetSpans(*dest, rows);
    TSpanBuilder spans(*dest, rows);
    for (int i = 0; i < 4; ++i) spans.Edge(c[i], c[(i + 1) & 3], [](double y) { return TruncCoord(y); });
    if (!spans.Touched()) return;
    DrawSpans(src, second, *dest, spans, rows, window, former, KernelMode(style.Mode), StyleColors(style));
}

}  // namespace

void TARGB8888::DrawQuad(TARGB8888* dest, const TQuad& q, const TDrawStyle& style, TClipWindow window) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = TruncCoord(q.X[i]);
        y[i] = TruncCoord(q.Y[i]);
    }
    if (x[0] == x[3] && x[1] == x[2] && y[0] == y[1] && y[2] == y[3] && x[0] < x[2] && y[0] < y[2] && q.U[0] < q.U[2] &&
        q.V[0] < q.V[2]) {
        const double u0 = q.U[0], v0 = q.V[0], u2 = q.U[2], v2 = q.V[2];
        if (int64_t{TruncCoord(u2 - u0)} == int64_t{x[2]} - x[0] &&
            int64_t{TruncCoord(v2 - v0)} == int64_t{y[2]} - y[0])
            DrawRect(dest, x[0], y[0], u0, v0, u2, v2, style, window);
        else
            DrawStretch(dest, x[0], y[0], x[2], y[2], u0, v0, u2, v2, style, window);
        return;
    }
    DrawTexturedQuad(*this, nullptr, dest, q, TFormer{}, style, window);
}

void TARGB8888::DrawCrossFadeQuad(TARGB8888* dest, const TARGB8888* second, const TQuad& quad, int32_t progress,
                                  const TDrawStyle& style, TClipWindow window) const {
    if (!second) return;
    progress = std::clamp(progress, 0, 255);
    if (progress == 0) return DrawQuad(dest, quad, style, window);
    if (progress == 255) return second->DrawQuad(dest, quad, style, window);
    TFormer f;
    f.form = TForm::CrossFade;
    f.w = (255 - progress) >> 1;
    DrawTexturedQuad(*this, second, dest, quad, f, style, window);
}

void TARGB8888::DrawRuleQuad(TARGB8888* dest, const TARGB8888* mask, const TQuad& quad, int32_t progress, int32_t vague,
                             const TDrawStyle& style, TClipWindow window) const {
    if (!mask) return;
    progress = std::clamp(progress, 0, 255);
    if (progress == 0) return;
    if (progress == 255) return DrawQuad(dest, quad, style, window);
    TFormer f;
    f.form = TForm::Rule;
    f.rule = TRule(vague, 255 - progress);
    DrawTexturedQuad(*this, mask, dest, quad, f, style, window);
}

void TARGB8888::DrawAlphaMaskQuad(TARGB8888* dest, const TARGB8888* mask, const TQuad& quad, int32_t strength,
                                  const TDrawStyle& style, TClipWindow window) const {
    if (!mask) return;
    strength = std::clamp(strength, 0, 255);
    if (strength == 0) return DrawQuad(dest, quad, style, window);
    TFormer f;
    f.form = TForm::AlphaMask;
    f.w = (255 - strength) >> 1;
    DrawTexturedQuad(*this, mask, dest, quad, f, style, window);
}

void TARGB8888::FillQuad(const TQuad& q, uint32_t color, uint32_t addColor, int32_t opacity, uint32_t mode,
                         TClipWindow window) {
    if (!bitmap_) return;
    opacity = std::clamp(opacity, 0, 255);
    int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = TruncCoord(q.X[i]);
        y[i] = TruncCoord(q.Y[i]);
    }
    // A quad whose edges run along the axes is a rectangle, whichever way it
    // was turned or mirrored to get there: its edges alternate horizontal
    // and vertical starting either way round, and corners 0 and 2 are
    // opposite. It fills exactly its W x H pixels like the unturned fill;
    // the span path below would add a row (its rows are inclusive).
    const bool firstEdgeAcross = x[0] == x[3] && x[1] == x[2] && y[0] == y[1] && y[2] == y[3];
    const bool firstEdgeDown = x[0] == x[1] && x[2] == x[3] && y[0] == y[3] && y[1] == y[2];
    if (firstEdgeAcross || firstEdgeDown)
        return FillRectSum(color, addColor, opacity, mode, window, x[0], y[0], x[2], y[2]);
    const double w1 = Width() - 1, h1 = Height() - 1;
    if (QuadContains(q, 0, 0) && QuadContains(q, w1, 0) && QuadContains(q, w1, h1) && QuadContains(q, 0, h1))
        return FillRectSum(color, addColor, opacity, mode, window, 0, 0, Width(), Height());

    const uint32_t fill = SaturatingRgbSum(color, addColor) | static_cast<uint32_t>(opacity) << 24;
    const TFillPlan plan = PrepareFill(fill, mode, Width());
    if (plan.none) return;
    const TSpanRows rows = QuadRows(*this, window);
    if (rows.first > rows.last) return;
    ResetSpans(*this, rows);
    TSpanBuilder spans(*this, rows);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        spans.Edge(TPoint{q.X[i], q.Y[i], 0, 0, 0, 0}, TPoint{q.X[j], q.Y[j], 0, 0, 0, 0},
                   [](double v) { return RoundCoord(v); });
    }
    if (!spans.Touched()) return;
    for (int32_t row = spans.Low(); row <= spans.High(); ++row) {
        if (!window.Writes(row)) continue;
        const int32_t xa = std::max({RoundCoord(Spans[row].XLeft), 0, window.ClipLeft});
        const int32_t xb = std::min({RoundCoord(Spans[row].XRight), Width(), window.ClipRight});
        if (xa < xb) FillSpan(plan, bitmap_->ScanLine(row) + xa, xb - xa);
    }
}

}  // namespace vek
