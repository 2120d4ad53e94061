// Two-picture region operations of the screen transitions: AverageOnto,
// CrossFade and RuleFade. Each clips like a 1:1 draw against all the
// pictures involved, works on pairs of columns (an odd last column is left
// as it was) and obeys the interlace rule.
#include "graphics/ARGB8888Internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vek {
namespace {

#if defined(__SSE2__)
// from + (((to - from) * w) >> 7) on the 16 bytes of four pixels; wLow and
// wHigh hold the weights of pixels 0-1 and 2-3 in their 16-bit lanes. The
// products fit 16 bits (255 * 127) and the result lies between from and to.
inline __m128i Mix4(__m128i from, __m128i to, __m128i wLow, __m128i wHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i fLow = _mm_unpacklo_epi8(from, zero), fHigh = _mm_unpackhi_epi8(from, zero);
    const __m128i tLow = _mm_unpacklo_epi8(to, zero), tHigh = _mm_unpackhi_epi8(to, zero);
    const __m128i dLow = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(tLow, fLow), wLow), 7);
    const __m128i dHigh = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(tHigh, fHigh), wHigh), 7);
    return _mm_packus_epi16(_mm_add_epi16(fLow, dLow), _mm_add_epi16(fHigh, dHigh));
}
#endif

// from + (((to - from) * w) >> 7) for every byte of n pixels.
void MixRow(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t n, int32_t w) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
    for (; x + 4 <= n; x += 4) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Mix4(f, t, weight, weight));
    }
#endif
    for (; x < n; ++x) out[x] = MixLanes(from[x], to[x], w);
}

// The same with each pixel's weight taken from its rule alpha r:
// clamp((r - h) << shift, 0, 255) >> 1.
void RuleRow(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t n, const TRule& rule,
             const uint8_t weights[256]) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i h = _mm_set1_epi32(rule.h);
    const __m128i shift = _mm_cvtsi32_si128(__builtin_ctz(static_cast<unsigned>(rule.e)));
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (; x + 4 <= n; x += 4) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i scaled = _mm_sll_epi32(_mm_sub_epi32(_mm_srli_epi32(f, 24), h), shift);
        __m128i w = _mm_packs_epi32(scaled, scaled);  // four weights, saturated to 16 bits
        w = _mm_srli_epi16(_mm_min_epi16(_mm_max_epi16(w, zero), top), 1);
        const __m128i pairs = _mm_unpacklo_epi16(w, w);  // w0 w0 w1 w1 w2 w2 w3 w3
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         Mix4(f, t, _mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)));
    }
#endif
    for (; x < n; ++x) out[x] = MixLanes(from[x], to[x], weights[from[x] >> 24]);
}

}  // namespace

void TARGB8888::AverageOnto(TARGB8888* dest, int32_t dx, int32_t dy, int32_t sx1, int32_t sy1, int32_t sx2,
                            int32_t sy2, TInterlace interlace) const {
    if (!bitmap_ || !dest || !dest->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, Width(), Height(), dest->Width(), dest->Height(), a)) return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    for (int32_t k = 0; k < a.h; ++k) {
        if (!interlace.Writes(a.dy + k)) continue;
        const uint32_t* s = bitmap_->ScanLine(a.sy + k) + a.sx;
        uint32_t* d = dest->bitmap_->ScanLine(a.dy + k) + a.dx;
        for (int32_t x = 0; x < pairs; ++x) d[x] = ((s[x] >> 1) & 0x7F7F7F7F) + ((d[x] >> 1) & 0x7F7F7F7F);
    }
}

void TARGB8888::CrossFade(TARGB8888* out, const TARGB8888* to, int32_t alpha, int32_t sx1, int32_t sy1, int32_t sx2,
                          int32_t sy2, int32_t dx, int32_t dy, TInterlace interlace) const {
    if (!bitmap_ || !out || !out->bitmap_ || !to || !to->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, std::min(Width(), to->Width()), std::min(Height(), to->Height()),
                      out->Width(), out->Height(), a))
        return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    const int32_t w = (255 - std::clamp(alpha, 0, 255)) >> 1;
    for (int32_t k = 0; k < a.h; ++k) {
        if (!interlace.Writes(a.dy + k)) continue;
        MixRow(out->bitmap_->ScanLine(a.dy + k) + a.dx, bitmap_->ScanLine(a.sy + k) + a.sx,
               to->bitmap_->ScanLine(a.sy + k) + a.sx, pairs, w);
    }
}

void TARGB8888::RuleFade(TARGB8888* out, const TARGB8888* to, int32_t vague, int32_t progress, int32_t sx1, int32_t sy1,
                         int32_t sx2, int32_t sy2, int32_t dx, int32_t dy, TInterlace interlace) const {
    if (!bitmap_ || !out || !out->bitmap_ || !to || !to->bitmap_) return;
    TCopyArea a;
    if (!ClipCopyArea(dx, dy, sx1, sy1, sx2, sy2, std::min(Width(), to->Width()), std::min(Height(), to->Height()),
                      out->Width(), out->Height(), a))
        return;
    const int32_t pairs = a.w & ~1;
    if (pairs < 2) return;
    const TRule rule(vague, std::clamp(progress, 0, 255));
    // One weight per rule alpha, looked up per pixel.
    uint8_t weights[256];
    for (int32_t r = 0; r < 256; ++r) weights[r] = static_cast<uint8_t>(rule.Weight(static_cast<uint32_t>(r)) >> 1);
    for (int32_t k = 0; k < a.h; ++k) {
        if (!interlace.Writes(a.dy + k)) continue;
        RuleRow(out->bitmap_->ScanLine(a.dy + k) + a.dx, bitmap_->ScanLine(a.sy + k) + a.sx,
                to->bitmap_->ScanLine(a.sy + k) + a.sx, pairs, rule, weights);
    }
}

}  // namespace vek
