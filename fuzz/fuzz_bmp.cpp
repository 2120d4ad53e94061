// Fuzz target: the Windows bitmap reader, with pictures that decode drawn
// once so their size and pixels are used.
#include <cstdint>

#include "graphics/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto bmp = vek::DecodeBmp({data, size}, &error);
    if (!bmp) return 0;
    if (bmp->Empty() || bmp->Width() * static_cast<int64_t>(bmp->Height()) > vek::TBitmap::kMaxPixels) __builtin_trap();
    vek::TARGB8888 img;
    img.AdoptBitmap(std::move(bmp));
    vek::TARGB8888 dst;
    dst.SetSize(16, 16);
    img.DrawRect(&dst, -3, -3, 0, 0, img.Width(), img.Height(), vek::TDrawStyle{vek::kBlend, 200, 0xFFFFFF, 0});
    return 0;
}
