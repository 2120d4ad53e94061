// TKeyStack and TCollusionStack: the two small fixed-size stacks of a
// drawing pass. The key stack combines the transforms of grouped layers; the
// collision stack keeps the hit areas of the last Advance for mouse tests.
// Both are fixed arrays, so a frame allocates nothing.
#pragma once

#include <cstdint>

#include "graphics/ARGB8888Lib.h"

namespace vek {

class TAnimationBMP;

// One layer evaluated at one time; all zero when nothing is shown.
struct TLayerState {
    uint8_t Type = 0, RawBlend = 0, Mode = 0;
    int32_t Image1 = 0, Image2 = 0;
    float Src1[4] = {};  // x, y, w, h
    float Src2[4] = {};
    int32_t FrameTime = 0, FrameTime2 = 0;
    float X = 0, Y = 0, W = 0, H = 0;
    float Depth = 0;
    float Turns = 0;
    uint32_t AddColor = 0, Tint = 0;
    int32_t Opacity = 0, Progress = 0;
    uint8_t Event = 0;
    int32_t SrcAnchor = 0, DstAnchor = 0;
    int32_t Vague = 0;
    int32_t Args[4] = {};
};

// Per-byte saturating sum and per-byte product / 255 of two ARGB words.
uint32_t AddColorsSaturated(uint32_t a, uint32_t b);
uint32_t MultiplyColors(uint32_t a, uint32_t b);

class TKeyStack {
public:
    static constexpr int kCapacity = 31;

    void Clear() { count_ = 0; }
    int Count() const { return count_; }
    // Ignored when full.
    void Push(const TLayerState& r);
    // Combines the top entry into `r` (nothing on an empty stack).
    void Apply(TLayerState& r) const;
    void Pop() {
        if (count_ > 0) --count_;
    }

private:
    static void Combine(TLayerState& r, const TLayerState& top);
    TLayerState items_[kCapacity];
    int count_ = 0;
};

struct TCollisionEntry {
    float X[4] = {}, Y[4] = {};  // screen corners
    float U[4] = {}, V[4] = {};  // source corners (picture entries)
    const TARGB8888* Picture = nullptr;  // none for a rectangle
    float Priority = 0;
    int32_t Motion = 0, Layer = 0, Key = 0;
    TAnimationBMP* Animation = nullptr;
    TAnimationBMP* Root = nullptr;
    intptr_t Tag = 0;
};

class TCollusionStack {
public:
    static constexpr int kCapacity = 32;

    void Clear() {
        count_ = 0;
        orderDirty_ = true;
    }
    int Count() const { return count_; }
    const TCollisionEntry& Entry(int i) const { return entries_[i]; }
    // Dropped when full.
    void Add(const TCollisionEntry& entry);
    // Index of the highest-priority entry the point hits (equal priorities
    // in the order they were added), or -1.
    int HitIndex(double x, double y);
    bool HitTest(double x, double y) { return HitIndex(x, y) >= 0; }

    static bool HitsRectangle(const TCollisionEntry& e, double x, double y);
    static bool HitsPicture(const TCollisionEntry& e, double x, double y);

private:
    TCollisionEntry entries_[kCapacity];
    int order_[kCapacity] = {};
    int count_ = 0;
    bool orderDirty_ = true;
};

}  // namespace vek
