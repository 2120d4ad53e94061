// A list of text lines, as the script's list objects keep them: lines in
// order, each possibly a "key=value" pair, compared without regard to letter
// case (the engine's folding, byte by byte, never the machine's locale).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TVekStringList {
public:
    size_t Count() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    const std::string& operator[](size_t i) const { return lines_[i]; }
    std::string& operator[](size_t i) { return lines_[i]; }
    const std::vector<std::string>& Lines() const { return lines_; }

    void Add(std::string_view line) { lines_.emplace_back(line); }
    // Before line i; i == Count() appends.
    void Insert(size_t i, std::string_view line);
    void Delete(size_t i);
    void Clear() { lines_.clear(); }
    // Pads with empty lines or cuts lines from the end.
    void Resize(size_t count) { lines_.resize(count); }
    void Exchange(size_t i, size_t j) { lines_[i].swap(lines_[j]); }
    // Stable: lines equal after folding keep their order.
    void Sort();

    // Replaces the lines with those of a text cut at CR LF, LF or CR; a line
    // break at the very end makes no empty last line.
    void SetText(std::string_view text);
    // The lines joined, the separator before every line that follows a
    // non-empty result.
    std::string Joined(std::string_view separator) const;
    // The lines as a text file: each line followed by CR LF.
    std::string FileText() const;

    // The first line equal to the text after folding, or -1.
    int IndexOf(std::string_view text) const;
    // The first line whose key is the key after folding, or -1.
    int IndexOfKey(std::string_view key) const;
    // The part of a line before its first "=" (empty when it has none) and
    // the part after it.
    static std::string_view KeyOf(std::string_view line);
    static std::string_view ValueOf(std::string_view line);
    // Replaces the first line with that key by "key=value", or appends it.
    void SetValue(std::string_view key, std::string_view value);

private:
    std::vector<std::string> lines_;
};

}  // namespace vek
