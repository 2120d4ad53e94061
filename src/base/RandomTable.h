// The shared random table: 1,024 32-bit values that animations, scroll bars
// and script random numbers draw from. A game may ship the table as
// "system\etc\RandomTable.dat" so that its random waits and shakes repeat
// exactly from run to run; without it the table is filled at random. The
// table holds no file access of its own: whoever reads game data fills it.
// The engine's table lives in its context (services/EngineContext.h).
//
// Used by the game thread only.
#pragma once

#include <cstdint>
#include <span>

namespace vek {

class TRandomTable {
public:
    static constexpr int kSize = 1024;

    // Takes up to 1,024 little-endian 32-bit values from `bytes` (missing
    // values keep what they held) and rewinds the read position.
    void Fill(std::span<const uint8_t> bytes);
    // Fills every entry with a run-time random value in 0..2147483646 and
    // rewinds the read position.
    void FillRandom();
    // Sets every value directly (tests, tools) and rewinds.
    void FillValues(std::span<const uint32_t> values);
    void Rewind() { position_ = 0; }
    int Position() const { return position_; }
    uint32_t Value(int index) const { return values_[static_cast<unsigned>(index) % kSize]; }

    // 0..n-1: the read position advances by one (modulo 1,024) and the entry
    // there is taken modulo n. n <= 0 gives 0 and leaves the position alone,
    // so a zero range from a file never divides by zero.
    int32_t RandomInt(int32_t n);

private:
    uint32_t values_[kSize] = {};
    int position_ = 0;
};

}  // namespace vek
