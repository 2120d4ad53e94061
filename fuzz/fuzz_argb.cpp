// Fuzz target: the ".argb" composite reader. An odd first byte puts a valid
// magic in front of the rest, so the fuzzer reaches the type, the lengths
// and the embedded files behind it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/uARGBSaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> file;
    if (data[0] & 1) {
        static const char kMagic[16] = "ARGBSaveData1";
        file.assign(kMagic, kMagic + 16);
    }
    file.insert(file.end(), data + 1, data + size);
    vek::TARGBDecodeResult r = vek::DecodeARGBFile(file);
    if (r.Bitmap && r.Bitmap->Empty()) __builtin_trap();
    if (!r.Bitmap && !r.Unrecognised && r.Error.empty()) __builtin_trap();
    return 0;
}
