// The scene's frame: update and draw forwarded to the objects with the
// camera set into them, the priority order, and the pointer (moves, clicks,
// objects under a point).
//
// Objects below priority 1000 see the scene through the camera; objects at
// 1000 or above are fixed to the screen. The pointer goes the other way
// through each object's view: the inverse transform is done in single
// precision, in which a quarter turn maps a point exactly onto the axis.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/uVekObjectManager.h"

#include "graphics/ARGB8888Lib.h"

namespace vek {
namespace {

constexpr int32_t kFixedPriority = 1000;
// Where objects below a blocking one receive the pointer: nowhere they can
// be hit.
constexpr int kNowhere = 65536;

bool InLayers(const TVekObjectDataCustom& o, uint16_t layers) { return o.Layer <= 15 && (layers >> o.Layer) & 1; }

}  // namespace

void TVekObjectManager::SetView(TVekObjectDataCustom& o, bool camera) const {
    if (camera) {
        o.ViewX = CameraX;
        o.ViewY = CameraY;
        o.ViewScaleX = CameraScaleX;
        o.ViewScaleY = CameraScaleY;
        o.ViewRotation = CameraRotation;
    } else {
        o.ViewX = o.ViewY = 0;
        o.ViewScaleX = o.ViewScaleY = 1;
        o.ViewRotation = 0;
    }
}

void TVekObjectManager::Update(uint32_t inputMask, int32_t step, uint16_t layers) {
    // Objects can be added or removed by what an update does; walk by index.
    for (size_t i = 0; i < objects_.size(); ++i) {
        TVekObjectDataCustom& o = *objects_[i];
        if (!InLayers(o, layers)) continue;
        SetView(o, true);
        o.Update(inputMask, step);
        // An update that removed the object itself raised the count then.
        if (i < objects_.size() && objects_[i].get() == &o && !o.UpdateKeptDrawing()) MarkChanged();
    }
    orderDirty_ = true;
}

void TVekObjectManager::Draw(IDrawCommands& draw, uint32_t showMask, uint16_t layers, bool drawFixed) {
    ++drawPass_;
    vouched_.pass = 0;
    uint32_t visited = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        TVekObjectDataCustom& o = *objects_[i];
        if (!InLayers(o, layers)) continue;
        o.drawnPass_ = drawPass_;
        o.drawnAt_ = visited++;
        o.drawnThen_ = o.Priority() < kFixedPriority || drawFixed;
        if (o.Priority() < kFixedPriority) {
            SetView(o, true);
            o.Draw(draw, showMask);
        } else if (drawFixed) {
            SetView(o, false);
            o.Draw(draw, showMask);
            SetView(o, true);
        }
    }
    drawnTarget_ = &draw;
    drawnShowMask_ = showMask;
    drawnLayers_ = layers;
    drawnFixed_ = drawFixed;
    drawnCount_ = visited;
}

bool TVekObjectManager::RecordDrawn() {
    if (drawPass_ == 0 || !drawnTarget_) return false;
    for (size_t i = 0; i < objects_.size(); ++i) {
        TVekObjectDataCustom& o = *objects_[i];
        if (o.drawnPass_ != drawPass_ || !o.drawnThen_) continue;
        const bool fixed = o.Priority() >= kFixedPriority;
        SetView(o, !fixed);
        const bool vouched = o.RecordDrawn(*drawnTarget_, drawnShowMask_);
        SetView(o, true);
        if (!vouched) return false;
    }
    recordedPass_ = drawPass_;
    Vouched();
    return true;
}

void TVekObjectManager::Vouched() {
    vouched_.pass = drawPass_;
    vouched_.changes = changes_;
    vouched_.serials = SerialsGiven();
    const float camera[5] = {CameraX, CameraY, CameraScaleX, CameraScaleY, CameraRotation};
    std::copy_n(camera, 5, vouched_.camera);
}

bool TVekObjectManager::StillVouched() const {
    const float camera[5] = {CameraX, CameraY, CameraScaleX, CameraScaleY, CameraRotation};
    // The camera compares by bits: a NaN that stands is the same view.
    return vouched_.pass == drawPass_ && vouched_.changes == changes_ && vouched_.serials == SerialsGiven() &&
           std::memcmp(camera, vouched_.camera, sizeof camera) == 0;
}

bool TVekObjectManager::DrawsAsBefore(const IDrawCommands& draw, uint32_t showMask, uint16_t layers,
                                      bool drawFixed) {
    if (drawPass_ == 0 || recordedPass_ != drawPass_ || &draw != drawnTarget_ || showMask != drawnShowMask_ || layers != drawnLayers_ ||
        drawFixed != drawnFixed_)
        return false;
    if (StillVouched()) return true;
    // The same objects in the same places: an object added since has not
    // been visited by the last pass, one removed leaves the count short.
    uint32_t visited = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        TVekObjectDataCustom& o = *objects_[i];
        if (!InLayers(o, layers)) continue;
        if (o.drawnPass_ != drawPass_ || o.drawnAt_ != visited++) return false;
        const bool fixed = o.Priority() >= kFixedPriority;
        if (o.drawnThen_ != (!fixed || drawFixed)) return false;
        if (fixed && !drawFixed) continue;
        SetView(o, !fixed);
        const bool same = o.DrawsAsBefore(draw, showMask);
        SetView(o, true);
        if (!same) return false;
    }
    if (visited != drawnCount_) return false;
    Vouched();
    return true;
}

void TVekObjectManager::ReloadAll() {
    MarkChanged();
    for (auto& o : objects_) o->Reload();
    orderDirty_ = true;
}

const std::vector<int32_t>& TVekObjectManager::SortedOrder() {
    if (!orderDirty_ && sortedOrder_.size() == objects_.size()) return sortedOrder_;
    const size_t n = objects_.size();
    sortedOrder_.resize(n);
    sortKeys_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        sortedOrder_[i] = static_cast<int32_t>(i);
        sortKeys_[i] = objects_[i]->Priority();
    }
    // Highest priority first, by selection: each place takes the highest
    // key of the rest, scanning from the end towards it and keeping the
    // first found on a tie. Which of two overlapping objects of equal
    // priority gets the pointer follows from this exact walk (three equal
    // ones come out 2, 0, 1), and games are built on it, so it is not
    // replaced by a stable sort. The keys move with their entries, so the
    // scan reads one array in order.
    for (size_t i = 0; i < n; ++i) {
        size_t best = n - 1;
        for (size_t j = n - 1; j-- > i;)
            if (sortKeys_[j] > sortKeys_[best]) best = j;
        std::swap(sortedOrder_[best], sortedOrder_[i]);
        std::swap(sortKeys_[best], sortKeys_[i]);
    }
    orderDirty_ = false;
    return sortedOrder_;
}

void TVekObjectManager::ToObject(TVekObjectDataCustom& o, int x, int y, int& ox, int& oy) const {
    if (o.Priority() >= kFixedPriority) {
        ox = x;
        oy = y;
        return;
    }
    const float halfW = static_cast<float>(screenWidth_) / 2.0f, halfH = static_cast<float>(screenHeight_) / 2.0f;
    const float dx = static_cast<float>(x) - halfW, dy = static_cast<float>(y) - halfH;
    float rx = dx, ry = dy;
    if (std::isfinite(o.ViewRotation) && o.ViewRotation != std::trunc(o.ViewRotation)) {
        const float a = -o.ViewRotation * 2.0f * 3.14159265358979f;
        if (a != o.CachedAngle) {
            o.CachedAngle = a;
            o.CachedSin = std::sin(a);
            o.CachedCos = std::cos(a);
        }
        rx = dx * o.CachedCos - dy * o.CachedSin;
        ry = dx * o.CachedSin + dy * o.CachedCos;
    }
    float sx = o.ViewScaleX, sy = o.ViewScaleY;
    if (!(sx >= 0.0001f)) sx = 0.001f;
    if (!(sy >= 0.0001f)) sy = 0.001f;
    ox = TruncCoord(rx / sx + halfW + o.ViewX);
    oy = TruncCoord(ry / sy + halfH + o.ViewY);
}

TVekObjectDataCustom* TVekObjectManager::MouseMove(uint32_t inputMask, int x, int y, uint16_t layers,
                                                   uint32_t buttons) {
    const std::vector<int32_t> order = SortedOrder();
    TVekObjectDataCustom* hover = nullptr;
    bool blocked = false;
    for (int32_t index : order) {
        if (static_cast<size_t>(index) >= objects_.size()) break;
        TVekObjectDataCustom& o = *objects_[static_cast<size_t>(index)];
        if (!InLayers(o, layers)) continue;
        int ox, oy;
        ToObject(o, blocked ? kNowhere : x, blocked ? kNowhere : y, ox, oy);
        if (o.MouseMove(inputMask, buttons, ox, oy)) hover = &o;
        if (!blocked && o.IsBlocking() && o.HitTest(inputMask, ox, oy)) blocked = true;
    }
    // Hover changes only the objects that react to it (buttons, scroll
    // bars), and none of those vouches for its drawing; the one handed out
    // may be changed by the caller.
    if (hover) MarkChanged();
    return hover;
}

void TVekObjectManager::Click(uint32_t inputMask, uint32_t buttons, int x, int y, uint16_t layers) {
    // A picture keeps the pointer's place and may change its motion.
    MarkChanged();
    const std::vector<int32_t> order = SortedOrder();
    bool blocked = false;
    for (int32_t index : order) {
        if (static_cast<size_t>(index) >= objects_.size()) break;
        TVekObjectDataCustom& o = *objects_[static_cast<size_t>(index)];
        if (!InLayers(o, layers)) continue;
        int ox, oy;
        ToObject(o, blocked ? kNowhere : x, blocked ? kNowhere : y, ox, oy);
        o.MouseClick(inputMask, buttons & 255, ox, oy);
        if (!blocked && o.IsBlocking() && o.HitTest(inputMask, ox, oy)) blocked = true;
    }
}

std::vector<TVekObjectDataCustom*> TVekObjectManager::ObjectsAt(uint32_t inputMask, int x, int y, uint16_t layers) {
    MarkChanged();
    std::vector<TVekObjectDataCustom*> hits;
    for (int32_t index : SortedOrder()) {
        TVekObjectDataCustom& o = *objects_[static_cast<size_t>(index)];
        if (!InLayers(o, layers)) continue;
        int ox, oy;
        ToObject(o, x, y, ox, oy);
        if (!o.HitTest(inputMask, ox, oy)) continue;
        hits.push_back(&o);
        if (o.IsBlocking()) break;
    }
    return hits;
}

}  // namespace vek
