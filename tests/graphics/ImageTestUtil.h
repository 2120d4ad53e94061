// Small helpers for picture tests: pictures from pixel lists, pixel dumps
// that print well in failure messages, and a display surface that records
// presentations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Lib.h"

namespace vek::test {

inline std::unique_ptr<TARGB8888> MakeImage(int32_t w, int32_t h, uint32_t fill = 0) {
    auto img = std::make_unique<TARGB8888>();
    img->SetSize(w, h);
    if (fill) img->Clear(0, 0, w, h, fill);
    img->UpdateAlphaFlag();
    return img;
}

inline std::unique_ptr<TARGB8888> MakeImage(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels) {
    auto img = MakeImage(w, h);
    auto it = pixels.begin();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w && it != pixels.end(); ++x) img->ScanLine(y)[x] = *it++;
    img->UpdateAlphaFlag();
    return img;
}

// All pixels row by row.
inline std::vector<uint32_t> Pixels(const TARGB8888& img) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x) out.push_back(img.ScanLine(y)[x]);
    return out;
}

// Records presentations into a plain 32-bit buffer.
class RecordingTarget final : public IPresentTarget {
public:
    RecordingTarget(int w, int h) : w_(w), h_(h), pixels(static_cast<size_t>(w) * h, 0) {}
    bool LockBackSurface(TSurfaceDesc& s) override {
        ++locks;
        s.Width = w_;
        s.Height = h_;
        s.Pitch = w_ * 4;
        s.Pixels = pixels.data();
        s.BitCount = 32;
        return !failLock;
    }
    void UnlockBackSurface() override {}
    void PresentBackSurface(bool) override { ++presents; }
    void PresentBackSurfaceRects(bool, std::span<const TPresentRect> r) override {
        ++presents;
        rects.assign(r.begin(), r.end());
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w_ + x]; }

    int w_, h_;
    std::vector<uint32_t> pixels;
    // The rectangles of the last present that named them.
    std::vector<TPresentRect> rects;
    int locks = 0, presents = 0;
    bool failLock = false;
};

// A deterministic pseudo-random sequence (xorshift), so failures repeat.
struct TTestRandom {
    uint32_t state = 0x9E3779B9u;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int32_t Range(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
    }
};

}  // namespace vek::test
