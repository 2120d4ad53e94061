// The viewed-files counting of a script thread (see FileViewLog.h).
#include "storage/FileViewLog.h"

#include "base/ByteStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/TLabelLog.h"

namespace vek {

// Folds first, then advances one whole character at a time and stops before any character that
// would end past byte 15, so a two-byte character straddling the limit is dropped whole: fourteen
// single bytes followed by a two-byte character give a 14-byte key.
std::string TFileViewLog::PrefixKey(std::string_view prefix) {
    std::string key = FoldCase(prefix);
    size_t end = 0;
    for (size_t i = 0; i < key.size();) {
        const size_t next = NextCharPos(key, i);
        if (next > TFileViewSettings::kPrefixBytes) break;
        end = i = next;
    }
    key.resize(end);
    return key;
}

void TFileViewLog::Found(std::string_view name) {
    if (used_ == 0 || settings_.off || !counts_) return;
    FoldCaseInto(name, folded_);
    const std::string_view folded = folded_;
    if (folded.starts_with("system\\") || folded.starts_with("$$$")) return;
    for (const std::string& prefix : settings_.prefixes) {
        // Empty slots are free and would match every name, so they are skipped; the first match
        // counts and returns, so overlapping prefixes never count a file twice. The log gets the
        // name as given, not the folded copy.
        if (prefix.empty() || !folded.starts_with(prefix)) continue;
        counts_->Increase(name, kMaxCount);
        return;
    }
}

void TFileViewLog::AddPrefix(std::string_view prefix) {
    std::string key = PrefixKey(prefix);
    if (key.empty()) return;
    // Duplicates are not looked for, so adding the same prefix twice takes two slots.
    for (std::string& slot : settings_.prefixes) {
        if (!slot.empty()) continue;
        slot = std::move(key);
        ++used_;
        return;
    }
}

void TFileViewLog::RemovePrefix(std::string_view prefix) {
    const std::string key = PrefixKey(prefix);
    if (key.empty()) return;
    for (std::string& slot : settings_.prefixes) {
        // The loop does not stop at the first match, and used_ drops once for each slot freed.
        if (slot != key) continue;
        slot.clear();
        --used_;
    }
}

void TFileViewLog::ClearPrefixes() {
    for (std::string& slot : settings_.prefixes) slot.clear();
    used_ = 0;
}

void TFileViewLog::Apply(const TFileViewSettings& settings) {
    settings_ = settings;
    used_ = 0;
    // A read block may hold any number of filled slots, so used_ is counted again.
    for (const std::string& slot : settings_.prefixes) used_ += !slot.empty();
}

void TFileViewLog::WriteBlock(ByteWriter& out) const {
    out.U8(settings_.off ? 1 : 0);
    for (const std::string& slot : settings_.prefixes) out.ShortString(slot, TFileViewSettings::kPrefixBytes + 1);
}

// Prefixes are taken as stored: they were folded and cut when added.
std::optional<TFileViewSettings> TFileViewLog::ReadBlock(ByteReader& in) {
    // Static, so it only returns the settings; Apply installs them and recounts used_.
    TFileViewSettings settings;
    settings.off = in.U8() != 0;
    for (std::string& slot : settings.prefixes) slot = in.ShortString(TFileViewSettings::kPrefixBytes + 1);
    if (!in.Ok()) return std::nullopt;
    return settings;
}

}  // namespace vek
