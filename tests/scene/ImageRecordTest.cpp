// The image object's saved block: its size, the offsets games' saves rely
// on, the stored-as rules of older saves, and cutting texts.
#include <gtest/gtest.h>

#include "base/ShiftJis.h"
#include "scene/ImageRecord.h"

namespace vek {
namespace {

// Reads four bytes at `at` as a little-endian signed 32-bit value; the top byte is widened to
// unsigned before its shift by 24 so it lands in the sign bit without overflowing an int.
int32_t IntAt(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(ImageRecord, FieldsSitAtTheirOffsets) {
    TImageRecord r;
    r.X = 0x11223344;
    r.TargetZ = 77;
    r.EaseType = 5;
    r.AlignY = 2;
    r.PictureNames[0] = "bg.png";
    r.PictureNames[5] = "abc";
    r.UserTexts[3] = "u";
    r.Speed = 0;          // stored as -1
    r.EaseStrength = 40;
    r.CueGroup = 2;       // stored plus one
    r.ScaleY = 0;         // stored as -1
    ByteWriter w;
    r.Write(w);
    const std::vector<uint8_t>& b = w.Data();
    ASSERT_EQ(b.size(), TImageRecord::kSize);
    EXPECT_EQ(IntAt(b, 2058), 0x11223344);
    EXPECT_EQ(IntAt(b, 2398), 77);
    EXPECT_EQ(b[2426], 5);
    EXPECT_EQ(IntAt(b, 2703), 2);
    // A name field starts with its length byte: "bg.png" gives 6, and its first character follows.
    EXPECT_EQ(b[2082], 6);
    EXPECT_EQ(b[2083], 'b');
    EXPECT_EQ(b[3186], 3);
    EXPECT_EQ(b[2443 + 3 * 64], 1);
    // A zero speed is written as -1 so that, read back, it stays 0 instead of being taken for an
    // older save's zero.
    EXPECT_EQ(IntAt(b, 3120), -1);
    EXPECT_EQ(IntAt(b, 3146), 40);
    // CueGroup 2 is written as 3.
    EXPECT_EQ(IntAt(b, 3142), 3);
    EXPECT_EQ(IntAt(b, 3162), -1);
    // A field the test never set is written as -10000.
    EXPECT_EQ(IntAt(b, 2354), -10000);

    ByteReader in(b);
    TImageRecord back;
    ASSERT_TRUE(back.Read(in));
    // Reading consumes exactly one block of kSize bytes.
    EXPECT_EQ(in.Position(), TImageRecord::kSize);
    EXPECT_EQ(back.X, r.X);
    EXPECT_EQ(back.PictureNames[5], "abc");
    EXPECT_EQ(back.Speed, 0);
    EXPECT_EQ(back.ScaleY, 0);
    EXPECT_EQ(back.CueGroup, 2);
    EXPECT_EQ(back.UserTexts[3], "u");
}

TEST(ImageRecord, ZerosOfOlderSavesReadAsDefaults) {
    // An all-zero block stands for an older save: each zero field reads as its default.
    std::vector<uint8_t> zeros(TImageRecord::kSize, 0);
    ByteReader in(zeros);
    TImageRecord r;
    ASSERT_TRUE(r.Read(in));
    EXPECT_EQ(r.Speed, 100);
    EXPECT_EQ(r.EaseStrength, 100);
    EXPECT_EQ(r.ScaleX, 2000);
    EXPECT_EQ(r.TargetScaleY, 2000);
    EXPECT_EQ(r.CueGroup, 2);
}

TEST(ImageRecord, ShortOrOverlongDataFailsWithoutHalfNames) {
    TImageRecord r;
    r.PictureNames[0] = "bg.png";
    ByteWriter w;
    r.Write(w);
    std::vector<uint8_t> b = w.Take();
    // A length byte of 255 is larger than the field, so only its 127 bytes are kept.
    b[2082] = 255;  // a length beyond the 127 bytes of the field is cut
    {
        ByteReader in(b);
        TImageRecord back;
        ASSERT_TRUE(back.Read(in));
        EXPECT_EQ(back.PictureNames[0].size(), 127u);
    }
    // Data shorter than kSize makes Read fail and leaves the name empty, not half-filled.
    b.resize(3000);
    ByteReader in(b);
    TImageRecord back;
    EXPECT_FALSE(back.Read(in));
    EXPECT_TRUE(back.PictureNames[0].empty());
}

TEST(ImageRecord, CutsNeverSplitATwoByteCharacter) {
    const std::string wide = Utf8ToSjis("あ");
    ASSERT_EQ(wide.size(), 2u);
    // 62 'a' plus the two-byte character is 64 bytes. A cut at 63 would split the character, so it
    // is dropped whole. With 61 'a' the total is 63 and fits.
    EXPECT_EQ(CutSjis(std::string(62, 'a') + wide, 63), std::string(62, 'a'));
    EXPECT_EQ(CutSjis(std::string(61, 'a') + wide, 63), std::string(61, 'a') + wide);
    EXPECT_EQ(CutSjis("short", 63), "short");
}

}  // namespace
}  // namespace vek
