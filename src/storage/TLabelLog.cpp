// TLabelLog (see TLabelLog.h).
#include "storage/TLabelLog.h"

namespace vek {
namespace {

void PutI32(uint8_t* out, int32_t v) {
    // Little-endian two's complement: -1 is stored as FF FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t GetI32(const uint8_t* v) {
    // The top byte is widened to uint32_t first, so shifting a byte of 0x80 or more left by 24
    // cannot overflow an int.
    return static_cast<int32_t>(v[0] | (v[1] << 8) | (v[2] << 16) | (static_cast<uint32_t>(v[3]) << 24));
}

}  // namespace

bool TLabelLog::Record(std::string_view key, int32_t value, bool force) {
    if (key.empty()) return false;
    // A missing key reads as -1, so any value of 0 or more gets recorded, but -1 itself is not.
    if (!force && Value(key) >= value) return false;
    uint8_t bytes[4];
    PutI32(bytes, value);
    table_.Put(key, bytes);
    // The stamp only moves when the contents really change.
    Restamp();
    return true;
}

int32_t TLabelLog::Value(std::string_view key) {
    uint64_t location;
    if (!table_.Find(key, location)) return kMissing;
    auto v = table_.Value(location, 4);
    // A value shorter than four bytes is treated as missing.
    if (v.empty()) return kMissing;
    return GetI32(v.data());
}

int32_t TLabelLog::Increase(std::string_view key, int32_t limit) {
    if (key.empty()) return kMissing;
    uint64_t location;
    uint8_t bytes[4];
    if (table_.Find(key, location)) {
        auto v = table_.Value(location, 4);
        if (!v.empty()) {
            const int32_t now = GetI32(v.data());
            // At or above the limit nothing is written, and the stamp stays.
            if (now >= limit) return now;
            // A negative value starts over: -5 becomes 1, not -4.
            const int32_t next = now < 0 ? 1 : now + 1;
            PutI32(bytes, next);
            table_.SetValue(location, bytes);
            Restamp();
            return next;
        }
    }
    // The key was missing or its value too short: it is stored anew with a count of 1.
    PutI32(bytes, 1);
    table_.Put(key, bytes);
    Restamp();
    return 1;
}

bool TLabelLog::LoadFromStream(TMemoryStream& stream, std::string* error) {
    // Restamped before loading, since even a failed load leaves the contents changed (empty).
    Restamp();
    return table_.LoadFromStream(stream, error);
}

void TLabelLog::Restamp() {
    // One counter for every log, so that a log swapped for another never
    // shows a stamp its bytes were kept under.
    static uint64_t counter = 0;
    // Shared by every log in the process, so no two logs ever hold the same stamp.
    stamp_ = ++counter;
}

}  // namespace vek
