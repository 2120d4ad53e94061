// Keyboard and gamepad cursor movement between the anchor points of the
// clickable objects: by direction (weighted distance along and across the
// line of travel) and by order value (tab-like, optionally by groups of a
// hundred). Costs are computed in 64 bits: anchor points come from scripts.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scene/uVekObjectManager.h"

namespace vek {

// Only objects whose layer, with bit 7 masked off, is 1, 2, 3, 7 or 8 take part (0x81 counts as
// 1). Anchors keep the list's order.
std::vector<TVekObjectManager::TAnchor> TVekObjectManager::Anchors(uint32_t inputMask) const {
    std::vector<TAnchor> anchors;
    for (const auto& o : objects_) {
        const uint8_t layer = o->Layer & 0x7F;
        if (layer != 1 && layer != 2 && layer != 3 && layer != 7 && layer != 8) continue;
        TAnchor a{};
        if (o->NavAnchor(inputMask, a.x, a.y, a.order)) anchors.push_back(a);
    }
    return anchors;
}

TVekObjectManager::TPoint TVekObjectManager::NavigateDirection(int32_t x, int32_t y, uint32_t inputMask, int32_t dirX,
                                                               int32_t dirY, int32_t maxX, int32_t maxY) {
    const std::vector<TAnchor> anchors = Anchors(inputMask);
    TPoint result{x, y};
    if (anchors.empty()) return result;
    const int64_t along = navAlong_, across = navAcross_;
    // The axis of travel gets the along weight and the other axis gets the across weight. Moving
    // right with the defaults gives wx = 1 and wy = 10.
    const int64_t wx = dirX != 0 ? along : across;
    const int64_t wy = dirY != 0 ? along : across;
    // Anchors costing 65536 or more are never chosen by the directed pass.
    int64_t best = 65536;
    bool found = false;
    for (const TAnchor& a : anchors) {
        if (a.x < 0 || a.x > maxX || a.y < 0 || a.y > maxY) continue;
        const int64_t ddx = int64_t{a.x} - x, ddy = int64_t{a.y} - y;
        // Anchors within 3 pixels on both axes count as where the cursor already is.
        if (std::llabs(ddx) <= 3 && std::llabs(ddy) <= 3) continue;
        const int64_t px = ddx * dirX, py = ddy * dirY;
        // On an axis with no direction, p is 0. An anchor behind the cursor on either moving axis,
        // or less than 4 pixels ahead, is skipped.
        if (px < 0 || py < 0 || px + py <= 3) continue;
        int64_t cost = std::llabs(ddx) * wx + std::llabs(ddy) * wy;
        const bool onLine = (dirX != 0 && std::llabs(ddy) < 3) || (dirY != 0 && std::llabs(ddx) < 3);
        // An anchor almost on the line of travel costs a quarter of its plain distance. From
        // (100,100) moving right, (300,101) costs min(210, 50) = 50, while (150,120) costs 50 +
        // 200 = 250.
        if (onLine) cost = std::min<int64_t>(cost, (std::llabs(ddx) + std::llabs(ddy)) / 4);
        // The strict < keeps the earliest anchor on a tie.
        if (cost < best) {
            best = cost;
            result = {a.x, a.y};
            found = true;
        }
    }
    if (found) return result;
    // Nothing that way: the nearest anchor in any direction, unless it is
    // almost where the cursor is.
    int64_t nearest = -1;
    TPoint candidate{x, y};
    for (const TAnchor& a : anchors) {
        const int64_t d = std::llabs(int64_t{a.x} - x) * wx + std::llabs(int64_t{a.y} - y) * wy;
        if (nearest < 0 || d < nearest) {
            nearest = d;
            candidate = {a.x, a.y};
        }
    }
    return nearest < 50 ? TPoint{x, y} : candidate;
}

TVekObjectManager::TPoint TVekObjectManager::NavigateOrder(int32_t x, int32_t y, uint32_t inputMask, int32_t step) {
    std::vector<TAnchor> anchors = Anchors(inputMask);
    if (anchors.empty()) return {x, y};
    // The sort is stable, so anchors with equal order keep their list order.
    std::stable_sort(anchors.begin(), anchors.end(),
                     [](const TAnchor& a, const TAnchor& b) { return a.order < b.order; });
    const auto n = static_cast<int32_t>(anchors.size());
    int32_t current = -1;
    for (int32_t i = 0; i < n && current < 0; ++i)
        if (std::llabs(int64_t{anchors[static_cast<size_t>(i)].x} - x) <= 1 &&
            std::llabs(int64_t{anchors[static_cast<size_t>(i)].y} - y) <= 1)
            current = i;
    // When the cursor is on no anchor, or there is only one anchor, it goes to the nearest anchor
    // by truncated Euclidean distance, taking the first one on a tie.
    if (current < 0 || n == 1) {
        size_t best = 0;
        int64_t bestDistance = -1;
        for (size_t i = 0; i < anchors.size(); ++i) {
            const double dx = static_cast<double>(anchors[i].x) - x, dy = static_cast<double>(anchors[i].y) - y;
            const auto d = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return {anchors[best].x, anchors[best].y};
    }
    // Any index wraps into 0..n-1, negative ones too. With n = 5, index -1 gives 4.
    auto at = [&](int64_t i) -> const TAnchor& { return anchors[static_cast<size_t>(((i % n) + n) % n)]; };
    // Any step other than ±100 moves that many places with wrap-around, and a step of 0 stays on
    // the current anchor.
    if (std::abs(step) != 100) {
        const TAnchor& a = at(int64_t{current} + step);
        return {a.x, a.y};
    }
    // Groups come from integer division, so orders -99 to 99 share group 0. With orders 5, 105,
    // 110 and 210 and the cursor on 105, +100 skips 110 and lands on 210, and -100 lands on 5.
    const int32_t dir = step > 0 ? 1 : -1;
    const int32_t group = at(current).order / 100;
    for (int32_t k = 1; k < n; ++k) {
        const TAnchor& a = at(int64_t{current} + int64_t{dir} * k);
        if (a.order / 100 == group) continue;
        // The first (lowest order) anchor of the group reached.
        const int32_t reached = a.order / 100;
        for (const TAnchor& b : anchors)
            if (b.order / 100 == reached) return {b.x, b.y};
    }
    // When every anchor is in one group, this falls back to a single step that way.
    return NavigateOrder(x, y, inputMask, dir);
}

}  // namespace vek
