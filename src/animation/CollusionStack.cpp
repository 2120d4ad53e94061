// Group combination and hit testing of the animation player's stacks.
#include "animation/CollusionStack.h"

#include <algorithm>
#include <cmath>

namespace vek {

// Each byte saturates on its own with no carry into the next: 0x80 + 0x90 gives 0xFF.
uint32_t AddColorsSaturated(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const uint32_t sum = ((a >> s) & 0xFF) + ((b >> s) & 0xFF);
        out |= std::min<uint32_t>(sum, 255) << s;
    }
    return out;
}

uint32_t MultiplyColors(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    // Integer division truncates, so a byte of 255 leaves the other byte as it is and 0 clears it.
    // For example, 0x80 x 0x80 / 255 gives 64.
    for (int s = 0; s < 32; s += 8) out |= (((a >> s) & 0xFF) * ((b >> s) & 0xFF) / 255) << s;
    return out;
}

// Only position, depth, turns, source x and y, the two colours and opacity combine; W, H, source
// size and the rest of r stay as they were. The float sums run in double and round back to float.
void TKeyStack::Combine(TLayerState& r, const TLayerState& t) {
    r.X = static_cast<float>(double{r.X} + t.X);
    r.Y = static_cast<float>(double{r.Y} + t.Y);
    r.Depth = static_cast<float>(double{r.Depth} + t.Depth);
    r.Turns = static_cast<float>(double{r.Turns} + t.Turns);
    r.Src1[0] = static_cast<float>(double{r.Src1[0]} + t.Src1[0]);
    r.Src1[1] = static_cast<float>(double{r.Src1[1]} + t.Src1[1]);
    r.AddColor = AddColorsSaturated(r.AddColor, t.AddColor);
    r.Tint = MultiplyColors(r.Tint, t.Tint);
    r.Opacity = r.Opacity * t.Opacity / 255;
}

void TKeyStack::Push(const TLayerState& r) {
    if (count_ >= kCapacity) return;
    items_[count_] = r;
    // Each new entry is combined with the one below, so the top holds the sum of every open group.
    // Apply therefore needs only the top.
    if (count_ > 0) Combine(items_[count_], items_[count_ - 1]);
    ++count_;
}

void TKeyStack::Apply(TLayerState& r) const {
    if (count_ > 0) Combine(r, items_[count_ - 1]);
}

void TCollusionStack::Add(const TCollisionEntry& entry) {
    if (count_ >= kCapacity) return;
    entries_[count_++] = entry;
    orderDirty_ = true;
}

int TCollusionStack::HitIndex(double x, double y) {
    // The sort runs only after Add or Clear. The stable sort by falling priority keeps insertion
    // order among ties. The value returned is an index into the entries, not a rank.
    if (orderDirty_) {
        for (int i = 0; i < count_; ++i) order_[i] = i;
        std::stable_sort(order_, order_ + count_,
                         [this](int a, int b) { return entries_[a].Priority > entries_[b].Priority; });
        orderDirty_ = false;
    }
    for (int n = 0; n < count_; ++n) {
        const TCollisionEntry& e = entries_[order_[n]];
        if (e.Picture ? HitsPicture(e, x, y) : HitsRectangle(e, x, y)) return order_[n];
    }
    return -1;
}

namespace {

// When all four corners share one x or one y, the entry has no area, so neither hit test can
// succeed.
bool Degenerate(const TCollisionEntry& e) {
    const bool sameX = e.X[0] == e.X[1] && e.X[1] == e.X[2] && e.X[2] == e.X[3];
    const bool sameY = e.Y[0] == e.Y[1] && e.Y[1] == e.Y[2] && e.Y[2] == e.Y[3];
    return sameX || sameY;
}

}  // namespace

bool TCollusionStack::HitsRectangle(const TCollisionEntry& e, double x, double y) {
    if (Degenerate(e)) return false;
    // Edges 0->3, 3->2, 2->1, 1->0: the point lies on the inner side of all four.
    static constexpr int kFrom[4] = {0, 3, 2, 1};
    static constexpr int kTo[4] = {3, 2, 1, 0};
    // A point exactly on an edge gives a cross product of 0 and still counts as inside.
    for (int i = 0; i < 4; ++i) {
        const double ax = e.X[kFrom[i]], ay = e.Y[kFrom[i]];
        const double bx = e.X[kTo[i]], by = e.Y[kTo[i]];
        const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        if (cross > 0) return false;
    }
    return true;
}

bool TCollusionStack::HitsPicture(const TCollisionEntry& e, double x, double y) {
    if (Degenerate(e) || !e.Picture) return false;
    // Cuts the quad with the horizontal line at y. Each edge that spans y gives a crossing with an
    // interpolated screen x and source u, v. The leftmost and rightmost crossings make a span, and
    // the point's place along that span picks the source point. Horizontal edges are skipped.
    double xmin = 0, xmax = 0, umin = 0, vmin = 0, umax = 0, vmax = 0;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        const double ya = e.Y[i], yb = e.Y[j];
        if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
        const double t = (y - ya) / (yb - ya);
        const double ex = e.X[i] + t * (double{e.X[j]} - e.X[i]);
        const double eu = e.U[i] + t * (double{e.U[j]} - e.U[i]);
        const double ev = e.V[i] + t * (double{e.V[j]} - e.V[i]);
        if (!any || ex < xmin) xmin = ex, umin = eu, vmin = ev;
        if (!any || ex > xmax) xmax = ex, umax = eu, vmax = ev;
        any = true;
    }
    if (!any || x < xmin || x > xmax) return false;
    const double s = xmax > xmin ? (x - xmin) / (xmax - xmin) : 0.0;
    const double w = e.Picture->Width(), h = e.Picture->Height();
    // Source points are pixel corners; shifting by half a pixel makes the
    // picture's rounding pick the pixel the point lies in.
    const double u = std::clamp(umin + s * (umax - umin) - 0.5, 0.0, std::max(0.0, w - 0.5));
    const double v = std::clamp(vmin + s * (vmax - vmin) - 0.5, 0.0, std::max(0.0, h - 0.5));
    // A pixel counts as hit when its alpha byte is 128 or more.
    return (e.Picture->GetPixel(u, v) >> 24) >= 128;
}

}  // namespace vek
