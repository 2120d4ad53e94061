#include "storage/BpeLib.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestFiles.h"
#include "base/ByteStream.h"

namespace vek {
namespace {

std::vector<uint8_t> Expand(const std::vector<uint8_t>& stream, bool expectOk = true) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(BpeExpand(stream, out, &error), expectOk) << error;
    return out;
}

TEST(Bpe, RoundTripsEveryKindOfInput) {
    std::vector<uint8_t> allBytes(256 * 40);
    for (size_t i = 0; i < allBytes.size(); ++i) allBytes[i] = static_cast<uint8_t>(i * 7);
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {42},
        test::Bytes("abababababababababab"),
        std::vector<uint8_t>(20000, 0),     // pairs of pairs of pairs...
        test::Pattern(100000, 1),           // many blocks
        test::Pattern(30000, 2, 256),       // blocks cut at 200 distinct values
        allBytes,
    };
    for (const auto& in : inputs) {
        const auto packed = BpeCompress(in);
        ByteReader head(packed);
        EXPECT_EQ(head.U32(), kBpeMagic);
        EXPECT_EQ(head.U32(), 1u);  // 16-bit block lengths
        EXPECT_EQ(head.U32(), in.size());
        EXPECT_EQ(Expand(packed), in) << in.size();
    }
    EXPECT_LT(BpeCompress(std::vector<uint8_t>(20000, 0)).size(), 400u);
}

// Table bytes that skip from code c to 256: skip bytes, each followed by
// the entry the reader expects at once (a literal code: just its byte).
std::vector<uint8_t> SkipToEnd(std::vector<uint8_t> t, int c) {
    while (c < 256) {
        const int n = std::min(128, 256 - c);
        t.push_back(static_cast<uint8_t>(127 + n));
        c += n;
        if (c < 256) t.push_back(static_cast<uint8_t>(c++));
    }
    return t;
}

// A hand-written block: the table, a 32-bit length and the packed bytes.
std::vector<uint8_t> OldForm(uint32_t size, const std::vector<uint8_t>& table, const std::vector<uint8_t>& packed) {
    ByteWriter w;
    w.U32(size);
    w.Bytes(table.data(), table.size());
    w.U32(static_cast<uint32_t>(packed.size()));
    w.Bytes(packed.data(), packed.size());
    return w.Take();
}

TEST(Bpe, ReadsTheOlderFormAndBothWaysOfWritingASkip) {
    // Skip 'A' (65) codes with 127 + 65 = 192, then one entry at once: code
    // 65 is literal (one byte). Then count 0: one entry for code 66 = (65, 65).
    // Then skip to the end.
    const auto literalAfterSkip = SkipToEnd({192, 65, 0, 65, 65}, 67);
    EXPECT_EQ(Expand(OldForm(5, literalAfterSkip, {66, 65, 66})), test::Bytes("AAAAA"));

    // Skip 66 codes, then the entry for code 66 is a pair right away.
    const auto pairAfterSkip = SkipToEnd({127 + 66, 65, 65}, 67);
    EXPECT_EQ(Expand(OldForm(4, pairAfterSkip, {66, 66})), test::Bytes("AAAA"));

    // A skip may end the table on code 256 with no entry after it.
    const std::vector<uint8_t> skipToEnd = {255, 128, 254};
    EXPECT_EQ(Expand(OldForm(3, skipToEnd, {'x', 'y', 'z'})), test::Bytes("xyz"));
}

TEST(Bpe, RefusesDamagedStreams) {
    const auto noPairs = SkipToEnd({}, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"short header", {1, 0}},
        {"claims over 64 MB", OldForm(0x4000001, noPairs, {})},
        {"output past the declared size", OldForm(2, noPairs, {'a', 'b', 'c'})},
        {"output short of it", OldForm(4, noPairs, {'a', 'b', 'c'})},
        {"cyclic table", OldForm(9, SkipToEnd({128, 2, 0, 0, 1, 0}, 3), {1})},  // 1 = (2, 0), 2 = (1, 0)
        {"table past code 255", OldForm(1, {255, 128, 255}, {'a'})},
        {"block past the end", OldForm(3, noPairs, {'a', 'b', 'c'})},
    };
    cases[6].stream.resize(cases[6].stream.size() - 1);
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(BpeExpand(c.stream, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // Every truncation of a real stream fails cleanly or yields the data.
    const auto data = test::Pattern(5000, 3);
    const auto packed = BpeCompress(data);
    for (size_t n = 0; n < packed.size(); ++n) {
        std::vector<uint8_t> out;
        std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(n));
        EXPECT_FALSE(BpeExpand(cut, out)) << n;
    }
}

}  // namespace
}  // namespace vek
