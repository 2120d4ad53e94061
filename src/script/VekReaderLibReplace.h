// The script's replacement table: rewrites every line on its way from the
// reader to the interpreter, so a game can define its own shorthand.
//
// Kind 0 replaces plain text without regard to letter case; kinds 1 to 4 use
// the regular-expression service (match, substitution, split, translation).
// The table is kept ordered by pattern length, longest first, so a longer
// pattern is applied before a shorter one it contains.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class IRegexService;

struct TReplaceData {
    std::string pattern;
    std::string replacement;
    int32_t kind = 0;  // 0 plain, 1 match, 2 substitution, 3 split, 4 translation
};

class TReplaceTable {
public:
    // A pattern equal to an existing one (ignoring case) overwrites that
    // entry's replacement and kind; a new one is appended and the table
    // reordered.
    void Add(std::string_view pattern, std::string_view replacement, int32_t kind);
    // Removes the entry of that pattern (ignoring case); unknown: no change.
    void Remove(std::string_view pattern);
    void Clear() { entries_.clear(); }

    bool Empty() const { return entries_.empty(); }
    const std::vector<TReplaceData>& Entries() const { return entries_; }
    // Replaces the whole table as it was saved: no reordering, no merging.
    void Assign(std::vector<TReplaceData> entries) { entries_ = std::move(entries); }

    // Runs the line through every entry in table order. Without a regular-
    // expression service kinds 1 to 4 leave the line as it is.
    std::string Apply(std::string line, IRegexService* regex) const;

private:
    int Find(std::string_view pattern) const;
    void Order();

    std::vector<TReplaceData> entries_;
};

// The split limit of kind 3.
inline constexpr int kReplaceSplitLimit = 32;

}  // namespace vek
