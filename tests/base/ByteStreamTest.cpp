/*
 * Checks the byte reader and writer. Reads are fixed-width and little-endian. A read past the end
 * fails, returns zero, consumes nothing and stays failed. Strings written by ByteWriter come back
 * from ByteReader, each cut to its field.
 */
#include "base/ByteStream.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0x05};
    ByteReader r(bytes, sizeof bytes);
    // Bytes 01 02 03 04 are read low byte first, so they give 0x04030201.
    EXPECT_EQ(r.U32(), 0x04030201u);
    // FF FF read as a signed 16-bit value is -1.
    EXPECT_EQ(r.I16(), -1);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.U16(), 0u);  // only one byte left: error, zero, nothing consumed
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.U8(), 0u);  // the error is sticky
    // The position is 4 + 2 = 6, because neither failed read consumed a byte.
    EXPECT_EQ(r.Position(), 6u);
}

TEST(ByteReader, StringsRoundTripAndCutToTheirFields) {
    ByteWriter w;
    w.CountedString("abc");
    w.ShortString(std::string(200, 'x'));
    w.ShortString("hi");
    // "abc" takes 3 bytes plus a 2-byte count. Each short string fills a 128-byte field whatever
    // its length, so the 200-character text comes back as 127 characters.
    ASSERT_EQ(w.Size(), 5u + 128u + 128u);
    ByteReader r(w.Data());
    EXPECT_EQ(r.CountedString(), "abc");
    EXPECT_EQ(r.ShortString(), std::string(127, 'x'));
    EXPECT_EQ(r.ShortString(), "hi");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReader, CountedStringLongerThanTheDataFails) {
    const uint8_t bytes[] = {0x10, 0x00, 'a', 'b'};
    ByteReader r(bytes, sizeof bytes);
    // The little-endian count 0x0010 asks for 16 bytes, but only 2 follow.
    EXPECT_EQ(r.CountedString(), "");
    EXPECT_TRUE(r.Failed());
}

}  // namespace
}  // namespace vek
