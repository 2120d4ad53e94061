// The save screen's view of the save files (see SaveSlotCache.h).
#include "screens/SaveSlotCache.h"

#include <filesystem>
#include <system_error>

#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace vek {

// Returns a reference either to missing_ or into entries_, so a later Get, Drop or Clear can
// replace what it points at. A stored entry is served again only while the file's size,
// modification time and seed all still match.
const TSaveSlotInfo& TSaveSlotCache::Get(TLooseFiles& files, const std::string& folder, std::string_view file, uint32_t seed) {
    const auto path = FindSaveFile(files, folder, file);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) {
        // When the path no longer names a regular file, its old entry is erased. A file that later
        // appears at that path is then read afresh rather than matched against stale figures.
        if (path) entries_.erase(*path);
        return missing_;
    }
    const uint64_t size = std::filesystem::file_size(*path, ec);
    const auto written = std::filesystem::last_write_time(*path, ec);
    const auto mtime = static_cast<int64_t>(written.time_since_epoch().count());
    auto it = entries_.find(*path);
    if (it != entries_.end() && it->second.size == size && it->second.mtime == mtime && it->second.seed == seed)
        return it->second.info;

    TEntry entry;
    entry.size = size;
    entry.mtime = mtime;
    entry.seed = seed;
    entry.info.exists = true;
    // The key joins the path, size and time with "|", for example "<path>|4096|<ticks>". Any
    // rewrite that changes the size or the time gives a new key.
    entry.info.key = *path + "|" + std::to_string(size) + "|" + std::to_string(mtime);
    ++reads_;
    TVekSaveData save(seed);
    // If the file or its bytes fail to read, the entry is still stored with readable left false.
    // An unchanged unreadable file is therefore not read again on every refresh.
    if (ReadSaveFile(files, folder, file, buffer_) && save.ReadSaveBytes(buffer_, false, true)) {
        TSaveSlotInfo& info = entry.info;
        info.readable = true;
        info.time = save.SaveTime();
        for (int i = 0; i < 4; ++i) info.titles[static_cast<size_t>(i)] = save.Title(i);
        info.message = save.Message();
        info.thumbnail = save.Thumbnail();
    }
    return (entries_[*path] = std::move(entry)).info;
}

void TSaveSlotCache::Drop(TLooseFiles& files, const std::string& folder, std::string_view file) {
    if (const auto path = FindSaveFile(files, folder, file)) entries_.erase(*path);
}

}  // namespace vek
