// The device-independent bitmap shared by Windows bitmap files and icons:
// the information header with its masks and colour table, and the decoding
// of one row of uncompressed pixels. A bitmap file puts a 14-byte file header
// in front of it; an icon image starts with it.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteStream.h"

namespace vek {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// An 8-bit channel from a pixel by its mask; narrower fields are scaled up
// to 0..255 with rounding, wider ones keep their top 8 bits.
struct TMaskChannel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit TMaskChannel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    uint32_t From(uint32_t p) const {
        if (bits == 0) return 0;
        const uint32_t v = (p & mask) >> shift;
        if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
        const uint32_t max = (1u << bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

struct TDibInfo {
    int32_t width = 0, height = 0;  // height positive; topDown says the order
    bool topDown = false;
    uint32_t bits = 0, compression = kBiRgb;
    TMaskChannel r, g, b;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
};

// Reads the information header that starts at `base` (the reader stands
// there), its masks and its colour table; the reader is left just after the
// colour table. False with the reason when the header is damaged, runs past
// the data, or describes a size or format we do not decode.
bool ReadDibInfo(ByteReader& rd, size_t base, TDibInfo& info, std::string& why);

inline uint32_t DibPaletteColour(const TDibInfo& info, uint32_t index) {
    return index < info.palette.size() ? info.palette[index] : 0;
}

// Bytes per row of uncompressed pixels (rows are padded to 4 bytes).
inline size_t DibStride(int32_t width, uint32_t bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// One row of uncompressed pixels to 0xAARRGGBB: alpha is the fourth byte of
// 32-bit pixels and 0 for every other depth.
void DecodeDibRow(const TDibInfo& info, const uint8_t* s, uint32_t* out);

}  // namespace vek
