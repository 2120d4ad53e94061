// Replacement table of the script reader (see VekReaderLibReplace.h).
#include "script/VekReaderLibReplace.h"

#include <utility>

#include "base/Names.h"
#include "script/RegexService.h"

namespace vek {

int TReplaceTable::Find(std::string_view pattern) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (SameName(entries_[i].pattern, pattern)) return static_cast<int>(i);
    return -1;
}

void TReplaceTable::Add(std::string_view pattern, std::string_view replacement, int32_t kind) {
    int at = Find(pattern);
    if (at >= 0) {
        entries_[at].replacement = std::string(replacement);
        entries_[at].kind = kind;
        return;
    }
    entries_.push_back({std::string(pattern), std::string(replacement), kind});
    Order();
}

// One pass that moves the first longer pattern into each position. Run after
// every single addition to a table already ordered, it keeps the table ordered
// longest first; saved tables keep the order they were saved in.
void TReplaceTable::Order() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            if (entries_[j].pattern.size() > entries_[i].pattern.size()) {
                std::swap(entries_[i], entries_[j]);
                break;
            }
        }
    }
}

void TReplaceTable::Remove(std::string_view pattern) {
    int at = Find(pattern);
    if (at >= 0) entries_.erase(entries_.begin() + at);
}

namespace {

std::string SplitAndJoin(IRegexService& regex, const TReplaceData& e, const std::string& line) {
    std::vector<std::string> pieces = regex.RegexSplit(e.pattern, line, kReplaceSplitLimit);
    if (pieces.empty()) return line;
    std::string out;
    for (const std::string& piece : pieces) {
        out += e.replacement;
        out += piece;
    }
    return out;
}

}  // namespace

std::string TReplaceTable::Apply(std::string line, IRegexService* regex) const {
    if (entries_.empty()) return line;

    // Expressions see the line with its line break, as they would in a file;
    // the break is taken out again afterwards.
    bool withBreak = false;
    for (const TReplaceData& e : entries_)
        if (e.kind > 0) withBreak = true;
    if (withBreak) line += "\r\n";

    for (const TReplaceData& e : entries_) {
        if (e.pattern.empty()) continue;
        if (e.kind == 0) {
            line = ReplaceIgnoreCase(line, e.pattern, e.replacement);
            continue;
        }
        if (!regex) continue;
        switch (e.kind) {
        case 1:
            if (!regex->RegexMatch(e.pattern, line).empty()) line = e.replacement + line;
            break;
        case 2: line = regex->RegexSubstitute(e.pattern, line); break;
        case 3: line = SplitAndJoin(*regex, e, line); break;
        case 4: line = regex->RegexTranslate(e.pattern, line); break;
        default: break;
        }
    }

    if (withBreak) line = ReplaceAll(line, "\r\n", "");
    return line;
}

}  // namespace vek
