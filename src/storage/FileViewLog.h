// Counting the files a script thread shows the player: every file its path
// resolver finds with notification is counted in the engine's viewed-files
// log (a TLabelLog shared by both threads and kept in the system data),
// when the folded name begins with one of the thread's prefixes and
// counting is on. Games use it for galleries: "has the player seen this
// picture, and how often".
//
// The switch and the 64 prefixes belong to the thread and travel in its
// saved state as one 1025-byte block: the switch byte (not 0: counting off),
// then 64 fields of a length byte and 15 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vek {

class ByteReader;
class ByteWriter;
class TLabelLog;

struct TFileViewSettings {
    static constexpr size_t kSlots = 64;
    // A prefix is cut to this many bytes, at a character boundary.
    static constexpr size_t kPrefixBytes = 15;
    static constexpr size_t kBlockBytes = 1 + kSlots * (1 + kPrefixBytes);

    bool off = false;
    // Folded prefixes; "" is a free slot.
    std::array<std::string, kSlots> prefixes;
};

class TFileViewLog {
public:
    // A count never passes this (it fits the 24 bits the original kept).
    static constexpr int32_t kMaxCount = 16777215;

    // The log the counts go to; none: nothing is counted.
    void SetCounts(TLabelLog* counts) { counts_ = counts; }
    TLabelLog* Counts() const { return counts_; }

    // The path resolver found a file with notification: counts it when it
    // qualifies. Names under "system\" and the engine's generated "$$$"
    // files never do.
    void Found(std::string_view name);

    // Folds and cuts the prefix and stores it in the first free slot;
    // nothing when it is empty or every slot is taken.
    void AddPrefix(std::string_view prefix);
    // Frees every slot holding the prefix (folded and cut as AddPrefix does).
    void RemovePrefix(std::string_view prefix);
    // Frees every slot; counting stays as it is.
    void ClearPrefixes();

    bool Off() const { return settings_.off; }
    void SetOff(bool off) { settings_.off = off; }

    const TFileViewSettings& Settings() const { return settings_; }
    void Apply(const TFileViewSettings& settings);

    // The block of the saved thread state.
    void WriteBlock(ByteWriter& out) const;
    // nullopt when the block is cut short.
    static std::optional<TFileViewSettings> ReadBlock(ByteReader& in);

    // The form a prefix is kept in: folded, cut to 15 bytes without
    // splitting a two-byte character (so it survives its 16-byte field).
    static std::string PrefixKey(std::string_view prefix);

private:
    TFileViewSettings settings_;
    size_t used_ = 0;  // slots in use: none, and a notification costs nothing
    TLabelLog* counts_ = nullptr;
    std::string folded_;  // scratch, so a notification does not allocate
};

}  // namespace vek
