// The shared random table (see RandomTable.h).
#include "base/RandomTable.h"

#include <algorithm>
#include <random>

namespace vek {

void TRandomTable::Fill(std::span<const uint8_t> bytes) {
    // Only whole 4-byte groups are used, up to kSize; leftover bytes are ignored, and slots past n
    // keep their earlier values.
    const size_t n = std::min<size_t>(bytes.size() / 4, kSize);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* b = bytes.data() + i * 4;
        values_[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    }
    position_ = 0;
}

void TRandomTable::FillRandom() {
    std::random_device device;
    std::mt19937 engine(device());
    // Each value lies in 0 to 2147483646, so it fits a positive int32.
    std::uniform_int_distribution<uint32_t> dist(0, 2147483646u);
    for (uint32_t& v : values_) v = dist(engine);
    position_ = 0;
}

void TRandomTable::FillValues(std::span<const uint32_t> values) {
    const size_t n = std::min<size_t>(values.size(), kSize);
    for (size_t i = 0; i < n; ++i) values_[i] = values[i];
    position_ = 0;
}

int32_t TRandomTable::RandomInt(int32_t n) {
    // A count of zero or less yields 0 without moving the position.
    if (n <= 0) return 0;
    // The position moves before the read, so after any fill the first draw uses slot 1. A value of
    // 20 with n = 6 gives 2.
    position_ = (position_ + 1) % kSize;
    return static_cast<int32_t>(values_[position_] % static_cast<uint32_t>(n));
}

}  // namespace vek
