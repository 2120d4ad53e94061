// The small shared routines of the pack format: the block cipher, the name
// cipher, the pack checksum and the pack key. Packs, hash indexes, save files
// and the system data file all use them, so they must stay bit-exact with
// what existing games were built with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// The 32 characters that the key check of version 2.0 and 3.0 packs must
// decipher to.
inline constexpr std::string_view kPackKey = "q7dn2kwe,3vxa9mfo1pz6tj4cl0sb8yr";

// Seed of the names of version 1.0 and 2.0 packs (3.0 uses the pack's seed).
inline constexpr uint32_t kPackNameSeed = 196;

// Enciphers or deciphers `length` bytes in place. Whole 8-byte blocks are
// chained (each block's key depends on the plain bytes of the one before); a
// tail of length mod 8 bytes is left as it is.
void CipherBlock(uint8_t* data, size_t length, bool decipher, uint32_t seed);

// Self-inverse byte cipher of entry names.
void CipherName(std::string& text, uint32_t seed);

// Sum of 8-byte blocks read as four 16-bit lanes; a tail of length mod 8
// bytes is ignored, so data shorter than 8 bytes sums to 0.
uint32_t PackChecksum(const uint8_t* data, size_t length);

// The cipher seed of a version 3.0 pack, taken from its 256-byte key block.
inline uint32_t PackSeedFromKeyBlock(const uint8_t* keyBlock) {
    return PackChecksum(keyBlock, 256) & 0x0FFFFFFFu;
}

}  // namespace vek
