// Block cipher, name cipher and checksum of the pack format (see PackLib.h).
// Both block routines run over every byte of every entry read, so they work on
// whole 64-bit words and keep the lanes in registers.
#include "storage/PackLib.h"

#include <cstring>

namespace vek {
namespace {

inline uint64_t LoadLE64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

inline void StoreLE64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Two 32-bit lanes added without a carry from the low lane into the high one.
inline uint64_t AddLanes32(uint64_t a, uint64_t b) {
    uint64_t low = (a + b) & 0xFFFFFFFFull;
    uint64_t high = ((a >> 32) + (b >> 32)) << 32;
    return high | low;
}

}  // namespace

void CipherBlock(uint8_t* data, size_t length, bool decipher, uint32_t seed) {
    const size_t blocks = length / 8;
    const uint32_t k = (static_cast<uint32_t>(length) + seed) ^ 0xABD7506Bu;
    uint64_t a = 0xD54B9D4ED54B9D4Eull;
    const uint64_t b = 0xDC82C032DC82C032ull;
    uint64_t p = (static_cast<uint64_t>(k) << 32) | k;
    for (size_t i = 0; i < blocks; ++i) {
        uint8_t* block = data + i * 8;
        const uint64_t in = LoadLE64(block);
        a = AddLanes32(a, b) ^ p;
        const uint64_t out = in ^ a;
        StoreLE64(block, out);
        p = decipher ? out : in;
    }
}

void CipherName(std::string& text, uint32_t seed) {
    const uint32_t m = (static_cast<uint32_t>(text.size()) + (seed ^ 0x3Eu)) & 0xFFu;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const uint32_t i = static_cast<uint32_t>(pos + 1) & 0xFFu;
        const uint8_t key = static_cast<uint8_t>((i ^ m) + i);
        text[pos] = static_cast<char>(static_cast<uint8_t>(text[pos]) ^ key);
    }
}

uint32_t PackChecksum(const uint8_t* data, size_t length) {
    // Four 16-bit lanes kept as separate integers; the compiler vectorises
    // the loop, and lanes never carry into each other.
    uint16_t sum[4] = {0, 0, 0, 0};
    uint16_t step = 0;
    const size_t blocks = length / 8;
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* p = data + i * 8;
        step = static_cast<uint16_t>(step + 0x0307);
        for (int lane = 0; lane < 4; ++lane) {
            const uint16_t v = static_cast<uint16_t>(p[lane * 2] | (p[lane * 2 + 1] << 8));
            sum[lane] = static_cast<uint16_t>(sum[lane] + (v ^ step));
        }
    }
    const uint32_t low = sum[0] | (static_cast<uint32_t>(sum[1]) << 16);
    const uint32_t high = sum[2] | (static_cast<uint32_t>(sum[3]) << 16);
    return low ^ high;
}

}  // namespace vek
