// The AVX2 build of the row kernels: eight pixels per step. The whole file
// is compiled for AVX2 and only reached after the processor was found to
// have it (ARGB8888Kernels.cpp), so the program itself stays a baseline
// x86-64 build. Nothing here has outside linkage but the table, so no AVX2
// code can be merged into functions other files call.
#if defined(__x86_64__) || defined(_M_X64)

#include <immintrin.h>

#include "graphics/ARGB8888Kernels.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace vek {
namespace {

struct V256 {
    using R = __m256i;
    static constexpr int kPixels = 8;
    static constexpr uint32_t kAllMask = 0xFFFFFFFFu;

    static R Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static R Zero() { return _mm256_setzero_si256(); }
    static R Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static R Set16(int16_t v) { return _mm256_set1_epi16(v); }
    static R ColourLanes() { return _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll); }
    // Unpack and pack work within each 128-bit half; used in pairs they
    // keep the pixel order.
    static R UnpackLo(R a, R z) { return _mm256_unpacklo_epi8(a, z); }
    static R UnpackHi(R a, R z) { return _mm256_unpackhi_epi8(a, z); }
    static R Pack(R lo, R hi) { return _mm256_packus_epi16(lo, hi); }
    static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R Mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R Sra16(R a, int n) { return _mm256_srai_epi16(a, n); }
    static R Srl16(R a, int n) { return _mm256_srli_epi16(a, n); }
    static R Min16(R a, R b) { return _mm256_min_epi16(a, b); }
    static R Max16(R a, R b) { return _mm256_max_epi16(a, b); }
    static R Abs16(R a) { return _mm256_abs_epi16(a); }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    static R Eq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static R SwapPairs(R a) { return _mm256_shuffle_epi32(a, _MM_SHUFFLE(2, 3, 0, 1)); }
    static R AlphaLanes(R a) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static uint32_t MoveMask(R a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
    static R Srl32(R a, int n) { return _mm256_srli_epi32(a, n); }
    static R Sll32(R a, int n) { return _mm256_slli_epi32(a, n); }
    static R Sll16(R a, int n) { return _mm256_slli_epi16(a, n); }
    static R MulHi16(R a, R b) { return _mm256_mulhi_epi16(a, b); }
    static R MulHiU16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    // The byte at offset `from` (2: the alpha lane's low byte of the odd
    // lanes; 3: the alpha byte of a pixel) put in the high byte of both
    // 16-bit lanes of its pixel, the low bytes cleared.
    static constexpr bool kByteShuffle = true;
    template <int From>
    static R HighBytesOf(R a) {
        constexpr char f = From, g = From + 4, h = From + 8, k = From + 12;
        const R mask = _mm256_setr_epi8(-1, f, -1, f, -1, g, -1, g, -1, h, -1, h, -1, k, -1, k,  //
                                        -1, f, -1, f, -1, g, -1, g, -1, h, -1, h, -1, k, -1, k);
        return _mm256_shuffle_epi8(a, mask);
    }
    // All lanes set where both pixels of a pair have alpha 0.
    static R PairClear(R s) {
        return _mm256_cmpeq_epi64(_mm256_and_si256(s, _mm256_set1_epi64x(static_cast<int64_t>(0xFF000000FF000000ull))),
                                  _mm256_setzero_si256());
    }
    // A byte value held in the low byte of each pixel, spread to the four
    // 16-bit lanes of that pixel, for the pixels UnpackLo (UnpackHi) takes.
    static R SpreadLo(R a) {
        const R mask = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1,  //
                                        0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1);
        return _mm256_shuffle_epi8(a, mask);
    }
    static R SpreadHi(R a) {
        const R mask = _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1,  //
                                        8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1);
        return _mm256_shuffle_epi8(a, mask);
    }
};

}  // namespace
}  // namespace vek

#include "graphics/ARGB8888KernelsSimd.h"

namespace vek {
namespace {
template <int M, int K>
void RowAvx2(uint32_t* dst, const uint32_t* src, int32_t n, const TKernelColors& c) {
    SRow<V256, M, K>(dst, src, n, c);
}
template <int M, int K>
void OntoAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t n, const TKernelColors& c) {
    SRowOnto<V256, M, K>(dst, src, under, n, c);
}
}  // namespace

const TKernelTable kAvx2Kernels = VEK_KERNEL_TABLE(RowAvx2);
const TOntoKernelTable kAvx2OntoKernels = VEK_ONTO_TABLE(OntoAvx2);
const TRowFillKernel kAvx2FillKernel = SFillBlend<V256>;
const TRowOpaqueKernel kAvx2OpaqueKernel = SOpaqueRow<V256>;

}  // namespace vek

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
