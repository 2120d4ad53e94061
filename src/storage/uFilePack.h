// TFilePack: the reader of one pack archive ("filepackver1.0", "2.0", "3.0").
//
// Layout, from the end: a trailer (28 bytes for 1.0; 1088 bytes for 2.0 and
// 3.0, holding the key check, the index table length and the key block), for
// 2.0 and 3.0 the index table (a 256-bucket THashTable) just before it, and
// the entry table at the index offset: each entry a counted, enciphered name
// and a 28-byte record {offset, size, -, compressed, enciphered, checksum}.
// Entry data is read on demand: checksum, then decipher, then expand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/PackSource.h"
#include "storage/uHashTable.h"

namespace vek {

inline constexpr size_t kPackEntryRecordSize = 28;
inline constexpr size_t kPackShortTrailerSize = 28;
inline constexpr size_t kPackTrailerSize = 1088;
// Entries this large or larger are never checksummed.
inline constexpr uint32_t kPackChecksumLimit = 0x1000000u;

struct TFilePackEntry {
    int64_t offset = 0;     // relative to the archive start
    uint32_t size = 0;      // stored bytes
    uint32_t extra = 0;     // not used by the engine (our tool: original size)
    uint32_t compressed = 0;
    uint32_t enciphered = 0;
    uint32_t checksum = 0;  // of the stored bytes
};

class TFilePack {
public:
    enum class ReadStatus { Ok, ChecksumMismatch, Failed };

    TFilePack() = default;
    TFilePack(const TFilePack&) = delete;
    TFilePack& operator=(const TFilePack&) = delete;

    // Opens a whole file; its path names the pack in error messages.
    bool Open(const std::string& hostPath, bool keepOpen, std::string* error = nullptr);
    // Opens the archive that occupies [start, end) of a source.
    bool Open(std::unique_ptr<IPackSource> source, uint64_t start, uint64_t end, std::string label,
              std::string* error = nullptr);

    bool Failed() const { return failed_; }
    int Version() const { return version_; }  // 10, 20 or 30
    uint32_t Seed() const { return seed_; }
    size_t Count() const { return entries_.size(); }
    const TFilePackEntry& Entry(size_t k) const { return entries_[k]; }
    const std::string& Name(size_t k) const { return names_[k]; }
    const std::string& Label() const { return label_; }
    THashTable* IndexTable() { return index_.get(); }

    // Entry number of a folded name (NameHash of it in `hash`), or -1.
    int IndexOfFolded(std::string_view folded, uint32_t hash);
    int IndexOf(std::string_view name);

    void SetChecksumCheck(bool on) { checkChecksums_ = on; }
    // Called with the entry name when a checksum does not match.
    void SetChecksumFailure(std::function<void(const std::string&)> f) { onChecksumFailure_ = std::move(f); }

    // Reads entry k into `out`: checked (when checking is on), deciphered and
    // expanded. A checksum mismatch calls the failure callback first.
    ReadStatus Read(size_t k, std::vector<uint8_t>& out, std::string* error = nullptr);
    // The stored bytes of entry k, as they are in the file.
    bool ReadStored(size_t k, std::vector<uint8_t>& out, std::string* error = nullptr);

private:
    bool Fail(std::string* error, const std::string& what);
    bool ReadTrailer(std::string* error);
    bool ReadEntryTable(std::string* error);
    bool ParseEntryTable(std::span<const uint8_t> bytes);

    std::unique_ptr<IPackSource> source_;
    std::string label_;
    uint64_t start_ = 0;
    uint64_t end_ = 0;
    uint64_t indexOffset_ = 0;
    uint32_t declaredCount_ = 0;
    int version_ = 0;
    uint32_t seed_ = 0;
    uint8_t keyBlock_[256] = {};
    bool failed_ = false;
    bool checkChecksums_ = false;
    std::function<void(const std::string&)> onChecksumFailure_;

    std::unique_ptr<THashTable> index_;
    std::vector<TFilePackEntry> entries_;
    std::vector<std::string> names_;
    // Version 1.0 has no index: names are matched exactly, first one wins.
    // A map built once gives the same answer as the scan.
    std::unordered_map<std::string, uint32_t> byName_;
};

}  // namespace vek
