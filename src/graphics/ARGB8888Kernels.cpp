// The scalar build of the row kernels (the reference the vector builds are
// tested against) and the choice of build at run time.
#include "graphics/ARGB8888Kernels.h"

#include "graphics/ARGB8888KernelOps.h"

namespace vek {

const TKernelTable kScalarKernels = VEK_KERNEL_TABLE(KRowScalar);
const TOntoKernelTable kScalarOntoKernels = VEK_ONTO_TABLE(KRowOntoScalar);
const TRowFillKernel kScalarFillKernel = KFillBlendScalar;
const TRowOpaqueKernel kScalarOpaqueKernel = KOpaqueScalar;

namespace {

TKernelLevel DetectLevel() {
#if defined(__x86_64__) || defined(_M_X64)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return TKernelLevel::Avx2;
    return TKernelLevel::Sse2;
#else
    return TKernelLevel::Scalar;
#endif
}

TKernelLevel& CurrentLevel() {
    static TKernelLevel level = DetectLevel();
    return level;
}

}  // namespace

TKernelLevel BestKernelLevel() {
    static const TKernelLevel best = DetectLevel();
    return best;
}

TKernelLevel ActiveKernelLevel() { return CurrentLevel(); }

void SetKernelLevel(TKernelLevel level) {
    if (static_cast<int>(level) <= static_cast<int>(BestKernelLevel())) CurrentLevel() = level;
}

TRowKernel SelectRowKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors) {
    const int m = ModulationIndex(colors);
    if (mode > 9) mode = 0;
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
        case TKernelLevel::Avx2:
            return kAvx2Kernels[m][mode];
        case TKernelLevel::Sse2:
            return kSse2Kernels[m][mode];
#endif
        default:
            return kScalarKernels[m][mode];
    }
}

TRowKernel SelectRowKernel(uint8_t mode, const TKernelColors& colors) {
    return SelectRowKernelAt(CurrentLevel(), mode, colors);
}

TRowOntoKernel SelectOntoKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors) {
    if (mode != kBlend) return nullptr;
    const int m = ModulationIndex(colors);
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
        case TKernelLevel::Avx2:
            return kAvx2OntoKernels[m];
        case TKernelLevel::Sse2:
            return kSse2OntoKernels[m];
#endif
        default:
            return kScalarOntoKernels[m];
    }
}

TRowOntoKernel SelectOntoKernel(uint8_t mode, const TKernelColors& colors) {
    return SelectOntoKernelAt(CurrentLevel(), mode, colors);
}

TRowFillKernel SelectFillKernelAt(TKernelLevel level) {
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
        case TKernelLevel::Avx2:
            return kAvx2FillKernel;
        case TKernelLevel::Sse2:
            return kSse2FillKernel;
#endif
        default:
            return kScalarFillKernel;
    }
}

TRowFillKernel SelectFillKernel() { return SelectFillKernelAt(CurrentLevel()); }

TRowOpaqueKernel SelectOpaqueKernelAt(TKernelLevel level) {
    switch (level) {
#if defined(__x86_64__) || defined(_M_X64)
        case TKernelLevel::Avx2:
            return kAvx2OpaqueKernel;
        case TKernelLevel::Sse2:
            return kSse2OpaqueKernel;
#endif
        default:
            return kScalarOpaqueKernel;
    }
}

TRowOpaqueKernel SelectOpaqueKernel() { return SelectOpaqueKernelAt(CurrentLevel()); }

uint32_t ModulatePixel(uint32_t s, const TKernelColors& c) {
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
        default:
            return s;
    }
}

}  // namespace vek
