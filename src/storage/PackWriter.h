// TFilePackWriter: builds pack archives in any of the three versions, with the
// ".hash" index beside them. The engine only reads packs; this is for the
// vekpack tool and for tests that need real archives.
//
// Entry data is written as it is added, so a pack of any size needs memory
// only for the entry table. Names are Shift-JIS, in the case the game asks
// for them; version 1.0 stores them folded, since its reader compares folded
// names exactly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "storage/uFilePack.h"

namespace vek {

// An index value is a 16-bit entry number.
inline constexpr size_t kPackMaxEntries = 65536;
inline constexpr size_t kPackMaxNameLength = 65535;

// The host path of the ".hash" index beside a pack: its extension replaced.
std::string PackHashPath(const std::string& packPath);

struct TFilePackOptions {
    int version = 30;        // 10, 20 or 30
    bool compress = true;    // kept only where it makes the entry smaller
    bool encipher = true;
    bool checksums = true;   // else every checksum is written as 0
    bool hashFile = true;    // write the ".hash" index beside the pack
    uint32_t keySeed = 0x56454B00u;  // seeds the key block of 2.0 and 3.0
};

class TFilePackWriter {
public:
    TFilePackWriter() = default;
    ~TFilePackWriter();
    TFilePackWriter(const TFilePackWriter&) = delete;
    TFilePackWriter& operator=(const TFilePackWriter&) = delete;

    // Writes to `hostPath` (through a temporary file renamed at Finish).
    bool Begin(const std::string& hostPath, const TFilePackOptions& options, std::string* error = nullptr);
    // Writes to memory; Pack() and HashFile() give the bytes after Finish.
    void BeginMemory(const TFilePackOptions& options);

    // Adds one entry. Refused: a name already added (after folding), an empty
    // or over-long name, more entries than an index can number, data of 4 GB
    // or more.
    bool Add(std::string_view name, std::span<const uint8_t> data, std::string* error = nullptr);

    bool Finish(std::string* error = nullptr);

    const std::vector<uint8_t>& Pack() const { return memory_; }
    const std::vector<uint8_t>& HashFile() const { return hashBytes_; }
    size_t Count() const { return entries_.size(); }

private:
    bool Write(const void* data, size_t n);
    bool Fail(std::string* error, std::string what);
    std::vector<uint8_t> EntryTable(uint32_t nameSeed) const;
    std::vector<uint8_t> Trailer(uint32_t indexLength, uint32_t count, uint64_t indexOffset) const;

    TFilePackOptions options_;
    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    bool toMemory_ = false;
    bool failed_ = false;
    uint64_t written_ = 0;
    std::vector<uint8_t> memory_;
    std::vector<uint8_t> hashBytes_;
    uint8_t keyBlock_[256] = {};
    uint32_t seed_ = 0;

    std::vector<TFilePackEntry> entries_;
    std::vector<std::string> names_;
    std::unordered_set<std::string> folded_;
};

}  // namespace vek
