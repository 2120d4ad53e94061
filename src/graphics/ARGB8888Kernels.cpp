// The scalar build of the row kernels (the reference the vector builds are
// tested against) and the choice of build at run time.
#include "graphics/ARGB8888Kernels.h"

#include "graphics/ARGB8888KernelOps.h"

namespace vek {

// Each scalar row kernel is instantiated once per modulation variant (0..3) and blend mode (0..9),
// so a draw looks its kernel up as [ModulationIndex][mode] instead of switching per pixel.
const TKernelTable kScalarKernels = VEK_KERNEL_TABLE(KRowScalar);
const TOntoKernelTable kScalarOntoKernels = VEK_ONTO_TABLE(KRowOntoScalar);
const TRowFillKernel kScalarFillKernel = KFillBlendScalar;
const TRowOpaqueKernel kScalarOpaqueKernel = KOpaqueScalar;

namespace {

// On x86-64 the result is AVX2 when the processor reports it and SSE2 otherwise, since every
// x86-64 processor has SSE2; other machines get the scalar build.
TKernelLevel DetectLevel() {
#if defined(__x86_64__) || defined(_M_X64)
    // Sets up the processor data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return TKernelLevel::Avx2;
    return TKernelLevel::Sse2;
#else
    return TKernelLevel::Scalar;
#endif
}

TKernelLevel& CurrentLevel() {
    // The level in use, which starts at the detected level and which SetKernelLevel overwrites.
    static TKernelLevel level = DetectLevel();
    return level;
}

}  // namespace

TKernelLevel BestKernelLevel() {
    // Kept apart from the level in use, so that tests can step down and back up while this stays
    // the ceiling.
    static const TKernelLevel best = DetectLevel();
    return best;
}

TKernelLevel ActiveKernelLevel() { return CurrentLevel(); }

void SetKernelLevel(TKernelLevel level) {
    // The enum runs Scalar < Sse2 < Avx2, so levels compare as integers: on an SSE2-only machine,
    // asking for Avx2 (2 > 1) leaves the level unchanged.
    if (static_cast<int>(level) <= static_cast<int>(BestKernelLevel())) CurrentLevel() = level;
}

namespace {

// What a level's build offers of one kind (a kernel, a table), the scalar
// build's where the machine has no vector builds.
template <class T>
const T& AtLevel(TKernelLevel level, const T& scalar, [[maybe_unused]] const T& sse2,
                 [[maybe_unused]] const T& avx2) {
#if defined(__x86_64__) || defined(_M_X64)
    if (level == TKernelLevel::Avx2) return avx2;
    if (level == TKernelLevel::Sse2) return sse2;
#endif
    (void)level;
    return scalar;
}

}  // namespace

#if defined(__x86_64__) || defined(_M_X64)
#define VEK_AT_LEVEL(level, scalar, sse2, avx2) AtLevel(level, scalar, sse2, avx2)
#else
// Off x86-64 the vector tables are not declared, so the scalar one is passed three times and the
// vector names are never used.
#define VEK_AT_LEVEL(level, scalar, sse2, avx2) AtLevel(level, scalar, scalar, scalar)
#endif

TRowKernel SelectRowKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors) {
    // Any mode above 9 becomes kCopy0, which keeps the index inside the ten table columns (mode 12
    // → 0).
    if (mode > 9) mode = 0;
    return VEK_AT_LEVEL(level, kScalarKernels, kSse2Kernels, kAvx2Kernels)[ModulationIndex(colors)][mode];
}

TRowKernel SelectRowKernel(uint8_t mode, const TKernelColors& colors) {
    return SelectRowKernelAt(CurrentLevel(), mode, colors);
}

TRowOntoKernel SelectOntoKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors) {
    // Callers must check for null, since every mode other than Blend has no onto kernel.
    if (mode != kBlend) return nullptr;
    return VEK_AT_LEVEL(level, kScalarOntoKernels, kSse2OntoKernels, kAvx2OntoKernels)[ModulationIndex(colors)];
}

TRowOntoKernel SelectOntoKernel(uint8_t mode, const TKernelColors& colors) {
    return SelectOntoKernelAt(CurrentLevel(), mode, colors);
}

TRowFillKernel SelectFillKernelAt(TKernelLevel level) {
    return VEK_AT_LEVEL(level, kScalarFillKernel, kSse2FillKernel, kAvx2FillKernel);
}

TRowFillKernel SelectFillKernel() { return SelectFillKernelAt(CurrentLevel()); }

TRowOpaqueKernel SelectOpaqueKernelAt(TKernelLevel level) {
    return VEK_AT_LEVEL(level, kScalarOpaqueKernel, kSse2OpaqueKernel, kAvx2OpaqueKernel);
}

TRowOpaqueKernel SelectOpaqueKernel() { return SelectOpaqueKernelAt(CurrentLevel()); }

uint32_t ModulatePixel(uint32_t s, const TKernelColors& c) {
    // Dispatches on the same index as the tables: MulColor 0x80FFFFFF with AddColor 0 gives 1, a
    // multiply only.
    switch (ModulationIndex(c)) {
        case 1:
            return KModulate<1>(s, c.MulColor, c.AddColor);
        case 2:
            return KModulate<2>(s, c.MulColor, c.AddColor);
        case 3:
            return KModulate<3>(s, c.MulColor, c.AddColor);
        default:
            return s;
    }
}

uint32_t BlendPixel(uint8_t mode, uint32_t s, uint32_t d) {
    switch (mode) {
        case kBlend:
            return KBlend<kBlend>(s, d);
        case kScreen:
            return KBlend<kScreen>(s, d);
        case kMultiply:
            return KBlend<kMultiply>(s, d);
        case kDifference:
            return KBlend<kDifference>(s, d);
        case kLighten:
            return KBlend<kLighten>(s, d);
        case kDarken:
            return KBlend<kDarken>(s, d);
        case kAdd:
            return KBlend<kAdd>(s, d);
        case kSubtract:
            return KBlend<kSubtract>(s, d);
        // kCopy0, kCopy and unknown modes return the source pixel unchanged.
        default:
            return s;
    }
}

}  // namespace vek
