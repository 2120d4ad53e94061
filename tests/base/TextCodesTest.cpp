// Text check values and scrambling: the check value against polynomial long
// division done the schoolbook way, and the scrambling's round trip and its
// refusal of malformed hexadecimal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextCodes.h"

namespace vek {
namespace {

// The remainder of the message polynomial (bits in the order they are fed,
// lowest bit of each byte first, the first bit the highest power) divided by
// x^16 + x^12 + x^5 + 1, with the x^15 coefficient as the lowest bit of the
// answer and the x^0 coefficient as its highest.
uint16_t ByLongDivision(const std::string& text) {
    std::vector<int> bits;
    for (unsigned char c : text)
        for (int b = 0; b < 8; ++b) bits.push_back((c >> b) & 1);
    const int poly[17] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // x^16 down to x^0
    for (size_t i = 0; i + 16 < bits.size(); ++i)
        if (bits[i])
            for (int k = 0; k < 17; ++k) bits[i + k] ^= poly[k];
    // The last 16 bits (or fewer) hold the remainder, highest power first.
    uint16_t value = 0;
    const size_t start = bits.size() > 16 ? bits.size() - 16 : 0;
    for (size_t i = start; i < bits.size(); ++i) {
        const size_t power = bits.size() - 1 - i;
        if (bits[i]) value = static_cast<uint16_t>(value | (1u << (15 - power)));
    }
    return value;
}

TEST(TextCodes, CheckValues) {
    EXPECT_EQ(TextCheckHex(""), "0000");
    // Up to two bytes nothing wraps round the register: the bytes come
    // back, the first one low.
    EXPECT_EQ(TextCheckHex("A"), "4100");
    EXPECT_EQ(TextCheckHex("AB"), "4241");
    for (const std::string& text : std::vector<std::string>{"ABC", "hello, world", "\x82\xa0\x82\xa2\x82\xa4", std::string(300, '\xff'),
                                   std::string("a\0b", 3)})
        EXPECT_EQ(TextCheckValue(text), ByLongDivision(text)) << text;
    EXPECT_EQ(TextCheckHex("ABC").size(), 4u);
}

TEST(TextCodes, ScrambledTextsComeBack) {
    // The text's length and each byte's position enter the scrambling,
    // written low digit first.
    EXPECT_EQ(EncodeText("A"), "A1");
    EXPECT_EQ(EncodeText(""), "");
    EXPECT_NE(EncodeText("AA").substr(0, 2), EncodeText("A"));
    for (const std::string& text : std::vector<std::string>{"A", "save slot 3", "\x95\x5c\x8e\xa6", std::string(256, 'x'),
                                   std::string("\0\xff\x80", 3)}) {
        const std::string hex = EncodeText(text);
        EXPECT_EQ(hex.size(), text.size() * 2);
        EXPECT_EQ(DecodeText(hex), text);
    }
    EXPECT_EQ(DecodeText("a1"), "A");  // either letter case reads
}

TEST(TextCodes, MalformedHexadecimalGivesNothing) {
    for (const std::string& hex : std::vector<std::string>{"A", "A1B", "G1", "1G", " A1 ", "0x", "A1\xff\x01", std::string("A\0", 2)})
        EXPECT_EQ(DecodeText(hex), "") << hex;
}

}  // namespace
}  // namespace vek
