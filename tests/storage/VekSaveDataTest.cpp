#include "storage/VekSaveData.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/ShiftJis.h"
#include "graphics/ImageCodecs.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

// ---- an independent reader of the file layout -------------------------------
// Written from the layout tables alone: plain offsets and little-endian
// loads, no ByteReader and no code of the save object.

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Sum of 8-byte blocks as four 16-bit lanes with a step of 0x0307 per block.
uint32_t LaneChecksum(const uint8_t* p, size_t n) {
    uint16_t sum[4] = {}, step = 0;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        step = static_cast<uint16_t>(step + 0x0307);
        for (int k = 0; k < 4; ++k)
            sum[k] = static_cast<uint16_t>(sum[k] + ((p[i + 2 * k] | p[i + 2 * k + 1] << 8) ^ step));
    }
    return (sum[0] | static_cast<uint32_t>(sum[1]) << 16) ^ (sum[2] | static_cast<uint32_t>(sum[3]) << 16);
}

std::string Title(const std::vector<uint8_t>& content, size_t at) {
    return std::string(reinterpret_cast<const char*>(&content[at + 1]), content[at]);
}

TVekSaveData Sample(uint32_t seed, std::span<const uint8_t> data) {
    TVekSaveData save(seed);
    std::string message;
    for (int i = 0; i < 40; ++i) message += Utf8ToSjis("あ");
    save.SetInfo("Title0", "Title1", "", "Title3", message, 45000.25);
    save.SetData(data);
    TBitmap picture(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture.ScanLine(y)[x] = 0xFF000000u | (x * 0x40u) << 16 | (y * 0x50u) << 8 | 0x18u;
    save.SetThumbnail(EncodeBmp15(picture));
    return save;
}

std::vector<uint8_t> SomeState() {
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 / 13);
    return data;
}

TEST(VekSaveData, FileHasTheLayoutOfTheTables) {
    const std::vector<uint8_t> state = SomeState();
    TVekSaveData save = Sample(52417, state);
    const std::vector<uint8_t> file = save.Build(true, true);

    // Sealed stream.
    ASSERT_GE(file.size(), 12u + 1032u);
    EXPECT_EQ(Le32(file, 0), 0xFD324D4Eu);
    EXPECT_EQ(Le32(file, 8), file.size() - 12);
    EXPECT_EQ(Le32(file, 4), LaneChecksum(file.data() + 12, file.size() - 12));
    const std::vector<uint8_t> c(file.begin() + 12, file.end());

    // Header.
    EXPECT_EQ(std::memcmp(c.data(), "VEKSAVE110\0\0\0\0\0\0", 16), 0);
    EXPECT_EQ(c[16], 1);  // enciphered
    EXPECT_EQ(c[17], 1);  // compressed
    double day;
    std::memcpy(&day, &c[18], 8);
    EXPECT_EQ(day, 45000.25);
    EXPECT_EQ(Title(c, 26), "Title0");
    EXPECT_EQ(Title(c, 154), "Title1");
    EXPECT_EQ(Title(c, 282), "");
    EXPECT_EQ(Title(c, 410), "Title3");
    // The message holds the first 30 of 40 double-byte characters.
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += Utf8ToSjis("あ");
    EXPECT_EQ(Title(c, 538), thirty);
    for (size_t i = 538 + 1 + 60; i < 666; ++i) ASSERT_EQ(c[i], 0) << i;
    std::vector<uint8_t> check(c.begin() + 666, c.begin() + 698);
    CipherBlock(check.data(), 32, true, 52417);
    EXPECT_EQ(std::string(check.begin(), check.end()), "m4kz7rq2xv9bn3tc8hw5jy6pd1fg0sla");
    for (size_t i = 698; i < 1024; ++i) ASSERT_EQ(c[i], 0) << i;

    // Thumbnail: a 16-bit bitmap file, rows bottom-up, 4 pixels = 8 bytes.
    const uint32_t t = Le32(c, 1024);
    ASSERT_EQ(t, 14u + 40u + 3u * 8u);
    EXPECT_EQ(c[1028], 'B');
    EXPECT_EQ(c[1029], 'M');
    EXPECT_EQ(Le16(c, 1028 + 28), 16);  // bits per pixel
    EXPECT_EQ(Le32(c, 1028 + 30), 0u);  // no bit fields: 5-5-5
    const size_t pixels = 1028 + Le32(c, 1028 + 10);
    // Bottom row first: y = 2, x = 3: red 0xC0, green 0xA0, blue 0x18.
    EXPECT_EQ(Le16(c, pixels + 3 * 2), (0xC0 >> 3) << 10 | (0xA0 >> 3) << 5 | (0x18 >> 3));

    // Game state: the rest, deciphered then expanded.
    const uint32_t d = Le32(c, 1028 + t);
    ASSERT_EQ(1032 + t + d, c.size());
    std::vector<uint8_t> packed(c.begin() + 1032 + t, c.end());
    CipherBlock(packed.data(), packed.size(), true, 52417);
    std::vector<uint8_t> expanded;
    ASSERT_TRUE(BpeExpand(packed, expanded));
    EXPECT_EQ(expanded, state);

    TVekSaveData back(52417);
    ASSERT_TRUE(back.ReadSaveBytes(file, true, true));
    EXPECT_EQ(back.Title(0), "Title0");
    EXPECT_EQ(back.Title(3), "Title3");
    EXPECT_EQ(back.Message(), thirty);
    EXPECT_EQ(back.SaveTime(), 45000.25);
    EXPECT_EQ(back.Data(), state);
    EXPECT_EQ(back.Thumbnail().size(), t);
    // The engine's own bitmap reader shows it (a save's picture on the
    // load screen).
    std::string error;
    const auto shown = DecodeBmp(back.Thumbnail(), &error);
    ASSERT_TRUE(shown) << error;
    EXPECT_EQ(shown->Width(), 4);
    EXPECT_EQ(shown->Height(), 3);
}

TEST(VekSaveData, ReadsEveryFlagCombination) {
    const std::vector<uint8_t> state = SomeState();
    for (bool encipher : {false, true})
        for (bool compress : {false, true}) {
            TVekSaveData save = Sample(7, state);
            TVekSaveData back(7);
            ASSERT_TRUE(back.ReadSaveBytes(save.Build(encipher, compress), true, false)) << encipher << compress;
            EXPECT_EQ(back.Data(), state);
            EXPECT_EQ(back.Compressed(), compress);
            EXPECT_TRUE(back.Thumbnail().empty());  // not asked for
        }
}

TEST(VekSaveData, RefusesForeignKeysAndDamage) {
    const std::vector<uint8_t> state = SomeState();
    const std::vector<uint8_t> file = Sample(52417, state).Build(true, true);
    std::string why;
    for (uint32_t other : {52416u, 52418u, 0u}) {
        TVekSaveData foreign(other);
        EXPECT_FALSE(foreign.ReadSaveBytes(file, true, true, &why)) << other;
    }

    TVekSaveData kept(52417);
    ASSERT_TRUE(kept.ReadSaveBytes(file, true, false));
    // Every cut and every byte changed in the sealed part is refused, and
    // the object keeps what it held.
    for (size_t n = 0; n < file.size(); ++n) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(kept.ReadSaveBytes(cut, true, false)) << n;
    }
    const size_t sealed = 12 + (file.size() - 12) / 8 * 8;
    for (size_t i = 0; i < sealed; ++i) {
        std::vector<uint8_t> flipped = file;
        flipped[i] ^= 0x20;
        ASSERT_FALSE(kept.ReadSaveBytes(flipped, true, false)) << i;
    }
    EXPECT_EQ(kept.Data(), state);
    EXPECT_EQ(kept.Title(0), "Title0");
}

TEST(VekSaveData, RefusesContentThatDoesNotParseUnderAValidSeal) {
    const std::vector<uint8_t> state = SomeState();
    TVekSaveData save = Sample(9, state);
    const std::vector<uint8_t> good = save.Build(true, true);
    const std::vector<uint8_t> content(good.begin() + 12, good.end());
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> c = content;
        for (int k = 0; k < 4; ++k) c[at + k] = static_cast<uint8_t>(value >> (8 * k));
        return Seal(c);
    };
    const uint32_t t = Le32(content, 1024);
    const std::vector<uint8_t> cases[] = {
        patched(1024, static_cast<uint32_t>(content.size())),  // thumbnail past the end
        patched(1024, 0xFFFFFFF0u),
        patched(1028 + t, Le32(content, 1028 + t) + 1),        // data longer than the rest
        patched(1028 + t, Le32(content, 1028 + t) - 1),        // data shorter than the rest
        patched(1032 + t, 0x12345678u),                        // a state that does not expand
        Seal(std::vector<uint8_t>(content.begin(), content.begin() + 1000)),  // header cut short
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        TVekSaveData back(9);
        EXPECT_FALSE(back.ReadSaveBytes(cases[i], true, false)) << i;
    }
    // Without the data the state is not expanded, so the last but one reads.
    TVekSaveData header(9);
    EXPECT_TRUE(header.ReadSaveBytes(cases[4], false, true));
}

}  // namespace
}  // namespace vek
