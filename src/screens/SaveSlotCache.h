// What the save screen shows of each save file: whether it exists and
// reads, its header (time, titles, message) and its thumbnail. Reading a
// save means checking the seal over the whole file, so what was read is
// kept by the file's host path, size and modification time: a refresh of
// an unchanged folder only looks at the files' dates.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TLooseFiles;

struct TSaveSlotInfo {
    bool exists = false;
    bool readable = false;  // the save reads (seal, magic, key check)
    double time = 0;        // save time in days, when readable
    std::array<std::string, 4> titles;
    std::string message;
    std::vector<uint8_t> thumbnail;  // the bitmap file image; empty: none
    // Names this version of the file (path, size, time) for the picture
    // cache, so an unchanged thumbnail is not decoded again.
    std::string key;
};

class TSaveSlotCache {
public:
    // What `file` of `folder` holds, read with the cipher seed `seed`.
    const TSaveSlotInfo& Get(TLooseFiles& files, const std::string& folder, std::string_view file, uint32_t seed);
    // Forgets one file (after a save, a delete or an exchange touched it)
    // or everything.
    void Drop(TLooseFiles& files, const std::string& folder, std::string_view file);
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    // Files read from disk so far (not served from the cache).
    uint64_t Reads() const { return reads_; }

private:
    struct TEntry {
        uint64_t size = 0;
        int64_t mtime = 0;
        uint32_t seed = 0;
        TSaveSlotInfo info;
    };
    std::map<std::string, TEntry> entries_;
    TSaveSlotInfo missing_;
    uint64_t reads_ = 0;
    // Kept between reads: a fresh buffer of a save's size would be mapped
    // and faulted in page by page for every file.
    std::vector<uint8_t> buffer_;
};

}  // namespace vek
