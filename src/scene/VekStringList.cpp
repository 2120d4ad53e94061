// The list of text lines (see VekStringList.h).
#include "scene/VekStringList.h"

#include <algorithm>

#include "base/Names.h"
#include "base/TextLines.h"

namespace vek {

// i may equal Count() to append; larger values fall outside the vector.
void TVekStringList::Insert(size_t i, std::string_view line) {
    lines_.emplace(lines_.begin() + static_cast<std::ptrdiff_t>(i), line);
}

void TVekStringList::Delete(size_t i) { lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i)); }

// The sort is stable, so lines that compare equal when folded keep their order.
void TVekStringList::Sort() {
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return CompareFolded(a, b) < 0; });
}

void TVekStringList::SetText(std::string_view text) { lines_ = CutLines(text); }

std::string TVekStringList::Joined(std::string_view separator) const {
    std::string out;
    for (const std::string& line : lines_) {
        if (!out.empty()) out.append(separator);
        out.append(line);
    }
    return out;
}

std::string TVekStringList::FileText() const {
    size_t size = 0;
    for (const std::string& line : lines_) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    // Every line ends in CR LF, the last one included. The reserve is the exact total, so the
    // string grows only once, and an empty list gives "".
    for (const std::string& line : lines_) out.append(line).append("\r\n");
    return out;
}

int TVekStringList::IndexOf(std::string_view text) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        // Folding keeps the length, so only lines of that length can match.
        if (lines_[i].size() == text.size() && CompareFolded(lines_[i], text) == 0) return static_cast<int>(i);
    return -1;
}

// The first '=' of the line must sit right after the key. So key "name" finds "name=x" but not
// "names=x", and a key that itself holds '=' finds nothing.
int TVekStringList::IndexOfKey(std::string_view key) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        // A line whose "=" stands right after the key's length is the only
        // kind that can match; lines without "=" have no key.
        if (line.size() <= key.size() || line[key.size()] != '=') continue;
        if (line.find('=') != key.size()) continue;
        if (CompareFolded(line.substr(0, key.size()), key) == 0) return static_cast<int>(i);
    }
    return -1;
}

// KeyOf and ValueOf both split at the first '=': "a=b=c" has key "a" and value "b=c". A line
// without '=' gives empty views for both.
std::string_view TVekStringList::KeyOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

std::string_view TVekStringList::ValueOf(std::string_view line) {
    const size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

// Replaces the first line with this key or appends a new one. The line is rebuilt from key and
// value, so the key is then spelled as given here.
void TVekStringList::SetValue(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append("=").append(value);
    const int i = IndexOfKey(key);
    if (i < 0) lines_.push_back(std::move(line));
    else lines_[static_cast<size_t>(i)] = std::move(line);
}

}  // namespace vek
