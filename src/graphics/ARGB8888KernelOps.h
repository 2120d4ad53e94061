// Scalar pixel arithmetic of the blend kernels, shared by the kernel builds.
//
// Internal to the kernel files: everything here has internal linkage, so the
// AVX2 file can compile its own copy for its own target without the linker
// ever mixing it into code that runs on a processor without AVX2. Only
// <cstdint> is used for the same reason.
#pragma once

#include <cstdint>

#include "graphics/ARGB8888Kernels.h"

namespace vek {
namespace {

inline int KLane(uint32_t p, int i) { return static_cast<int>((p >> (8 * i)) & 0xFF); }
inline int KClamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Modulation variant M: bit 0 multiply by MulColor, bit 1 add AddColor.
template <int M>
inline uint32_t KModulate(uint32_t s, uint32_t mul, uint32_t add) {
    if constexpr (M == 0) {
        return s;
    } else {
        uint32_t r = 0;
        for (int i = 0; i < 4; ++i) {
            int v = KLane(s, i);
            if constexpr ((M & 1) != 0) v = (v * KLane(mul, i)) >> 8;
            if constexpr ((M & 2) != 0) {
                v += KLane(add, i);
                if (v > 255) v = 255;
            }
            r |= static_cast<uint32_t>(v) << (8 * i);
        }
        return r;
    }
}

// One lane of kernel K with source s, destination d, source alpha a and
// weight w = (255 - a) >> 1. Shifts of negative values are arithmetic.
template <int K>
inline int KLaneOp(int s, int d, int a, int w, int lane) {
    if constexpr (K == kBlend) {
        return s + (((d - s) * w) >> 7);
    } else if constexpr (K == kScreen) {
        const int p = (s * a) >> 8;
        return p + d - ((p * d) >> 8);
    } else if constexpr (K == kMultiply) {
        const int m = (s * d) >> 8;
        return m + (((d - m) * w) >> 7);
    } else if constexpr (K == kDifference) {
        const int dd = lane == 3 ? 0 : d;
        const int q = s > dd ? s - dd : dd - s;
        return q + (((dd - q) * w) >> 7);
    } else if constexpr (K == kLighten) {
        const int q = s > d ? s : d;
        return q + (((d - q) * w) >> 7);
    } else if constexpr (K == kDarken) {
        const int q = s < d ? s : d;
        return q + (((d - q) * w) >> 7);
    } else if constexpr (K == kAdd) {
        const int v = ((s * a) >> 8) + d;
        return v > 255 ? 255 : v;
    } else if constexpr (K == kSubtract) {
        const int v = d - ((s * a) >> 8);
        return v < 0 ? 0 : v;
    } else {
        return s;
    }
}

template <int K>
inline uint32_t KBlend(uint32_t s, uint32_t d) {
    if constexpr (K == kCopy0 || K == kCopy) {
        return s;
    } else {
        const int a = static_cast<int>(s >> 24);
        const int w = (255 - a) >> 1;
        uint32_t r = 0;
        for (int i = 0; i < 4; ++i)
            r |= static_cast<uint32_t>(KClamp255(KLaneOp<K>(KLane(s, i), KLane(d, i), a, w, i))) << (8 * i);
        return r;
    }
}

template <int M, int K>
inline uint32_t KPixel(uint32_t s, uint32_t d, const TKernelColors& c) {
    return KBlend<K>(KModulate<M>(s, c.MulColor, c.AddColor), d);
}

// Pixels [i, n) of a row whose pair structure starts at i (i and n - i even).
template <int M, int K>
inline void KPairsScalar(uint32_t* dst, const uint32_t* src, int32_t i, int32_t n, const TKernelColors& c) {
    for (; i + 1 < n; i += 2) {
        const uint32_t s0 = src[i], s1 = src[i + 1];
        if (((s0 | s1) >> 24) == 0) continue;
        const uint32_t d0 = dst[i], d1 = dst[i + 1];
        dst[i] = KPixel<M, K>(s0, d0, c);
        dst[i + 1] = KPixel<M, K>(s1, d1, c);
    }
}

// The odd first pixel of a row, done alone; returns where the pairs start.
template <int M, int K>
inline int32_t KFirstAlone(uint32_t* dst, const uint32_t* src, int32_t n, const TKernelColors& c) {
    if ((n & 1) == 0) return 0;
    if ((src[0] >> 24) != 0) dst[0] = KPixel<M, K>(src[0], dst[0], c);
    return 1;
}

template <int M, int K>
void KRowScalar(uint32_t* dst, const uint32_t* src, int32_t n, const TKernelColors& c) {
    if (n <= 0) return;
    KPairsScalar<M, K>(dst, src, KFirstAlone<M, K>(dst, src, n, c), n, c);
}

inline void KFillBlendScalar(uint32_t* dst, uint32_t color, int32_t n) {
    if ((color >> 24) == 0) return;
    for (int32_t i = 0; i < n; ++i) dst[i] = KBlend<kBlend>(color, dst[i]);
}

inline void KOpaqueScalar(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] | 0xFF000000u;
}

template <int M, int K>
void KRowOntoScalar(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TKernelColors& c) {
    for (int32_t i = 0; i < n; ++i) dst[i] = under[i];
    KRowScalar<M, K>(dst, src, n, c);
}

}  // namespace
}  // namespace vek

// A [modulation][mode] table of the row function template F.
#define VEK_KERNEL_ROW(F, M) \
    { F<M, 0>, F<M, 1>, F<M, 2>, F<M, 3>, F<M, 4>, F<M, 5>, F<M, 6>, F<M, 7>, F<M, 8>, F<M, 9> }
#define VEK_KERNEL_TABLE(F) \
    { VEK_KERNEL_ROW(F, 0), VEK_KERNEL_ROW(F, 1), VEK_KERNEL_ROW(F, 2), VEK_KERNEL_ROW(F, 3) }
// The [modulation] table of the blend onto another row.
#define VEK_ONTO_TABLE(F) \
    { F<0, kBlend>, F<1, kBlend>, F<2, kBlend>, F<3, kBlend> }
