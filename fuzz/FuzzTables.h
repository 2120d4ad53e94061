// Helpers shared by the storage fuzz targets: wrapping fuzz bytes in the
// outer layers of a stored hash table (header, cipher, compression), so that
// the fuzzer reaches the parser behind them instead of stopping at the magic.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ByteStream.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek::fuzz {

// A table file whose data block is `block`, enciphered as the format wants.
inline std::vector<uint8_t> TableFile(uint32_t buckets, std::vector<uint8_t> block, uint32_t storeLength, bool v13) {
    CipherBlock(block.data(), block.size(), false, 1064);
    ByteWriter w;
    char magic[16] = {};
    std::memcpy(magic, v13 ? "HashVer1.3" : "HashVer1.2", 10);
    w.Bytes(magic, 16);
    w.U32(buckets);
    w.U32(0);
    w.U32(storeLength);
    w.U32(static_cast<uint32_t>(block.size()));
    w.Bytes(block.data(), block.size());
    return w.Take();
}

// Mode byte 0: the bytes as they are; 1: the bytes are the plain table body
// (compressed and enciphered here); 2: the bytes are the compressed stream
// (enciphered here).
inline std::vector<uint8_t> ShapeTable(const uint8_t* data, size_t size, uint32_t buckets) {
    if (size < 2) return std::vector<uint8_t>(data, data + size);
    const uint8_t mode = data[0] % 3;
    const uint32_t store = data[1];
    std::vector<uint8_t> rest(data + 2, data + size);
    if (mode == 0) return std::vector<uint8_t>(data, data + size);
    if (mode == 1) return TableFile(buckets, BpeCompress(rest), store, data[1] & 1);
    return TableFile(buckets, rest, store, data[1] & 1);
}

}  // namespace vek::fuzz
