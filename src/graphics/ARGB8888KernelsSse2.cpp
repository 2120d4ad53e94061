// The SSE2 build of the row kernels: four pixels per step. SSE2 is part of
// every x86-64 processor, so this build needs no run-time check.
#if defined(__x86_64__) || defined(_M_X64)

#include <emmintrin.h>

#include "graphics/ARGB8888Kernels.h"

namespace vek {
namespace {

// V128 gives the shared row templates their SSE2 operations: a register holds four 32-bit pixels,
// and after unpacking against zero each register holds two pixels as eight signed 16-bit lanes, B,
// G, R, A from low to high.
struct V128 {
    using R = __m128i;
    static constexpr int kPixels = 4;
    // _mm_movemask_epi8 yields one bit per byte, so 0xFFFF is the result when every one of the 16
    // bytes has its top bit set, as after an all-true Eq32.
    static constexpr uint32_t kAllMask = 0xFFFF;

    static R Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static R Set16(int16_t v) { return _mm_set1_epi16(v); }
    // In each 64-bit half, meaning one unpacked pixel, this sets the three colour lanes to all
    // ones and leaves the alpha lane zero.
    static R ColourLanes() { return _mm_set1_epi64x(0x0000FFFFFFFFFFFFll); }
    static R UnpackLo(R a, R z) { return _mm_unpacklo_epi8(a, z); }
    static R UnpackHi(R a, R z) { return _mm_unpackhi_epi8(a, z); }
    // Packs with unsigned saturation, so a lane of -5 becomes 0 and a lane of 300 becomes 255.
    static R Pack(R lo, R hi) { return _mm_packus_epi16(lo, hi); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R Mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R Sra16(R a, int n) { return _mm_srai_epi16(a, n); }
    static R Srl16(R a, int n) { return _mm_srli_epi16(a, n); }
    static R Min16(R a, R b) { return _mm_min_epi16(a, b); }
    static R Max16(R a, R b) { return _mm_max_epi16(a, b); }
    // sign is -1 in negative lanes, and (a ^ -1) - (-1) equals -a. For example -7 xor -1 gives 6,
    // then 6 + 1 gives 7; -32768 stays -32768.
    static R Abs16(R a) {
        const R sign = _mm_srai_epi16(a, 15);
        return _mm_sub_epi16(_mm_xor_si128(a, sign), sign);
    }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R Eq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    // Exchanges pixels 0 and 1, and pixels 2 and 3.
    static R SwapPairs(R a) { return _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)); }
    // Copies lane 3, the alpha of each unpacked pixel, into all four lanes of that pixel in both
    // halves.
    static R AlphaLanes(R a) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static uint32_t MoveMask(R a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
    static R Srl32(R a, int n) { return _mm_srli_epi32(a, n); }
    static R Sll32(R a, int n) { return _mm_slli_epi32(a, n); }
    static R Sll16(R a, int n) { return _mm_slli_epi16(a, n); }
    static R MulHi16(R a, R b) { return _mm_mulhi_epi16(a, b); }
    static R MulHiU16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    // SSE2 has no byte shuffle instruction (it arrived with SSSE3), so this build reports none and
    // HighBytesOf hands its input back unchanged.
    static constexpr bool kByteShuffle = false;
    template <int From>
    static R HighBytesOf(R a) { return a; }
    // All lanes set where both pixels of a pair have alpha 0.
    static R PairClear(R s) {
        // A pixel reads all ones when its alpha byte is 0; ANDing with the pair-swapped copy
        // leaves the pair's result in both pixels.
        const R clear = _mm_cmpeq_epi32(_mm_and_si128(s, Set32(0xFF000000u)), _mm_setzero_si128());
        return _mm_and_si128(clear, SwapPairs(clear));
    }
    // A byte value held in the low byte of each pixel, spread to the four
    // 16-bit lanes of that pixel (pixels 0-1, and 2-3).
    static R SpreadLo(R a) {
        const R lanes = _mm_unpacklo_epi8(a, _mm_setzero_si128());
        // Shuffling with 0 copies lane 0 into lanes 0-3 and lane 4 into lanes 4-7 of the pixel
        // pair.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0), 0);
    }
    static R SpreadHi(R a) {
        const R lanes = _mm_unpackhi_epi8(a, _mm_setzero_si128());
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0), 0);
    }
};

}  // namespace
}  // namespace vek

#include "graphics/ARGB8888KernelsSimd.h"

namespace vek {
namespace {
// These wrappers only instantiate the shared templates with V128 for mode M and variant K, and the
// table macros collect them.
template <int M, int K>
void RowSse2(uint32_t* dst, const uint32_t* src, int32_t n, const TKernelColors& c) {
    SRow<V128, M, K>(dst, src, n, c);
}
template <int M, int K>
void OntoSse2(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TKernelColors& c) {
    SRowOnto<V128, M, K>(dst, src, under, n, c);
}
}  // namespace

const TKernelTable kSse2Kernels = VEK_KERNEL_TABLE(RowSse2);
const TOntoKernelTable kSse2OntoKernels = VEK_ONTO_TABLE(OntoSse2);
const TRowFillKernel kSse2FillKernel = SFillBlend<V128>;
const TRowOpaqueKernel kSse2OpaqueKernel = SOpaqueRow<V128>;

}  // namespace vek

#endif
