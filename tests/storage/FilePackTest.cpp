/*
 * Tests the pack reader TFilePack against TFilePackWriter output for format versions 10, 20 and
 * 30, and the hash index THashFilePack reads beside a pack. BuildPack writes a fixed set of
 * entries into memory, OpenMemory hands those bytes to a reader as one in-memory source, and
 * ReadNamed looks an entry up and reads it back. Other tests damage single bytes of a built pack
 * to drive the failure paths: checksum mismatches, the version 30 key check, broken trailers and
 * out-of-range entries. The last test checks the writer's own limits on names and entry count.
 */
#include "storage/uFilePack.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "base/ByteStream.h"
#include "base/Names.h"
#include "storage/PackLib.h"
#include "storage/PackWriter.h"
#include "storage/uHashFilePack.h"

namespace vek {
namespace {

// Both outputs of one writer run: the pack bytes and its hash index bytes.
struct Built {
    std::vector<uint8_t> pack;
    std::vector<uint8_t> hash;
};

// Names: a Shift-JIS one (画像\ソ.bmp: the trail byte of ソ is '\'), an
// empty file, a large compressible one, and a few hundred small ones.
const std::string kSjisName = "\x89\xE6\x91\x9C\\\x83\x5C.BMP";

// 303 entries in all: the Shift-JIS name, an empty file, a 300000-byte file and 300 small ones,
// where entry i holds 40 + i bytes, so "s\\299.s" holds 339.
Built BuildPack(int version, TFilePackOptions options = {}) {
    options.version = version;
    TFilePackWriter w;
    w.BeginMemory(options);
    EXPECT_TRUE(w.Add(kSjisName, test::Bytes("sjis")));
    EXPECT_TRUE(w.Add("Empty.txt", {}));
    EXPECT_TRUE(w.Add("Big.dat", test::Pattern(300000, 9)));
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(w.Add("s\\" + std::to_string(i) + ".s", test::Pattern(40 + i, i)));
    EXPECT_TRUE(w.Finish());
    return {w.Pack(), w.HashFile()};
}

// The source spans the whole buffer, from offset 0 to its size.
bool OpenMemory(TFilePack& p, const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return p.Open(std::make_unique<TMemoryPackSource>(bytes), 0, bytes.size(), "test.pack", error);
}

// Returns an empty vector when the name is missing (after failing the expectation), so an empty
// result alone does not prove that an entry is empty.
std::vector<uint8_t> ReadNamed(TFilePack& p, std::string_view name) {
    std::vector<uint8_t> out;
    const int k = p.IndexOf(name);
    EXPECT_GE(k, 0) << name;
    if (k >= 0) {
        EXPECT_EQ(p.Read(static_cast<size_t>(k), out), TFilePack::ReadStatus::Ok) << name;
    }
    return out;
}

TEST(FilePack, EveryVersionReadsBackWhatWasWritten) {
    for (int version : {10, 20, 30}) {
        SCOPED_TRACE(version);
        const Built b = BuildPack(version);
        TFilePack p;
        std::string error;
        ASSERT_TRUE(OpenMemory(p, b.pack, &error)) << error;
        p.SetChecksumCheck(true);
        EXPECT_EQ(p.Version(), version);
        EXPECT_EQ(p.Count(), 303u);
        // Only versions 20 and 30 carry an index table.
        EXPECT_EQ(p.IndexTable() != nullptr, version != 10);
        // The lookup uses a lower-case ".bmp" and still finds the Shift-JIS name whose trail byte
        // is a backslash.
        EXPECT_EQ(ReadNamed(p, "\x89\xE6\x91\x9C\\\x83\x5C.bmp"), test::Bytes("sjis"));
        EXPECT_TRUE(ReadNamed(p, "EMPTY.TXT").empty());
        EXPECT_EQ(ReadNamed(p, "big.dat"), test::Pattern(300000, 9));
        EXPECT_EQ(ReadNamed(p, "S\\299.S"), test::Pattern(339, 299));
        EXPECT_EQ(p.IndexOf("s\\300.s"), -1);
        // With the default options the large repetitive file is stored compressed.
        EXPECT_TRUE(p.Entry(static_cast<size_t>(p.IndexOf("big.dat"))).compressed);
        // Version 1.0 keeps names folded: its reader compares them exactly.
        EXPECT_EQ(p.Name(0), version == 10 ? "\x89\xE6\x91\x9C\\\x83\x5C.bmp" : kSjisName);
    }
}

TEST(FilePack, TheHashIndexBesideThePackAnswersLookups) {
    test::TempFolder dir;
    TFilePackWriter w;
    TFilePackOptions options;
    options.version = 10;
    ASSERT_TRUE(w.Begin(dir / "data0.pack", options));
    ASSERT_TRUE(w.Add("A.txt", test::Bytes("a")));
    ASSERT_TRUE(w.Add("b.txt", test::Bytes("b")));
    ASSERT_TRUE(w.Finish());

    THashFilePack slot;
    std::string error;
    // Reads the data0.hash file that Finish left beside the pack.
    ASSERT_TRUE(slot.Open(dir / "data0.pack", dir / "data0.hash", true, &error)) << error;
    ASSERT_NE(slot.HashIndex(), nullptr);
    // The lookup takes the name already folded plus its NameHash; "b.txt" was added second, hence
    // index 1.
    EXPECT_EQ(slot.IndexOfFolded("b.txt", NameHash("b.txt")), 1);
    EXPECT_EQ(slot.IndexOfFolded("c.txt", NameHash("c.txt")), -1);

    // A broken index fails the slot, with the file named.
    test::WriteFile(dir / "data0.hash", "HashVer1.3");
    THashFilePack broken;
    EXPECT_FALSE(broken.Open(dir / "data0.pack", dir / "data0.hash", true, &error));
    EXPECT_NE(error.find("data0.hash"), std::string::npos);
}

TEST(FilePack, ChecksumMismatchCallsTheFailureProcedureOnlyWhenChecking) {
    TFilePackOptions options;
    // Compression is off, so the flipped byte lands directly in big.dat's stored bytes.
    options.compress = false;
    const Built b = BuildPack(30, options);
    TFilePack clean;
    ASSERT_TRUE(OpenMemory(clean, b.pack));
    const TFilePackEntry e = clean.Entry(static_cast<size_t>(clean.IndexOf("big.dat")));
    auto damaged = b.pack;
    damaged[static_cast<size_t>(e.offset) + 100] ^= 1;

    TFilePack p;
    ASSERT_TRUE(OpenMemory(p, damaged));
    std::vector<std::string> failures;
    p.SetChecksumFailure([&](const std::string& name) { failures.push_back(name); });
    std::vector<uint8_t> out;
    const size_t k = static_cast<size_t>(p.IndexOf("big.dat"));
    EXPECT_EQ(p.Read(k, out), TFilePack::ReadStatus::Ok);  // checking is off
    p.SetChecksumCheck(true);
    // With checking on, the same read reports the mismatch, leaves out empty and hands the handler
    // the name as written, "Big.dat".
    EXPECT_EQ(p.Read(k, out), TFilePack::ReadStatus::ChecksumMismatch);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(failures, std::vector<std::string>{"Big.dat"});
}

TEST(FilePack, Version3KeyCheckDependsOnTheKeyBlock) {
    const Built b = BuildPack(30);
    auto other = b.pack;
    // Flips a byte of the key block, which begins 36 bytes into the trailer at the end of the
    // pack.
    other[other.size() - kPackTrailerSize + 36 + 5] ^= 0x10;  // one byte of the key block
    TFilePack p;
    std::string error;
    EXPECT_FALSE(OpenMemory(p, other, &error));
    EXPECT_TRUE(p.Failed());
    EXPECT_NE(error.find("key check"), std::string::npos) << error;

    // A version 2.0 pack ignores its key block (seed 0).
    auto v2 = BuildPack(20).pack;
    v2[v2.size() - kPackTrailerSize + 36 + 5] ^= 0x10;
    TFilePack p2;
    EXPECT_TRUE(OpenMemory(p2, v2, &error)) << error;
}

TEST(FilePack, DamagedArchivesFailWithAMessage) {
    for (int version : {10, 20, 30}) {
        const Built b = BuildPack(version);
        // Unknown version string.
        auto unknown = b.pack;
        // Overwrites one character of the version text in the trailer.
        unknown[unknown.size() - 28 + 11] = '9';
        TFilePack p;
        std::string error;
        EXPECT_FALSE(OpenMemory(p, unknown, &error));
        EXPECT_NE(error.find("version"), std::string::npos);
        // An entry count larger than the file could hold.
        auto counted = b.pack;
        // Raising this count byte to 0x7F claims more entries than the file could hold.
        counted[counted.size() - 12 + 3] = 0x7F;
        EXPECT_FALSE(OpenMemory(p, counted, &error));
        // Every truncation of the tail (the trailer is read from the end).
        for (size_t cut = 1; cut < 1200; cut += 7) {
            std::vector<uint8_t> shorter(b.pack.begin(), b.pack.end() - static_cast<ptrdiff_t>(cut));
            EXPECT_FALSE(OpenMemory(p, shorter)) << version << " " << cut;
        }
    }
    TFilePack p;
    EXPECT_FALSE(OpenMemory(p, {}));
}

TEST(FilePack, AnEntryPointingPastTheEndFailsToRead) {
    TFilePackWriter w;
    TFilePackOptions options;
    options.version = 20;
    // Enciphering is off, so the entry table lies in plain bytes that can be patched directly.
    options.encipher = false;
    w.BeginMemory(options);
    ASSERT_TRUE(w.Add("a", test::Bytes("12345678")));
    ASSERT_TRUE(w.Finish());
    auto bytes = w.Pack();
    // The entry table starts right after the 8 data bytes: name (u16 + 1
    // byte), then the record; make its size huge.
    ByteWriter size;
    size.U32(0x7FFFFFFF);
    // Skips 8 data bytes, the 2-byte length and 1-byte name, then 8 bytes into the record to reach
    // the size field.
    std::copy(size.Data().begin(), size.Data().end(), bytes.begin() + 8 + 3 + 8);
    TFilePack p;
    // Opening still succeeds; the bad size only shows when the entry is read.
    ASSERT_TRUE(OpenMemory(p, bytes));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(p.Read(0, out, &error), TFilePack::ReadStatus::Failed);
    EXPECT_NE(error.find("past the end"), std::string::npos);
    // Index 1 is past the only entry and fails too.
    EXPECT_EQ(p.Read(1, out, &error), TFilePack::ReadStatus::Failed);
}

TEST(PackWriter, RefusesWhatTheFormatCannotHold) {
    TFilePackWriter w;
    w.BeginMemory({});
    std::string error;
    EXPECT_TRUE(w.Add("a.txt", {}));
    // Names are compared folded, so "A.TXT" clashes with "a.txt".
    EXPECT_FALSE(w.Add("A.TXT", {}, &error));
    EXPECT_NE(error.find("same name"), std::string::npos);
    // A 70000-byte name is longer than a 16-bit length can hold.
    EXPECT_FALSE(w.Add(std::string(70000, 'n'), {}, &error));
    EXPECT_FALSE(w.Add("", {}, &error));
    // Starts at 1 because "a.txt" is already the first entry, so after the loop the pack holds
    // exactly kPackMaxEntries entries.
    for (size_t i = 1; i < kPackMaxEntries; ++i) ASSERT_TRUE(w.Add(std::to_string(i), {}));
    EXPECT_FALSE(w.Add("one too many", {}, &error));
    EXPECT_NE(error.find("65536"), std::string::npos);
}

}  // namespace
}  // namespace vek
