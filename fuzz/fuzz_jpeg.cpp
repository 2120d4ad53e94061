// Fuzz target: JPEG decoding to pictures (colour and grey) and the
// row-by-row loader of the movie decoder.
#include <cstdint>

#include "graphics/ImageCodecs.h"
#include "graphics/uJpegLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool grey = data[0] & 1;
    std::string error;
    auto jpeg = vek::DecodeJpeg({data + 1, size - 1}, grey, &error);
    if (!jpeg && error.empty()) __builtin_trap();

    vek::TMemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
    vek::TJpegLoader loader;
    int32_t width = 0, rows = 0;
    loader.OnHeader = [&](int32_t w, int32_t, int32_t) { width = w; };
    loader.OnRow = [&](const uint8_t* row, int32_t index) {
        if (index != rows++ || width <= 0) __builtin_trap();
        volatile uint8_t last = row[width - 1];
        (void)last;
    };
    loader.Decode(&stream);
    return 0;
}
