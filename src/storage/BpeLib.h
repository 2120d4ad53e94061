// Byte-pair compression: the one compressor of the engine's formats (pack
// entries, hash indexes, save files and system data).
//
// A stream is the magic 0xFF435031, flags (bit 0: 16-bit block lengths), the
// uncompressed size, then blocks until the end; an older form has no magic and
// starts with the size, with 32-bit block lengths. Each block is a run-length
// coded pair table, the packed length and the packed bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vek {

inline constexpr uint32_t kBpeMagic = 0xFF435031u;
// Streams that claim more than this are refused.
inline constexpr uint32_t kBpeMaxSize = 0x4000000u;

// Compresses into the current form (16-bit block lengths, blocks of at most
// 8192 input bytes).
std::vector<uint8_t> BpeCompress(std::span<const uint8_t> data);

// Expands either form into `out`. False, with the reason in `error`, when the
// stream is damaged: a truncated table or block, a cyclic pair table, output
// that would pass the declared size or stops short of it. Never writes past
// the declared size.
bool BpeExpand(std::span<const uint8_t> stream, std::vector<uint8_t>& out, std::string* error = nullptr);

// The uncompressed size a stream's header declares (0 when the header is cut
// off), without expanding it.
uint32_t BpeDeclaredSize(std::span<const uint8_t> stream);

}  // namespace vek
