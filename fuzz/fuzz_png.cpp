// Fuzz target: PNG decoding through libpng, with and without the four
// leading bytes that ".png" streams may carry.
#include <cstdint>

#include "graphics/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto png = vek::DecodePng(vek::PngStart({data, size}), &error);
    if (png && (png->Empty() || png->Width() * static_cast<int64_t>(png->Height()) > vek::TBitmap::kMaxPixels))
        __builtin_trap();
    if (!png && error.empty()) __builtin_trap();
    return 0;
}
