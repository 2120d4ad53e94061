// Character translation as Perl's tr/SEARCH/REPLACE/cds does it, over
// Shift-JIS characters: a two-byte character is one character, on both
// lists and in the text.
//
// Lists take ranges (a-z, ぁ-ん) and escapes (\n, \t, \xHH, \\, \-). A range
// between two-byte characters runs over valid characters only (trail bytes
// 0x40-0x7E and 0x80-0xFC), so tr/ぁ-ん/ァ-ン/ lines up character for
// character although katakana skips the code 0x837F. An empty replacement
// list means the search list (count only); a shorter one repeats its last
// character, or with d leaves the rest to be deleted. c takes every character
// not in the search list, in code order; s squeezes runs of characters that
// translated to the same character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/BRegExpSjis.h"

namespace vek {

class TTranslation {
public:
    // False when a list is malformed (a range running backwards).
    bool Build(std::string_view search, std::string_view replace, std::string_view flags);
    // Translates `text` into `out`; false when no character was found, in
    // which case `out` is left alone.
    bool Apply(std::string_view text, std::string& out) const;

private:
    static constexpr int32_t kUnmapped = -1;
    static constexpr int32_t kDelete = -2;

    struct Entry {
        SjisCode from;
        int32_t to;
    };
    int32_t Lookup(SjisCode code) const;
    int32_t ComplementLookup(SjisCode code) const;

    bool complement_ = false;
    bool delete_ = false;
    bool squeeze_ = false;
    std::array<int32_t, 256> single_{};  // results for single bytes
    std::vector<Entry> pairs_;           // results for two-byte characters, sorted
    std::vector<SjisCode> searchSorted_; // with c: the search list, sorted, unique
    std::vector<SjisCode> replace_;
};

}  // namespace vek
