// Fuzz target: the icon file reader. An icon that decodes must have a size
// within the reader's limits and every pixel readable.
#include <cstdint>

#include "graphics/ImageIco.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto bmp = vek::DecodeIco({data, size}, &error);
    if (!bmp) return 0;
    if (bmp->Empty() || bmp->Width() > vek::kIcoMaxSide || bmp->Height() > vek::kIcoMaxSide) __builtin_trap();
    uint32_t sum = 0;
    for (int32_t y = 0; y < bmp->Height(); ++y)
        for (int32_t x = 0; x < bmp->Width(); ++x) sum += bmp->ScanLine(y)[x];
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
