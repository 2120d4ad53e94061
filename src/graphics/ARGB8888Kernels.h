// The per-row blend kernels behind every source-picture draw.
//
// A draw picks one row kernel before its loop (colour modulation variant x
// blend mode), so no pixel pays for a switch. A row kernel walks its pixels
// left to right in pairs, the first pixel alone when the count is odd, and
// leaves the destination untouched where a pixel (or both of a pair) has
// source alpha 0; every other pixel is modulated, blended with the
// destination and stored with saturation.
//
// Three builds of the same kernels exist: scalar (the reference), SSE2 (the
// x86-64 baseline) and AVX2 (chosen at run time when the processor has it).
// They give bit-identical results; the tests compare them.
#pragma once

#include <cstdint>

namespace vek {

// Blend modes; only the low 7 bits of a mode select the kernel, and any
// other value behaves as kCopy0.
enum TBlendMode : uint8_t {
    kCopy0 = 0,
    kCopy = 1,
    kBlend = 2,
    kScreen = 3,
    kMultiply = 4,
    kDifference = 5,
    kLighten = 6,
    kDarken = 7,
    kAdd = 8,
    kSubtract = 9,
};

// The modulation of one draw. MulColor = opacity << 24 | tint RGB
// (0xFFFFFFFF: no multiply); AddColor is RGB with alpha 0 (0: no add).
struct TKernelColors {
    uint32_t MulColor = 0xFFFFFFFF;
    uint32_t AddColor = 0;
};

using TRowKernel = void (*)(uint32_t* dst, const uint32_t* src, int32_t count, const TKernelColors& colors);
// A row kernel whose destination starts as the pixels of `under` (which it
// reads instead): the same result as copying `under` into the destination
// and running the kernel, in one pass over memory.
using TRowOntoKernel = void (*)(uint32_t* dst, const uint32_t* src, const uint32_t* under, int32_t count,
                                const TKernelColors& colors);

// A row filled with one colour in `Blend`: what the row kernel gives over a
// source row of that colour, without reading one. A colour of alpha 0 leaves
// the row as it was, as the row kernel's skipped pairs do.
using TRowFillKernel = void (*)(uint32_t* dst, uint32_t color, int32_t count);

// A row made opaque on its way to a 32-bit display surface: each pixel with
// alpha 255. The surface and the picture never overlap.
using TRowOpaqueKernel = void (*)(uint32_t* __restrict dst, const uint32_t* __restrict src, int32_t count);

enum class TKernelLevel : uint8_t { Scalar, Sse2, Avx2 };

// The best level this processor runs, and the level in use (tests switch it
// to compare the builds). Setting a level the processor lacks is ignored.
TKernelLevel BestKernelLevel();
TKernelLevel ActiveKernelLevel();
void SetKernelLevel(TKernelLevel level);

// The row kernel of a blend mode (0..9, already reduced by KernelMode) for
// the modulation of `colors`, at the active level.
TRowKernel SelectRowKernel(uint8_t mode, const TKernelColors& colors);
TRowKernel SelectRowKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors);

// The onto kernel of a mode at the active level (a level's, for tests);
// only `Blend` has one (null otherwise).
TRowOntoKernel SelectOntoKernel(uint8_t mode, const TKernelColors& colors);
TRowOntoKernel SelectOntoKernelAt(TKernelLevel level, uint8_t mode, const TKernelColors& colors);

// The fill kernel of `Blend` at the active level (a level's, for tests).
TRowFillKernel SelectFillKernel();
TRowFillKernel SelectFillKernelAt(TKernelLevel level);

// The opaque row copy at the active level (a level's, for tests).
TRowOpaqueKernel SelectOpaqueKernel();
TRowOpaqueKernel SelectOpaqueKernelAt(TKernelLevel level);

// Modulation variant index: 0 none, 1 multiply, 2 add, 3 both.
inline int ModulationIndex(const TKernelColors& c) {
    return (c.MulColor != 0xFFFFFFFF ? 1 : 0) | (c.AddColor != 0 ? 2 : 0);
}

// Single-pixel reference operations, used by the fills and the region
// operations and by the kernels' scalar tails.
uint32_t ModulatePixel(uint32_t s, const TKernelColors& colors);
uint32_t BlendPixel(uint8_t mode, uint32_t s, uint32_t d);

// Kernel tables of each build: [modulation][mode].
using TKernelTable = TRowKernel[4][10];
extern const TKernelTable kScalarKernels;
using TOntoKernelTable = TRowOntoKernel[4];
extern const TOntoKernelTable kScalarOntoKernels;
extern const TRowFillKernel kScalarFillKernel;
extern const TRowOpaqueKernel kScalarOpaqueKernel;
#if defined(__x86_64__) || defined(_M_X64)
extern const TKernelTable kSse2Kernels;
extern const TKernelTable kAvx2Kernels;
extern const TOntoKernelTable kSse2OntoKernels;
extern const TOntoKernelTable kAvx2OntoKernels;
extern const TRowFillKernel kSse2FillKernel;
extern const TRowFillKernel kAvx2FillKernel;
extern const TRowOpaqueKernel kSse2OpaqueKernel;
extern const TRowOpaqueKernel kAvx2OpaqueKernel;
#endif

}  // namespace vek
