// Character translation tables and their application.
#include "script/BRegExpTrans.h"

#include <algorithm>

#include "base/ShiftJis.h"
#include "script/BRegExpParse.h"

namespace vek {
namespace {

// Every character there is, twice over; a longer list can only come from
// ranges repeated to exhaust memory.
constexpr size_t kMaxListLength = 0x20000;

bool IsCharacterCode(SjisCode code) {
    if (code < 0x100) return true;
    auto lead = static_cast<uint8_t>(code >> 8);
    auto trail = static_cast<uint8_t>(code & 0xFF);
    if (code > 0xFFFF || !IsLeadByte(lead)) return false;
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

// Reads one list item: a character or an escape. `escaped` tells whether it
// was written with a backslash (so "\-" is never a range mark).
SjisCode ReadListItem(std::string_view list, size_t& i, bool& escaped) {
    escaped = false;
    if (list[i] == '\\' && i + 1 < list.size()) {
        escaped = true;
        char next = list[i + 1];
        i += 2;
        if (next == 'x') return ReadHexEscape(list, i);
        if (int control = ControlEscape(next); control >= 0) return static_cast<SjisCode>(control);
        i -= 1;  // the escaped character itself, which may be two bytes
    }
    return ReadSjisCode(list, i);
}

bool ExpandList(std::string_view list, std::vector<SjisCode>& out) {
    size_t i = 0;
    bool afterRange = false;
    while (i < list.size()) {
        bool escaped = false;
        SjisCode code = ReadListItem(list, i, escaped);
        // "x-y" is a range; a '-' that stands first or last is itself.
        bool range = !out.empty() && !escaped && code == '-' && i < list.size();
        if (!range) {
            out.push_back(code);
            afterRange = false;
            continue;
        }
        if (afterRange) return false;  // "a-c-e" is ambiguous, as Perl says
        SjisCode low = out.back();
        SjisCode high = ReadListItem(list, i, escaped);
        if (high < low) return false;
        for (SjisCode c = low + 1; c <= high; ++c) {
            if (IsCharacterCode(c)) out.push_back(c);
        }
        if (out.size() > kMaxListLength) return false;
        afterRange = true;
    }
    return true;
}

}  // namespace

bool TTranslation::Build(std::string_view search, std::string_view replace, std::string_view flags) {
    complement_ = flags.find('c') != std::string_view::npos;
    delete_ = flags.find('d') != std::string_view::npos;
    squeeze_ = flags.find('s') != std::string_view::npos;
    std::vector<SjisCode> from;
    replace_.clear();
    if (!ExpandList(search, from) || !ExpandList(replace, replace_)) return false;
    if (replace_.empty() && !delete_ && !complement_) replace_ = from;

    single_.fill(kUnmapped);
    pairs_.clear();
    searchSorted_.clear();
    if (complement_) {
        searchSorted_ = from;
        std::sort(searchSorted_.begin(), searchSorted_.end());
        searchSorted_.erase(std::unique(searchSorted_.begin(), searchSorted_.end()), searchSorted_.end());
        for (SjisCode c = 0; c < 0x100; ++c) single_[c] = ComplementLookup(c);
        return true;
    }
    for (size_t k = 0; k < from.size(); ++k) {
        int32_t to = k < replace_.size() ? static_cast<int32_t>(replace_[k])
                     : delete_             ? kDelete
                                           : static_cast<int32_t>(replace_.back());
        SjisCode c = from[k];
        // The first mention of a character wins.
        if (c < 0x100) {
            if (single_[c] == kUnmapped) single_[c] = to;
        } else {
            pairs_.push_back({c, to});
        }
    }
    std::stable_sort(pairs_.begin(), pairs_.end(), [](const Entry& a, const Entry& b) { return a.from < b.from; });
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(), [](const Entry& a, const Entry& b) { return a.from == b.from; }),
                 pairs_.end());
    return true;
}

int32_t TTranslation::ComplementLookup(SjisCode code) const {
    auto it = std::lower_bound(searchSorted_.begin(), searchSorted_.end(), code);
    if (it != searchSorted_.end() && *it == code) return kUnmapped;
    // The complement is taken in code order: its n-th character pairs with
    // the n-th replacement character.
    size_t rank = code - static_cast<size_t>(it - searchSorted_.begin());
    if (rank < replace_.size()) return static_cast<int32_t>(replace_[rank]);
    if (delete_) return kDelete;
    return replace_.empty() ? static_cast<int32_t>(code) : static_cast<int32_t>(replace_.back());
}

int32_t TTranslation::Lookup(SjisCode code) const {
    if (code < 0x100) return single_[code];
    if (complement_) return ComplementLookup(code);
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), code,
                               [](const Entry& e, SjisCode c) { return e.from < c; });
    return (it != pairs_.end() && it->from == code) ? it->to : kUnmapped;
}

bool TTranslation::Apply(std::string_view text, std::string& out) const {
    std::string result;
    result.reserve(text.size());
    bool found = false;
    size_t lastEnd = std::string::npos;  // where the last translated character ends in `result`
    int32_t last = kUnmapped;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        int32_t to = Lookup(ReadSjisCode(text, i));
        if (to == kUnmapped) {
            result.append(text.substr(start, i - start));
            continue;
        }
        found = true;
        if (to == kDelete) continue;
        // Squeezing joins only translated characters that follow each other
        // in the result; a deleted one in between does not part them.
        if (squeeze_ && lastEnd == result.size() && last == to) continue;
        AppendSjisCode(result, static_cast<SjisCode>(to));
        lastEnd = result.size();
        last = to;
    }
    if (!found) return false;
    out = std::move(result);
    return true;
}

}  // namespace vek
