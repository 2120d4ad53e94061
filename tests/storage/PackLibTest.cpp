#include "storage/PackLib.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestFiles.h"
#include "storage/Sha256.h"

namespace vek {
namespace {

TEST(CipherBlock, ChainsWholeBlocksAndLeavesTheTail) {
    // Sixteen zero bytes, seed 0: k = 16 XOR 0xABD7506B; the first block is
    // (0xD54B9D4E + 0xDC82C032) XOR k in each lane, the second adds again and
    // XORs with the first plain block (zeros).
    std::vector<uint8_t> data(16, 0);
    CipherBlock(data.data(), data.size(), false, 0);
    const uint32_t k = 16u ^ 0xABD7506Bu;
    const uint32_t a1 = (0xD54B9D4Eu + 0xDC82C032u) ^ k;
    const uint32_t a2 = a1 + 0xDC82C032u;
    const uint32_t words[4] = {a1, a1, a2, a2};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i], static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)))) << i;

    std::vector<uint8_t> seven = {1, 2, 3, 4, 5, 6, 7};
    CipherBlock(seven.data(), seven.size(), false, 99);
    EXPECT_EQ(seven, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(CipherBlock, DecipheringRestoresAnyData) {
    for (size_t length : {0, 8, 13, 64, 1001}) {
        for (uint32_t seed : {0u, 1064u, 0x0FFFFFFFu}) {
            const auto plain = test::Pattern(length, static_cast<uint32_t>(length) + seed, 256);
            auto data = plain;
            CipherBlock(data.data(), data.size(), false, seed);
            if (length >= 8) {
                EXPECT_NE(data, plain);
            }
            CipherBlock(data.data(), data.size(), true, seed);
            EXPECT_EQ(data, plain) << length << " " << seed;
        }
    }
}

TEST(CipherName, IsItsOwnInverse) {
    std::string name = "ab";
    CipherName(name, kPackNameSeed);
    // m = (2 + (196 XOR 0x3E)) AND 0xFF = 0xFC; keys 0xFE and 0x00.
    EXPECT_EQ(name, "\x9F" "b");
    CipherName(name, kPackNameSeed);
    EXPECT_EQ(name, "ab");

    std::string longName(300, 'x');
    CipherName(longName, 12345);
    CipherName(longName, 12345);
    EXPECT_EQ(longName, std::string(300, 'x'));
}

TEST(PackChecksum, SumsLanesOfWholeBlocks) {
    EXPECT_EQ(PackChecksum(nullptr, 0), 0u);
    const uint8_t one[] = {1, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB};  // tail ignored
    // Lane 0 = 1 XOR 0x0307, lanes 1-3 = 0x0307: 0x03070306 XOR 0x03070307.
    EXPECT_EQ(PackChecksum(one, sizeof one), 1u);
    const uint8_t two[16] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    // Lane 0: (0xFFFF XOR 0x0307) + (0 XOR 0x060E) wraps; lanes 1-3: 0x0307 + 0x060E.
    const uint32_t lane0 = ((0xFFFFu ^ 0x0307u) + 0x060Eu) & 0xFFFF;
    const uint32_t rest = 0x0307u + 0x060Eu;
    EXPECT_EQ(PackChecksum(two, sizeof two), (lane0 | rest << 16) ^ (rest | rest << 16));
}

TEST(Sha256, MatchesTheStandardVectors) {
    EXPECT_EQ(Sha256Hex(nullptr, 0), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
    const std::string abc = "abc";
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";  // 56 bytes: two tail blocks
    EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>(two.data()), two.size()),
              "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
    const std::vector<uint8_t> million(1000000, 'a');
    EXPECT_EQ(Sha256Hex(million.data(), million.size()),
              "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0");
}

}  // namespace
}  // namespace vek
