// Case folding fixed to code page 932's behaviour (see Names.h), name hash and
// Shift-JIS-aware search helpers.
#include "base/Names.h"

#include <atomic>

#include "base/ShiftJis.h"

namespace vek {
namespace {

// Atomic, so a setting from one thread and folding on another do not race. Each fold or compare
// reads it once and uses that mode throughout.
std::atomic<bool> g_multiByte{true};

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Lowers one two-byte character of code page 932, or returns it unchanged.
uint16_t LowerWide(uint16_t c) {
    if (c >= 0x8260 && c <= 0x8279) return static_cast<uint16_t>(c + 0x21);  // Ａ-Ｚ → ａ-ｚ
    if (c >= 0x839F && c <= 0x83B6) return static_cast<uint16_t>(c + 0x20);  // Α-Ω → α-ω
    if (c >= 0x8440 && c <= 0x8460) {
        // А-Я → а-я; the lower-case row skips 0x847F, which is no character.
        uint16_t lower = static_cast<uint16_t>(c + 0x30);
        // E.g. 0x844E becomes 0x847E, but 0x844F becomes 0x847F and then 0x8480.
        return lower >= 0x847F ? static_cast<uint16_t>(lower + 1) : lower;
    }
    return c;
}

}  // namespace

void SetFoldCaseMultiByte(bool on) { g_multiByte = on; }
bool FoldCaseMultiByte() { return g_multiByte; }

std::string FoldCase(std::string_view name) {
    std::string out;
    FoldCaseInto(name, out);
    return out;
}

void FoldCaseInto(std::string_view name, std::string& out) {
    out.assign(name);
    const bool wide = g_multiByte;
    for (size_t i = 0; i < out.size();) {
        // A lead byte at the very end has no trail and goes through the single-byte branch. With
        // the mode off, pairs are still stepped over whole, so a trail byte is never lowered as
        // ASCII.
        if (IsLeadByte(out[i]) && i + 1 < out.size()) {
            if (wide) {
                auto c = static_cast<uint16_t>((static_cast<uint8_t>(out[i]) << 8) | static_cast<uint8_t>(out[i + 1]));
                uint16_t l = LowerWide(c);
                out[i] = static_cast<char>(l >> 8);
                out[i + 1] = static_cast<char>(l & 0xFF);
            }
            i += 2;
        } else {
            out[i] = LowerAscii(out[i]);
            ++i;
        }
    }
}

// E.g. "ab" hashes to 97*1 + 98*2 = 293. The weight wraps at 256, so the byte at index 255 has
// weight 0 and adds nothing.
uint32_t NameHash(std::string_view name) {
    uint32_t h = 0;
    for (size_t i = 0; i < name.size(); ++i)
        h += static_cast<uint32_t>(static_cast<uint8_t>(name[i])) * static_cast<uint32_t>((i + 1) & 0xFF);
    return h;
}

bool SameName(std::string_view a, std::string_view b) {
    // Folding never changes the length, so the size check is an early exit before any copy.
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

namespace {

// Hands out the folded bytes of a text one by one, as FoldCaseInto would
// write them.
class TFoldedBytes {
public:
    TFoldedBytes(std::string_view s, bool wide) : s_(s), wide_(wide) {}
    // The next folded byte, or -1 at the end.
    int Next() {
        // pending_ holds the trail byte of a two-byte character, so the pair comes out lead first,
        // then trail on the following call.
        if (pending_ >= 0) {
            const int b = pending_;
            pending_ = -1;
            return b;
        }
        if (i_ >= s_.size()) return -1;
        const char c = s_[i_];
        if (IsLeadByte(c) && i_ + 1 < s_.size()) {
            auto w = static_cast<uint16_t>((static_cast<uint8_t>(c) << 8) | static_cast<uint8_t>(s_[i_ + 1]));
            if (wide_) w = LowerWide(w);
            i_ += 2;
            pending_ = w & 0xFF;
            return w >> 8;
        }
        ++i_;
        return static_cast<uint8_t>(LowerAscii(c));
    }

private:
    std::string_view s_;
    size_t i_ = 0;
    int pending_ = -1;
    bool wide_;
};

}  // namespace

int CompareFolded(std::string_view a, std::string_view b) {
    const bool wide = g_multiByte;
    TFoldedBytes x(a, wide), y(b, wide);
    for (;;) {
        const int p = x.Next(), q = y.Next();
        // The -1 at the end sorts below every byte (0-255), so a text that is a prefix of the
        // other compares less: "ab" against "abc" gives -1.
        if (p != q) return p < q ? -1 : 1;
        if (p < 0) return 0;
    }
}

std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<uint8_t>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<uint8_t>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

size_t FindIgnoreCase(std::string_view text, std::string_view pattern, size_t from) {
    // An empty pattern reports no match rather than one at every position.
    if (pattern.empty()) return std::string_view::npos;
    // Starts advance by whole characters, so a match never begins on a trail byte. Only ASCII
    // letters are folded in the comparison.
    for (size_t i = from; i + pattern.size() <= text.size(); i = NextCharPos(text, i)) {
        size_t k = 0;
        while (k < pattern.size() && LowerAscii(text[i + k]) == LowerAscii(pattern[k])) ++k;
        if (k == pattern.size()) return i;
    }
    return std::string_view::npos;
}

std::string ReplaceIgnoreCase(std::string_view text, std::string_view pattern, std::string_view with) {
    std::string out;
    size_t pos = 0;
    // Searching resumes after the replaced text, so `with` is never rescanned. Pattern "a" with
    // "aa" turns "aA" into "aaaa".
    for (size_t hit; (hit = FindIgnoreCase(text, pattern, pos)) != std::string_view::npos; pos = hit + pattern.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(with);
    }
    out.append(text.substr(pos));
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view with) {
    // An empty pattern would be found at pos again and again without moving, so the text is
    // returned unchanged.
    if (pattern.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = text.find(pattern, pos)) != std::string_view::npos; pos = hit + pattern.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(with);
    }
    out.append(text.substr(pos));
    return out;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    // ASCII letters only; full-width capitals are not folded here.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

std::vector<std::string_view> SplitGamePath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Stepping by character means a trail byte equal to '\' is not a separator. "a\b\" gives "a",
    // "b", "", and an empty path gives one empty part.
    for (size_t i = 0; i < path.size(); i = NextCharPos(path, i)) {
        if (path[i] != '\\') continue;
        parts.push_back(path.substr(start, i - start));
        start = i + 1;
    }
    parts.push_back(path.substr(start));
    return parts;
}

std::string CollapseParentSteps(std::string_view path, bool keepLeadingParents) {
    std::vector<std::string_view> kept;
    for (std::string_view part : SplitGamePath(path)) {
        if (part != "..") kept.push_back(part);
        else if (!kept.empty() && kept.back() != "..") kept.pop_back();
        else if (keepLeadingParents) kept.push_back(part);
    }
    std::string out;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '\\';
        out.append(kept[i]);
    }
    return out;
}

}  // namespace vek
