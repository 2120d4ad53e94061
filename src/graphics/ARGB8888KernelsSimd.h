// The vector build of the row kernels, written once over a small set of
// register operations V (V128: SSE2, four pixels; V256: AVX2, eight pixels).
//
// Each block of pixels is unpacked to 16-bit lanes, modulated, blended and
// packed with unsigned saturation, exactly as the scalar formulas: products
// of two bytes fit an unsigned 16-bit lane (so a low multiply and a logical
// shift give (x * y) >> 8), and signed products (d - s) * w stay within
// +-255 * 127 (so an arithmetic shift gives the floor). Pairs whose two
// source alphas are 0 keep the destination, blocks made only of such pairs
// are not stored at all, and in `Blend` without a multiply a fully opaque
// block is stored as it is.
//
// Included only by the kernel build files, after they define V and (for
// AVX2) switch the target; everything here has internal linkage.
#pragma once

#include <cstdint>

#include "graphics/ARGB8888KernelOps.h"

namespace vek {
namespace {

template <class V, int M>
inline typename V::R SModulate(typename V::R s, typename V::R mul, typename V::R add, typename V::R c255) {
    if constexpr ((M & 1) != 0) s = V::Srl16(V::Mul16(s, mul), 8);
    if constexpr ((M & 2) != 0) s = V::Min16(V::Add16(s, add), c255);
    return s;
}

// Kernel K on one half (16-bit lanes) of a block; `w` holds the weight
// (255 - a) >> 1 of each pixel in its four lanes.
template <class V, int K>
inline typename V::R SKernel(typename V::R s, typename V::R d, typename V::R w, typename V::R c255) {
    using R = typename V::R;
    if constexpr (K == kBlend) {
        return V::Add16(s, V::Sra16(V::Mul16(V::Sub16(d, s), w), 7));
    } else if constexpr (K == kScreen) {
        const R p = V::Srl16(V::Mul16(s, V::AlphaLanes(s)), 8);
        return V::Sub16(V::Add16(p, d), V::Srl16(V::Mul16(p, d), 8));
    } else if constexpr (K == kMultiply) {
        const R m = V::Srl16(V::Mul16(s, d), 8);
        return V::Add16(m, V::Sra16(V::Mul16(V::Sub16(d, m), w), 7));
    } else if constexpr (K == kDifference) {
        const R dd = V::And(d, V::ColourLanes());
        const R q = V::Abs16(V::Sub16(s, dd));
        return V::Add16(q, V::Sra16(V::Mul16(V::Sub16(dd, q), w), 7));
    } else if constexpr (K == kLighten) {
        const R q = V::Max16(s, d);
        return V::Add16(q, V::Sra16(V::Mul16(V::Sub16(d, q), w), 7));
    } else if constexpr (K == kDarken) {
        const R q = V::Min16(s, d);
        return V::Add16(q, V::Sra16(V::Mul16(V::Sub16(d, q), w), 7));
    } else if constexpr (K == kAdd) {
        return V::Min16(V::Add16(V::Srl16(V::Mul16(s, V::AlphaLanes(s)), 8), d), c255);
    } else {
        return V::Max16(V::Sub16(d, V::Srl16(V::Mul16(s, V::AlphaLanes(s)), 8)), V::Zero());
    }
}

// The weights of one half from its modulated lanes.
template <class V>
inline typename V::R SWeight(typename V::R s, typename V::R c255) {
    return V::Srl16(V::Sub16(c255, V::AlphaLanes(s)), 1);
}

template <class V, int M, int K>
inline typename V::R SBlock(typename V::R s, typename V::R d, typename V::R mul, typename V::R add,
                            typename V::R c255) {
    using R = typename V::R;
    const R zero = V::Zero();
    R lo = SModulate<V, M>(V::UnpackLo(s, zero), mul, add, c255);
    R hi = SModulate<V, M>(V::UnpackHi(s, zero), mul, add, c255);
    if constexpr (K != kCopy0 && K != kCopy) {
        R wlo, whi;
        if constexpr ((M & 1) == 0) {
            // Alpha is not modulated: all eight weights come from the packed
            // pixels at once, (~s) >> 25 being (255 - a) >> 1.
            const R w = V::Srl32(V::AndNot(s, V::Set32(0xFFFFFFFFu)), 25);
            wlo = V::SpreadLo(w);
            whi = V::SpreadHi(w);
        } else {
            wlo = SWeight<V>(lo, c255);
            whi = SWeight<V>(hi, c255);
        }
        lo = SKernel<V, K>(lo, V::UnpackLo(d, zero), wlo, c255);
        hi = SKernel<V, K>(hi, V::UnpackHi(d, zero), whi, c255);
    }
    return V::Pack(lo, hi);
}

// `Blend` of one block without unpacking it. The even bytes of each pixel
// (blue, red) and the odd ones (green, alpha) are held in 16-bit lanes of
// their own by a mask and a shift, and the products are the high halves of
// 16 x 16 multiplies, so the block keeps the shift and shuffle units (two of
// the four vector pipes on most processors) far less busy than unpacking
// does. The results are the scalar formulas': (x * m) >> 8 is the high half
// of x * (m << 8), or of (x << 8) * m where the odd byte already sits high;
// ((d - s) * w) >> 7 is the high half of 2 (d - s) * (w << 8), floored as the
// arithmetic shift is; and a blend lies between its source and destination,
// so no lane leaves 0..255 and the halves join without saturation.
template <class V>
struct SBlendLanes {
    using R = typename V::R;
    R low = V::Set32(0x00FF00FFu), high = V::Set32(0xFF00FF00u), c255 = V::Set16(255);
    R mulEven, mulOdd, addEven, addOdd;
    explicit SBlendLanes(const TKernelColors& c)
        : mulEven(V::Sll16(V::And(V::Set32(c.MulColor), V::Set32(0x00FF00FFu)), 8)),
          mulOdd(V::Srl16(V::Set32(c.MulColor), 8)),
          addEven(V::And(V::Set32(c.AddColor), V::Set32(0x00FF00FFu))),
          addOdd(V::Srl16(V::Set32(c.AddColor), 8)) {}
};

template <class V, int M>
inline typename V::R SBlendBlock(typename V::R s, typename V::R d, const SBlendLanes<V>& k) {
    using R = typename V::R;
    R se, so;
    if constexpr ((M & 1) != 0) {
        se = V::MulHiU16(V::And(s, k.low), k.mulEven);
        so = V::MulHiU16(V::And(s, k.high), k.mulOdd);
    } else {
        se = V::And(s, k.low);
        so = V::Srl16(s, 8);
    }
    if constexpr ((M & 2) != 0) {
        se = V::Min16(V::Add16(se, k.addEven), k.c255);
        so = V::Min16(V::Add16(so, k.addOdd), k.c255);
    }
    // w << 8 in both lanes of each pixel, from (255 - a) & ~1 = 2w: at
    // bits 16..23 of the pixel when alpha was modulated, at 24..31 when not.
    // A byte shuffle puts alpha in both high bytes at once, where ~a & 0xFE
    // is 2w << 8.
    R w8;
    if constexpr (V::kByteShuffle) {
        const R a8 = (M & 1) != 0 ? V::template HighBytesOf<2>(so) : V::template HighBytesOf<3>(s);
        w8 = V::Srl16(V::AndNot(a8, V::Set32(0xFE00FE00u)), 1);
    } else if constexpr ((M & 1) != 0) {
        const R twoW = V::And(V::Sub16(k.c255, so), V::Set32(0x00FE0000u));
        w8 = V::Or(V::Sll32(twoW, 7), V::Srl32(twoW, 9));
    } else {
        const R twoW = V::AndNot(s, V::Set32(0xFE000000u));
        w8 = V::Or(V::Srl32(twoW, 1), V::Srl32(twoW, 17));
    }
    const R de = V::Sub16(V::And(d, k.low), se);
    const R dodd = V::Sub16(V::Srl16(d, 8), so);
    const R re = V::Add16(se, V::MulHi16(V::Add16(de, de), w8));
    const R ro = V::Add16(so, V::MulHi16(V::Add16(dodd, dodd), w8));
    return V::Or(re, V::Sll16(ro, 8));
}

// Onto: the destination row starts as `under`'s pixels (read from there,
// never from the destination), as if they were copied in first.
template <class V, int M, int K, bool Onto>
inline void SRowOf(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TKernelColors& c) {
    using R = typename V::R;
    if (n <= 0) return;
    if constexpr (Onto) {
        if (n & 1) dst[0] = under[0];
    }
    int32_t i = KFirstAlone<M, K>(dst, src, n, c);
    const R zero = V::Zero();
    const R c255 = V::Set16(255);
    const R alphaMask = V::Set32(0xFF000000u);
    const R mul = V::UnpackLo(V::Set32(c.MulColor), zero);
    const R add = V::UnpackLo(V::Set32(c.AddColor), zero);
    const SBlendLanes<V> lanes(c);
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const R s = V::Load(src + i);
        const R pairClear = V::PairClear(s);
        const uint32_t skip = V::MoveMask(pairClear);
        if (skip == V::kAllMask) {
            if constexpr (Onto) V::Store(dst + i, V::Load(under + i));
            continue;
        }
        if constexpr (K == kBlend && (M & 1) == 0) {
            if (V::MoveMask(V::Eq32(V::And(s, alphaMask), alphaMask)) == V::kAllMask) {
                if constexpr (M == 0)
                    V::Store(dst + i, s);
                else
                    V::Store(dst + i, V::Pack(SModulate<V, M>(V::UnpackLo(s, zero), mul, add, c255),
                                              SModulate<V, M>(V::UnpackHi(s, zero), mul, add, c255)));
                continue;
            }
        }
        const R d = V::Load((Onto ? under : dst) + i);
        R r;
        if constexpr (K == kBlend)
            r = SBlendBlock<V, M>(s, d, lanes);
        else
            r = SBlock<V, M, K>(s, d, mul, add, c255);
        if (skip != 0) r = V::Or(V::And(pairClear, d), V::AndNot(pairClear, r));
        V::Store(dst + i, r);
    }
    if constexpr (Onto) {
        for (int32_t k = i; k < n; ++k) dst[k] = under[k];
    }
    KPairsScalar<M, K>(dst, src, i, n, c);
}

template <class V, int M, int K>
void SRow(uint32_t* dst, const uint32_t* src, int32_t n, const TKernelColors& c) {
    SRowOf<V, M, K, false>(dst, src, dst, n, c);
}

template <class V, int M, int K>
void SRowOnto(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TKernelColors& c) {
    SRowOf<V, M, K, true>(dst, src, under, n, c);
}

// `Blend` of one colour over a row: the source lanes and the weight are the
// same for every pixel, so (d - s) * w is taken as d * w - s * w with s * w
// made once (both products and their difference fit a signed 16-bit lane).
template <class V>
void SFillBlend(uint32_t* dst, uint32_t color, int32_t n) {
    using R = typename V::R;
    if ((color >> 24) == 0 || n <= 0) return;
    const R zero = V::Zero();
    const R s = V::UnpackLo(V::Set32(color), zero);
    const R w = V::Set16(static_cast<int16_t>((255 - (color >> 24)) >> 1));
    const R sw = V::Mul16(s, w);
    int32_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const R d = V::Load(dst + i);
        const R lo = V::Add16(s, V::Sra16(V::Sub16(V::Mul16(V::UnpackLo(d, zero), w), sw), 7));
        const R hi = V::Add16(s, V::Sra16(V::Sub16(V::Mul16(V::UnpackHi(d, zero), w), sw), 7));
        V::Store(dst + i, V::Pack(lo, hi));
    }
    KFillBlendScalar(dst + i, color, n - i);
}

template <class V>
void SOpaqueRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t n) {
    const typename V::R opaque = V::Set32(0xFF000000u);
    int32_t i = 0;
    for (; i + V::kPixels <= n; i += V::kPixels) V::Store(dst + i, V::Or(V::Load(src + i), opaque));
    KOpaqueScalar(dst + i, src + i, n - i);
}

}  // namespace
}  // namespace vek
