// TLabelLog: a persistent map from text keys to counters. The interpreter
// keeps two, the read-text log and the viewed-files log; both are saved in the
// system data file.
//
// It is a 256-bucket THashTable whose values are signed 32-bit integers, and
// is stored in the hash table's own form (written as version 1.3, read as 1.2
// or 1.3). Keys are folded like every other name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/MemoryStream.h"
#include "storage/uHashTable.h"

namespace vek {

class TLabelLog {
public:
    static constexpr int32_t kMissing = -1;

    // Stores `value` under `key` when it is larger than what is stored (or
    // always, with `force`). False for an empty key or when nothing changed.
    bool Record(std::string_view key, int32_t value, bool force = false);
    // The stored value, or -1.
    int32_t Value(std::string_view key);
    // Counts one more under `key`: a missing or negative value becomes 1, a
    // value at or above `limit` stays. The value now stored; -1 for an
    // empty key. One lookup, changed in place.
    int32_t Increase(std::string_view key, int32_t limit);
    void Clear() {
        table_.Clear();
        Restamp();
    }
    size_t Count() const { return table_.Count(); }
    // Changes with every change of the contents, to a value no log of the
    // process had before: a writer may keep the saved bytes of a log while
    // its stamp stays (the system data of every save).
    uint64_t Stamp() const { return stamp_; }

    void SaveToStream(TMemoryStream& stream) const { table_.SaveToStream(stream); }
    // A table that does not load leaves the log empty; the stream still
    // moves past what the table's header says it occupies.
    bool LoadFromStream(TMemoryStream& stream, std::string* error = nullptr);

private:
    void Restamp();

    THashTable table_{256};
    uint64_t stamp_ = 0;
};

}  // namespace vek
