// Icon files for tests: a directory around any image bytes, and bitmap
// images in the icon layout (height doubled, colour rows then mask rows,
// both bottom row first).
#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteStream.h"

namespace vek::test {

inline std::vector<uint8_t> IcoFile(const std::vector<std::vector<uint8_t>>& images) {
    ByteWriter out;
    out.U16(0);
    out.U16(1);
    out.U16(static_cast<uint16_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (const auto& image : images) {
        // The stated size and depth are left 0: readers must not trust them.
        out.Zeros(8);
        out.U32(static_cast<uint32_t>(image.size()));
        out.U32(offset);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const auto& image : images) out.Bytes(image.data(), image.size());
    return out.Take();
}

// `colour` and `mask` hold the rows as stored (bottom row first), unpadded.
inline std::vector<uint8_t> IcoDib(int32_t w, int32_t h, uint16_t bits, const std::vector<uint32_t>& palette,
                                   const std::vector<std::vector<uint8_t>>& colour,
                                   const std::vector<std::vector<uint8_t>>& mask) {
    ByteWriter out;
    out.U32(40);
    out.I32(w);
    out.I32(h * 2);
    out.U16(1);
    out.U16(bits);
    out.Zeros(16);
    out.U32(static_cast<uint32_t>(palette.size()));
    out.U32(0);
    for (uint32_t c : palette) out.U32(c);
    for (const auto* rows : {&colour, &mask}) {
        for (const auto& row : *rows) {
            out.Bytes(row.data(), row.size());
            out.Zeros((4 - row.size() % 4) % 4);
        }
    }
    return out.Take();
}

}  // namespace vek::test
