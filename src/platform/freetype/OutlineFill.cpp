// Scanline filling of flattened glyph outlines (non-zero winding, pixel
// centre sampling). Rules, fixed so that masks never drift:
//   - a quadratic piece becomes n = ceil(sqrt(d / 0.4)) lines, a cubic
//     n = ceil(sqrt(d / 0.3)), d the largest second difference of its control
//     points in pixels, n clamped to 1..64, points at equal steps of t;
//   - an edge counts on row j when min(y0, y1) <= j + 0.5 < max(y0, y1);
//   - pixel i of a row is set when its centre i + 0.5 lies in [xa, xb) of a
//     span where the winding number is not 0.
#include "platform/freetype/OutlineFill.h"

#include <algorithm>
#include <cmath>

namespace vek {
namespace {

int32_t PieceCount(double d, double divisor) {
    const double n = std::ceil(std::sqrt(d / divisor));
    if (!(n >= 1)) return 1;
    return n > 64 ? 64 : static_cast<int32_t>(n);
}

}  // namespace

void TOutlineFiller::Clear() {
    edges_.clear();
    open_ = false;
}

void TOutlineFiller::MoveTo(double x, double y) {
    Close();
    startX_ = curX_ = x;
    startY_ = curY_ = y;
    open_ = true;
}

void TOutlineFiller::LineTo(double x, double y) {
    AddLine(curX_, curY_, x, y);
    curX_ = x;
    curY_ = y;
}

void TOutlineFiller::ConicTo(double cx, double cy, double x, double y) {
    const double d = std::max(std::fabs(curX_ - 2 * cx + x), std::fabs(curY_ - 2 * cy + y));
    const int32_t n = PieceCount(d, 0.4);
    const double x0 = curX_, y0 = curY_;
    for (int32_t k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        LineTo(k == n ? x : u * u * x0 + 2 * u * t * cx + t * t * x,
               k == n ? y : u * u * y0 + 2 * u * t * cy + t * t * y);
    }
}

void TOutlineFiller::CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    const double d = std::max({std::fabs(curX_ - 2 * c1x + c2x), std::fabs(curY_ - 2 * c1y + c2y),
                               std::fabs(c1x - 2 * c2x + x), std::fabs(c1y - 2 * c2y + y)});
    const int32_t n = PieceCount(d, 0.3);
    const double x0 = curX_, y0 = curY_;
    for (int32_t k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        LineTo(k == n ? x : a * x0 + b * c1x + c * c2x + e * x, k == n ? y : a * y0 + b * c1y + c * c2y + e * y);
    }
}

void TOutlineFiller::Close() {
    if (open_ && (curX_ != startX_ || curY_ != startY_)) AddLine(curX_, curY_, startX_, startY_);
    curX_ = startX_;
    curY_ = startY_;
    open_ = false;
}

void TOutlineFiller::AddLine(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    TEdge e{x0, y0, x1, y1, (x1 - x0) / (y1 - y0), 0, 0, y1 > y0 ? 1 : -1};
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    // Rows j with top <= j + 0.5 < bottom.
    const double first = std::ceil(top - 0.5), last = std::ceil(bottom - 0.5) - 1;
    if (!(last >= first) || last < 0 || first > 1e7) return;
    e.firstRow = static_cast<int32_t>(std::max(first, 0.0));
    e.lastRow = static_cast<int32_t>(std::min(last, 1e7));
    edges_.push_back(e);
}

void TOutlineFiller::Fill(uint8_t* mask, int32_t width, int32_t height) {
    Close();
    if (edges_.empty() || width <= 0 || height <= 0) return;
    std::sort(edges_.begin(), edges_.end(), [](const TEdge& a, const TEdge& b) { return a.firstRow < b.firstRow; });
    active_.clear();
    size_t next = 0;
    for (int32_t row = edges_.front().firstRow; row < height; ++row) {
        while (next < edges_.size() && edges_[next].firstRow <= row) active_.push_back(static_cast<uint32_t>(next++));
        std::erase_if(active_, [&](uint32_t i) { return edges_[i].lastRow < row; });
        if (active_.empty()) {
            if (next >= edges_.size()) break;
            continue;
        }
        const double yc = row + 0.5;
        crossings_.clear();
        for (uint32_t i : active_) {
            const TEdge& e = edges_[i];
            crossings_.push_back({e.x0 + (yc - e.y0) * e.slope, e.dir});
        }
        std::sort(crossings_.begin(), crossings_.end(),
                  [](const TCrossing& a, const TCrossing& b) { return a.x < b.x; });
        uint8_t* line = mask + static_cast<int64_t>(row) * width;
        int32_t winding = 0;
        for (size_t k = 0; k + 1 < crossings_.size(); ++k) {
            winding += crossings_[k].dir;
            if (winding == 0) continue;
            const double xa = std::ceil(crossings_[k].x - 0.5), xb = std::ceil(crossings_[k + 1].x - 0.5);
            const int32_t i0 = static_cast<int32_t>(std::clamp(xa, 0.0, static_cast<double>(width)));
            const int32_t i1 = static_cast<int32_t>(std::clamp(xb, 0.0, static_cast<double>(width)));
            if (i1 > i0) std::fill(line + i0, line + i1, uint8_t{255});
        }
    }
}

}  // namespace vek
