// Pictures the picture benchmarks draw with: random opaque noise and a disc
// with a soft rim, made the same way on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "graphics/ARGB8888Lib.h"

namespace vek::bench {

inline uint32_t NextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

inline std::unique_ptr<TARGB8888> Picture(int32_t w, int32_t h) {
    auto img = std::make_unique<TARGB8888>();
    img->SetSize(w, h);
    return img;
}

inline std::unique_ptr<TARGB8888> OpaquePicture(int32_t w, int32_t h, uint32_t seed) {
    auto img = Picture(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img->ScanLine(y)[x] = NextRandom(seed) | 0xFF000000u;
    img->UpdateAlphaFlag();
    return img;
}

// A disc of `radius` in the middle of a w x h picture: opaque inside, an
// 8-pixel soft rim, transparent outside.
inline std::unique_ptr<TARGB8888> DiscPicture(int32_t w, int32_t h, double radius, uint32_t seed) {
    auto img = Picture(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            const auto a = static_cast<uint32_t>(std::clamp((radius - d) / 8.0, 0.0, 1.0) * 255);
            img->ScanLine(y)[x] = a ? (NextRandom(seed) & 0xFFFFFF) | a << 24 : 0;
        }
    img->UpdateAlphaFlag();
    return img;
}

}  // namespace vek::bench
