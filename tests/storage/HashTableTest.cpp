#include "storage/uHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/BpeLib.h"
#include "storage/PackLib.h"

namespace vek {
namespace {

std::vector<uint8_t> U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

uint16_t ValueOf(THashTable& t, std::string_view name) {
    uint64_t location;
    if (!t.Find(name, location)) return 0xFFFF;
    auto v = t.Value(location, 2);
    return v.empty() ? 0xFFFE : static_cast<uint16_t>(v[0] | v[1] << 8);
}

TEST(HashTable, FindsNamesInAnyCaseAndSurvivesSaveAndLoad) {
    THashTable t(512);
    for (int i = 0; i < 3000; ++i) t.Add("Img\\Pic" + std::to_string(i) + ".BMP", U16(static_cast<uint16_t>(i)));
    t.Add("\x82\x60\x83\x5C.s", U16(7));  // full-width A, then a character whose trail byte is '\'
    EXPECT_EQ(ValueOf(t, "img\\pic1234.bmp"), 1234);
    EXPECT_EQ(ValueOf(t, "IMG\\PIC1234.BMP"), 1234);  // again, now from the string cache
    EXPECT_EQ(ValueOf(t, "\x82\x81\x83\x5C.S"), 7);
    EXPECT_EQ(ValueOf(t, "img\\pic3000.bmp"), 0xFFFF);

    THashTable loaded(512);
    std::string error;
    ASSERT_TRUE(loaded.Load(t.Save(), &error)) << error;
    EXPECT_EQ(loaded.Count(), 3001u);
    for (int i : {0, 1, 2999}) EXPECT_EQ(ValueOf(loaded, "img\\pic" + std::to_string(i) + ".bmp"), i);
    EXPECT_EQ(ValueOf(loaded, "\x82\x60\x83\x5C.s"), 7);
}

// A 256-bucket table file holding one name whose value sits at offset 2 of
// the store "\0\0\x05\x01"; `secondary` is written only for version 1.3.
std::vector<uint8_t> OneEntryTable(const char* version, std::string_view name, const uint32_t* secondary) {
    ByteWriter body;
    for (uint32_t b = 0; b < 256; ++b) {
        const bool here = b == NameHash(name) % 256;
        body.U16(here ? 1 : 0);
        if (here) {
            body.CountedString(name);
            body.U64(2);
            if (secondary) body.U32(*secondary);
        }
    }
    body.Bytes("\0\0\x05\x01", 4);
    auto block = BpeCompress(body.Data());
    CipherBlock(block.data(), block.size(), false, 1064);
    ByteWriter file;
    char magic[16] = {};
    std::copy_n(version, std::char_traits<char>::length(version), magic);
    file.Bytes(magic, 16);
    file.U32(256);
    file.U32(1);
    file.U32(4);
    file.U32(static_cast<uint32_t>(block.size()));
    file.Bytes(block.data(), block.size());
    return file.Take();
}

// The older version has no secondary hashes: they are computed on load. A
// stored secondary hash of -1 matches any name.
TEST(HashTable, LoadsVersion12AndTheAnySecondaryHash) {
    THashTable t(256);
    std::string error;
    ASSERT_TRUE(t.Load(OneEntryTable("HASHVER1.2", "a.txt", nullptr), &error)) << error;
    EXPECT_EQ(ValueOf(t, "A.TXT"), 0x0105);

    const uint32_t any = THashTable::kAnySecondary, wrong = 12345;
    ASSERT_TRUE(t.Load(OneEntryTable("HashVer1.3", "b.txt", &any), &error)) << error;
    EXPECT_EQ(ValueOf(t, "b.txt"), 0x0105);
    ASSERT_TRUE(t.Load(OneEntryTable("HashVer1.3", "b.txt", &wrong), &error)) << error;
    EXPECT_EQ(ValueOf(t, "b.txt"), 0xFFFF);
}

TEST(HashTable, RefusesDamagedFilesAndStaysEmpty) {
    THashTable good(256);
    good.Add("x", U16(1));
    const auto bytes = good.Save();

    THashTable wrongSize(512);
    std::string error;
    EXPECT_FALSE(wrongSize.Load(bytes, &error));
    EXPECT_EQ(error, Sjis("ハッシュテーブルの大きさが異なります"));

    auto badMagic = bytes;
    badMagic[7] = '9';
    THashTable t(256);
    EXPECT_FALSE(t.Load(badMagic, &error));
    EXPECT_EQ(error, Sjis("ファイルヘッダが異なります"));

    // Any cut and any flipped byte in the data block fails, or loads a
    // table that is still safe to ask.
    for (size_t n = 0; n < bytes.size(); ++n) {
        THashTable cut(256);
        EXPECT_FALSE(cut.Load(std::span(bytes).first(n))) << n;
        EXPECT_EQ(cut.Count(), 0u);
    }
    for (size_t i = 32; i < bytes.size(); ++i) {
        auto flipped = bytes;
        flipped[i] ^= 0x40;
        THashTable f(256);
        if (f.Load(flipped)) ValueOf(f, "x");
    }
}

TEST(HashTable, PutReplacesInPlace) {
    THashTable t(256);
    t.Add("name", U16(5));
    uint64_t location;
    ASSERT_TRUE(t.Find("name", location));
    t.Put("NAME", U16(9));
    EXPECT_EQ(ValueOf(t, "name"), 9);
    EXPECT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Store().size(), 2u);
    t.Put("other", U16(3));
    EXPECT_EQ(ValueOf(t, "Other"), 3);
    EXPECT_EQ(t.Count(), 2u);
}

TEST(StringCache, RotatesThroughItsSlotsAndReplacesTheSameKey) {
    TStringCache c(2);
    uint64_t loc = 0;
    c.Insert("a", 1, 10);
    c.Insert("b", 2, 20);
    c.Insert("a", 1, 11);  // same key: its own slot
    ASSERT_TRUE(c.Find("b", 2, loc));
    EXPECT_EQ(loc, 20u);
    c.Insert("c", 3, 30);  // next slot in turn after "b"'s is "a"'s
    EXPECT_FALSE(c.Find("a", 1, loc));
    EXPECT_TRUE(c.Find("c", 3, loc));
    EXPECT_FALSE(c.Find("b", 99, loc));  // hash must match too
}

}  // namespace
}  // namespace vek
