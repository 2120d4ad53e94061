// vekpack list, extract and verify: reads a pack through the engine's own
// reader, and checks every entry, checksum and index name up front, so an
// author learns of a damaged pack before a player does.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "VekPack.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/BpeLib.h"
#include "storage/LooseFiles.h"
#include "storage/PackLib.h"
#include "storage/uFilePack.h"

namespace vek::tool {
namespace {

namespace fs = std::filesystem;

// Reports the reader's own message on failure; the caller only learns true or false.
bool OpenPack(const std::string& path, TFilePack& pack) {
    std::string error;
    if (pack.Open(path, true, &error)) return true;
    Error(error);
    return false;
}

// Entries shorter than one 8-byte block have nothing to sum.
bool HasChecksum(const TFilePackEntry& e) { return e.size >= 8; }

// An entry too short to carry a checksum always counts as matching, so callers need not test
// HasChecksum first.
bool ChecksumMatches(const TFilePackEntry& e, const std::vector<uint8_t>& stored) {
    return !HasChecksum(e) || PackChecksum(stored.data(), stored.size()) == e.checksum;
}

// Gives List's "sum" column: "-" when there is no checksum, otherwise "ok" or "BAD" from comparing
// PackChecksum over the stored bytes with the entry's value.
const char* ChecksumState(const TFilePackEntry& e, const std::vector<uint8_t>& stored) {
    if (!HasChecksum(e)) return "-";
    return ChecksumMatches(e, stored) ? "ok" : "BAD";
}

// The size an entry expands to, from the header of its compressed stream.
uint64_t PlainSize(const TFilePack& pack, const TFilePackEntry& e, std::vector<uint8_t> stored) {
    // stored is taken by value, so the cipher step below works on a copy and the caller's bytes
    // stay as read. An uncompressed entry reports its stored size.
    if (!e.compressed) return e.size;
    if (e.enciphered) CipherBlock(stored.data(), stored.size(), true, pack.Seed());
    return BpeDeclaredSize(stored);
}

std::string Printable(const std::string& sjisName) { return SjisToUtf8(sjisName); }

}  // namespace

// Prints one line per entry in index order. An entry whose stored bytes cannot be read is reported
// and left out, and the status becomes 1 while the rest are still listed.
int List(const std::string& path) {
    TFilePack pack;
    if (!OpenPack(path, pack)) return 1;
    std::printf("%s: version %d.0, %zu entries\n", path.c_str(), pack.Version() / 10, pack.Count());
    std::printf("%12s %12s  %-5s %-3s  %s\n", "size", "stored", "flags", "sum", "name");
    int status = 0;
    std::vector<uint8_t> stored;
    for (size_t k = 0; k < pack.Count(); ++k) {
        const TFilePackEntry& e = pack.Entry(k);
        std::string error;
        if (!pack.ReadStored(k, stored, &error)) {
            Error(error);
            status = 1;
            continue;
        }
        const std::string flags = std::string(e.compressed ? "c" : "-") + (e.enciphered ? "e" : "-");
        // The first column is the size the entry expands to and the second is the stored size; for
        // an uncompressed entry the two are equal.
        std::printf("%12llu %12u  %-5s %-3s  %s\n", static_cast<unsigned long long>(PlainSize(pack, e, stored)), e.size,
                    flags.c_str(), ChecksumState(e, stored), Printable(pack.Name(k)).c_str());
    }
    return status;
}

// With no names, every entry is written. Otherwise each name, a UTF-8 path with '/', is turned
// into its entry name and looked up. Each failure is reported and sets status 1, but the remaining
// entries are still written.
int Extract(const std::string& path, const std::string& dest, const std::vector<std::string>& names) {
    TFilePack pack;
    if (!OpenPack(path, pack)) return 1;
    std::vector<size_t> wanted;
    int status = 0;
    if (names.empty()) {
        for (size_t k = 0; k < pack.Count(); ++k) wanted.push_back(k);
    }
    for (const std::string& n : names) {
        std::string sjis;
        // A name that cannot be put in Shift-JIS gets -1 and is reported like a name missing from
        // the pack. A name given twice is written twice, and the second write replaces the first.
        const int k = PathToEntryName(n, sjis) ? pack.IndexOf(sjis) : -1;
        if (k < 0) {
            Error("no entry " + n + " in " + path);
            status = 1;
        } else {
            wanted.push_back(static_cast<size_t>(k));
        }
    }
    // This is set before any Read below, so every extracted entry is read with the checksum check
    // on.
    pack.SetChecksumCheck(true);
    std::vector<uint8_t> bytes;
    for (size_t k : wanted) {
        std::string rel, error;
        if (!EntryNameToPath(pack.Name(k), rel)) {
            Error("entry " + Printable(pack.Name(k)) + " has no usable file name; skipped");
            status = 1;
            continue;
        }
        if (pack.Read(k, bytes, &error) != TFilePack::ReadStatus::Ok) {
            Error(error);
            status = 1;
            continue;
        }
        const fs::path target = fs::path(dest) / fs::path(rel);
        std::error_code ec;
        // A folder that cannot be made is not reported here. The open below then fails, and the
        // stream check reports it as a write error.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Error("cannot write " + target.string());
            status = 1;
        }
    }
    return status;
}

namespace {

// Every name of an index must lead to the entry of that name.
int VerifyIndex(TFilePack& pack, THashTable& index, const std::string& what) {
    // Counts problems instead of stopping, so one run reports every bad name in the index.
    int problems = 0;
    for (uint32_t b = 0; b < index.BucketCount(); ++b) {
        for (const THashTable::Entry& entry : index.Bucket(b)) {
            const std::string e(index.NameOf(entry));
            // The value for a name is the entry's number in two bytes, low byte first, so {0x34,
            // 0x12} gives 0x1234 = 4660. An empty value becomes -1, which is reported as pointing
            // at no entry.
            auto v = index.Value(entry.offset, 2);
            const int k = v.empty() ? -1 : v[0] | (v[1] << 8);
            if (k < 0 || static_cast<size_t>(k) >= pack.Count()) {
                Error(what + ": " + Printable(e) + " points at no entry");
                ++problems;
            } else if (FoldCase(pack.Name(static_cast<size_t>(k))) != e) {
                Error(what + ": " + Printable(e) + " points at " + Printable(pack.Name(static_cast<size_t>(k))));
                ++problems;
            } else if (NameHash(e) % index.BucketCount() != b) {
                Error(what + ": " + Printable(e) + " sits in the wrong bucket and cannot be found");
                ++problems;
            }
        }
    }
    // This is checked once after all buckets; a difference means names are missing or extra.
    if (index.Count() != pack.Count()) {
        Error(what + ": " + std::to_string(index.Count()) + " names for " + std::to_string(pack.Count()) + " entries");
        ++problems;
    }
    return problems;
}

}  // namespace

// Each entry is checked in turn for stored bytes, then checksum, then a full Read, then a lookup
// by name. A checksum mismatch skips the Read and the lookup for that entry. After that, the
// pack's index table and any .hash file beside it are checked name by name.
int Verify(const std::string& path) {
    TFilePack pack;
    if (!OpenPack(path, pack)) return 1;  // version, key check and index table
    int problems = 0;
    std::vector<uint8_t> stored, plain;
    for (size_t k = 0; k < pack.Count(); ++k) {
        std::string error;
        const TFilePackEntry& e = pack.Entry(k);
        if (!pack.ReadStored(k, stored, &error)) {
            Error(error);
            ++problems;
            continue;
        }
        if (!ChecksumMatches(e, stored)) {
            Error("checksum of " + Printable(pack.Name(k)) + " does not match");
            ++problems;
            continue;
        }
        if (pack.Read(k, plain, &error) != TFilePack::ReadStatus::Ok) {
            Error(error);
            ++problems;
        }
        // Every name must be found again, as the game will ask for it.
        const int found = pack.IndexOf(pack.Name(k));
        // A lookup may land on another entry whose name differs only in case. That still counts as
        // found, since both fold to the same name.
        if (found < 0 || FoldCase(pack.Name(static_cast<size_t>(found))) != FoldCase(pack.Name(k))) {
            Error("entry " + Printable(pack.Name(k)) + " cannot be found by its name");
            ++problems;
        }
    }
    if (pack.IndexTable()) problems += VerifyIndex(pack, *pack.IndexTable(), "index table");

    const std::string hashPath = PackHashPath(path);
    std::error_code ec;
    if (fs::exists(hashPath, ec)) {
        std::vector<uint8_t> bytes;
        THashTable index(512);
        std::string error;
        // A .hash file that exists but cannot be read or loaded counts as one problem. When there
        // is no such file, this check is skipped.
        if (!ReadHostFile(hashPath, bytes) || !index.Load(bytes, &error)) {
            Error(hashPath + ": " + (error.empty() ? std::string("cannot be read") : error));
            ++problems;
        } else {
            problems += VerifyIndex(pack, index, hashPath);
        }
    }
    // The exit status is 1 when anything failed. The count goes to stdout, and each problem has
    // already gone to stderr.
    if (problems) {
        std::printf("%s: %d problem%s\n", path.c_str(), problems, problems == 1 ? "" : "s");
        return 1;
    }
    std::printf("%s: ok, %zu entries\n", path.c_str(), pack.Count());
    return 0;
}

}  // namespace vek::tool
