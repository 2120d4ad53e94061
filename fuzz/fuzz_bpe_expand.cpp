// Fuzz target: byte-pair expansion of damaged or hostile streams (both forms).
#include <cstdint>
#include <vector>

#include "storage/BpeLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    std::string error;
    vek::BpeExpand(std::span<const uint8_t>(data, size), out, &error);
    // What compresses must expand to itself.
    if (size <= 4096) {
        const auto packed = vek::BpeCompress(std::span<const uint8_t>(data, size));
        if (!vek::BpeExpand(packed, out) || out != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    }
    return 0;
}
