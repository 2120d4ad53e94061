/*
 * Checks the table of preset values behind random draws. Each draw advances the position, then
 * takes that entry modulo the range. The position wraps after the last entry. A range of zero or
 * below gives zero without advancing. The table can be filled from a vector, from little-endian
 * file bytes or from a generator.
 */
#include "base/RandomTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace vek {
namespace {

TEST(RandomTable, DrawsFromTheNextEntryModuloTheRange) {
    TRandomTable t;
    std::vector<uint32_t> v(1024);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint32_t>(i * 7 + 3);
    t.FillValues(v);
    // The position advances before the read: the first draw takes entry 1.
    EXPECT_EQ(t.RandomInt(100), 10);
    // Entry 2 holds 2*7+3 = 17, so the draw gives 17 % 5 = 2.
    EXPECT_EQ(t.RandomInt(5), 17 % 5);
    EXPECT_EQ(t.Position(), 2);
    t.FillValues(v);
    for (int i = 0; i < 1023; ++i) t.RandomInt(1000000);
    // Refilling resets the position to 0, so 1023 draws end on the last entry.
    EXPECT_EQ(t.Position(), 1023);
    EXPECT_EQ(t.RandomInt(1000000), 3);  // wrapped to entry 0
}

TEST(RandomTable, EmptyRangeGivesZeroWithoutAdvancing) {
    TRandomTable t;
    std::vector<uint32_t> v(1024, 99);
    t.FillValues(v);
    EXPECT_EQ(t.RandomInt(0), 0);
    EXPECT_EQ(t.RandomInt(-5), 0);
    EXPECT_EQ(t.Position(), 0);
}

TEST(RandomTable, FillsFromFileBytesLittleEndian) {
    TRandomTable t;
    const uint8_t bytes[] = {1, 0, 0, 0, 0x10, 0x27, 0, 0, 0xFF};
    t.Fill(bytes);
    EXPECT_EQ(t.Value(0), 1u);
    EXPECT_EQ(t.Value(1), 10000u);
    EXPECT_EQ(t.RandomInt(100000), 10000);
    t.FillRandom();
    // Every generated value stays at or below 2147483646.
    for (int i = 0; i < TRandomTable::kSize; ++i) ASSERT_LE(t.Value(i), 2147483646u);
}

}  // namespace
}  // namespace vek
