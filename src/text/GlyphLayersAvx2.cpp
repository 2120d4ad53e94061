// The one-pass layer blend, sixteen pixels per step. The whole file is
// compiled for AVX2 and only reached after the processor was found to have
// it (GlyphLayers.cpp checks the active kernel level), so the program
// itself stays a baseline x86-64 build; it calls no inline function of
// another file, so no AVX2 code can be merged into code other files run.
#if defined(__x86_64__) || defined(_M_X64)

#include <immintrin.h>

#include "text/GlyphLayers.h"
#include "text/SystemFont.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace vek {
namespace {

// Sixteen pixels as four planes of 16-bit channels, pixels in order, so a
// layer's sixteen coverage bytes widen straight onto them.
struct TPlanes {
    __m256i b, g, r, a;
};

// A layer's colour, each channel in every 16-bit lane; `fresh*` is what a
// transparent pixel takes (channel x 255 >> 8).
struct TLayerPaint {
    __m256i b, g, r, a;
    __m256i freshB, freshG, freshR;
};

// Within each 128-bit half: bytes B0 B1 B2 B3 G0 .. A3 from four BGRA
// pixels, and back (the same transpose).
inline __m256i Transpose4x4() {
    return _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10,
                            14, 3, 7, 11, 15);
}

inline TPlanes Split(__m256i lo, __m256i hi) {
    const __m256i t = Transpose4x4(), zero = _mm256_setzero_si256();
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // Each register becomes B0-7 G0-7 | R0-7 A0-7 (of its eight pixels).
    const __m256i p = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(lo, t), order);
    const __m256i q = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(hi, t), order);
    const __m256i bg = _mm256_permute2x128_si256(p, q, 0x20), ra = _mm256_permute2x128_si256(p, q, 0x31);
    return {_mm256_unpacklo_epi8(bg, zero), _mm256_unpackhi_epi8(bg, zero), _mm256_unpacklo_epi8(ra, zero),
            _mm256_unpackhi_epi8(ra, zero)};
}

inline void Join(const TPlanes& c, __m256i& lo, __m256i& hi) {
    const __m256i t = Transpose4x4();
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i bg = _mm256_packus_epi16(c.b, c.g), ra = _mm256_packus_epi16(c.r, c.a);
    lo = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(bg, ra, 0x20), order), t);
    hi = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(_mm256_permute2x128_si256(bg, ra, 0x31), order), t);
}

// D + ((C - D) x k >> 7), written as D + ((D - C) x -k >> 7): the same
// product, with the colour as the memory operand. Never leaves 0..255.
inline __m256i Mix(__m256i d, const __m256i& c, __m256i negK) {
    return _mm256_add_epi16(d, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(d, c), negK), 7));
}

inline void MixAll(TPlanes& px, const TLayerPaint& paint, __m256i negK) {
    px.b = Mix(px.b, paint.b, negK);
    px.g = Mix(px.g, paint.g, negK);
    px.r = Mix(px.r, paint.r, negK);
    px.a = Mix(px.a, paint.a, negK);
}

inline __m256i Lanes(uint32_t v) { return _mm256_set1_epi16(static_cast<int16_t>(v & 0xFF)); }

inline __m128i Load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

}  // namespace

// Every channel moves towards the layer's colour by D + ((C - D) x (v >> 1)
// >> 7); a pixel whose alpha is 0 instead takes the colour's RGB x 255 >> 8
// and alpha ca x v >> 8. An alpha that is not 0 stays so (the mix lies
// between two non-zero alphas), so sixteen pixels with no transparent one
// skip that test for all their layers.
void BlendGlyphLayersAvx2(uint32_t* pixels, int32_t width, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          const TGlyphLayer* layers, int32_t count) {
    const __m256i zero = _mm256_setzero_si256();
    TLayerPaint paint[kFontLayers];
    const uint8_t* cov[kFontLayers];
    const int8_t* weight[kFontLayers];
    int64_t stride[kFontLayers];
    for (int32_t l = 0; l < count; ++l) {
        const uint32_t c = layers[l].Color;
        paint[l] = {Lanes(c),
                    Lanes(c >> 8),
                    Lanes(c >> 16),
                    Lanes(c >> 24),
                    Lanes((c & 0xFF) * 255 >> 8),
                    Lanes((c >> 8 & 0xFF) * 255 >> 8),
                    Lanes((c >> 16 & 0xFF) * 255 >> 8)};
        const TGlyph& g = *layers[l].Glyph;
        stride[l] = g.PaddedStride;
        const int64_t at = (int64_t{y1} - layers[l].Y) * g.PaddedStride + (int64_t{x1} - layers[l].X);
        cov[l] = g.Padded + at;
        weight[l] = g.PaddedWeight + at;
    }
    const int32_t w = x2 - x1;
    const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t y = y1; y < y2; ++y) {
        uint32_t* row = pixels + static_cast<int64_t>(y) * width + x1;
        for (int32_t i = 0; i < w; i += 16) {
            __m128i any = _mm_setzero_si128();
            for (int32_t l = 0; l < count; ++l) any = _mm_or_si128(any, Load16(cov[l] + i));
            if (_mm_testz_si128(any, any)) continue;
            uint32_t* p = row + i;
            // Sixteen whole pixels while the target's row has them: columns
            // past the box have no coverage in any layer and come out as
            // they went in. Only at the target's right edge are the loads
            // and stores masked.
            const int32_t n = x1 + i + 16 <= width ? 16 : w - i;
            __m256i lo, hi, keepLo = zero, keepHi = zero;
            if (n >= 16) {
                lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
                hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
            } else {
                keepLo = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), index);
                keepHi = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8), index);
                lo = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), keepLo);
                hi = _mm256_maskload_epi32(reinterpret_cast<const int*>(p + 8), keepHi);
            }
            TPlanes px = Split(lo, hi);
            const __m256i clear = _mm256_cmpeq_epi16(px.a, zero);
            if (_mm256_testz_si256(clear, clear))
                for (int32_t l = 0; l < count; ++l) {
                    const __m128i k = Load16(weight[l] + i);
                    if (!_mm_testz_si128(k, k)) MixAll(px, paint[l], _mm256_cvtepi8_epi16(k));
                }
            else
                for (int32_t l = 0; l < count; ++l) {
                    const __m256i v = _mm256_cvtepu8_epi16(Load16(cov[l] + i));
                    const __m256i negK = _mm256_cvtepi8_epi16(Load16(weight[l] + i));
                    const __m256i take =
                        _mm256_andnot_si256(_mm256_cmpeq_epi16(v, zero), _mm256_cmpeq_epi16(px.a, zero));
                    MixAll(px, paint[l], negK);
                    if (_mm256_testz_si256(take, take)) continue;
                    const TLayerPaint& c = paint[l];
                    px.b = _mm256_blendv_epi8(px.b, c.freshB, take);
                    px.g = _mm256_blendv_epi8(px.g, c.freshG, take);
                    px.r = _mm256_blendv_epi8(px.r, c.freshR, take);
                    px.a = _mm256_blendv_epi8(px.a, _mm256_srli_epi16(_mm256_mullo_epi16(v, c.a), 8), take);
                }
            Join(px, lo, hi);
            if (n >= 16) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), lo);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), hi);
            } else {
                _mm256_maskstore_epi32(reinterpret_cast<int*>(p), keepLo, lo);
                _mm256_maskstore_epi32(reinterpret_cast<int*>(p + 8), keepHi, hi);
            }
        }
        for (int32_t l = 0; l < count; ++l) {
            cov[l] += stride[l];
            weight[l] += stride[l];
        }
    }
}

}  // namespace vek

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
