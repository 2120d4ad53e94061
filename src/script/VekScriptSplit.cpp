// Command splitting, name packing and brace literals. Every scan steps over
// two-byte characters, whose trail bytes may look like "\", "[", "]", "{",
// "}" or "|".
#include "script/VekScriptSplit.h"

#include "base/Names.h"
#include "base/ShiftJis.h"

namespace vek {

// Lowers A to Z by adding 32 when every byte is below 0x80 and hands any other name to FoldCase.
// Example: "\IF" drops the backslash, keeps 'i' (0x69) and 'f' (0x66) and gives 0x6669; "begin"
// keeps five bytes and gives -1.
int32_t PackName(std::string_view name) {
    uint32_t code = 0;
    int n = 0;
    auto take = [&](char c) {
        // Skipped bytes do not use up one of the four places.
        if (c == '\\' || static_cast<uint8_t>(c) < '!') return true;
        if (n == 4) return false;
        code |= static_cast<uint32_t>(static_cast<uint8_t>(c)) << (8 * n++);
        return true;
    };
    bool ascii = true;
    for (char c : name) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
    if (ascii) {
        for (char c : name)
            if (!take(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c)) return -1;
    } else {
        for (char c : FoldCase(name))
            if (!take(c)) return -1;
    }
    return static_cast<int32_t>(code);
}

void SplitCommand(std::string_view text, char separator, size_t minimumCount, std::vector<std::string>& out) {
    // Items are written over the strings already in `out`, so a dispatcher
    // that splits every command into the same vector allocates nothing once
    // warm.
    size_t count = 0;
    auto put = [&](std::string_view item) {
        if (count < out.size()) out[count].assign(item);
        else out.emplace_back(item);
        ++count;
    };
    const std::string_view t = TrimView(text);
    int braces = 0, brackets = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < t.size(); i = NextCharPos(t, i)) {
        const char c = t[i];
        // A lead byte with a byte after it is never tested, and stepping over the whole character
        // keeps its trail byte from counting as a brace, quote or separator.
        if (IsLeadByte(c) && i + 1 < t.size()) continue;
        if (c == '{') ++braces;
        else if (c == '}') --braces;
        // Braces are counted before quotes, so a brace inside quotes still changes depth; inside
        // braces, quotes, brackets and separators are ignored.
        if (braces != 0) continue;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        // Round and square brackets share one counter.
        if (c == '(' || c == '[') ++brackets;
        else if (c == ')' || c == ']') --brackets;
        else if (c == separator && brackets == 0) {
            put(TrimView(t.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Example: "a, b," with ',' and minimumCount 3 gives "a", "b" and one padding "" item.
    if (start < t.size()) put(TrimView(t.substr(start)));
    while (count < minimumCount) put({});
    // Drops strings left over from an earlier, longer split into the same vector.
    out.resize(count);
}

std::vector<std::string> SplitCommand(std::string_view text, char separator, size_t minimumCount) {
    std::vector<std::string> out;
    SplitCommand(text, separator, minimumCount, out);
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator, bool dropSpaces,
                                   bool stopAtComment) {
    std::vector<std::string> out;
    // The separator is its first character: one byte, or two for a
    // two-byte character.
    const std::string_view sep = separator.substr(0, separator.empty() ? 0 : NextCharPos(separator, 0));
    std::string item;
    int depth = 0;
    bool quoted = false;
    bool endsWithSeparator = false;
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        const std::string_view ch = text.substr(i, next - i);
        const char c = ch[0];
        // Checked before quotes and depth, so CR LF ends an item even inside quotes; clearing
        // endsWithSeparator makes "a,\r\n" give "a" and "" with nothing after.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back(std::move(item));
            item.clear();
            endsWithSeparator = false;
            i += 2;
            continue;
        }
        // Checked before quote tracking too; the item collected so far is still kept after the
        // loop.
        if (stopAtComment && c == '/' && i + 1 < text.size() && text[i + 1] == '/') break;
        i = next;
        if (dropSpaces && (c == ' ' || c == '\t')) continue;
        // Only single-byte characters change quote or depth state, and one depth counter serves
        // all three bracket kinds.
        if (ch.size() == 1) {
            if (c == '"') quoted = !quoted;
            if (!quoted) {
                if (c == '(' || c == '[' || c == '{') ++depth;
                else if (c == ')' || c == ']' || c == '}') --depth;
            }
        }
        if (ch == sep && depth == 0 && !quoted) {
            out.push_back(std::move(item));
            item.clear();
            endsWithSeparator = true;
            continue;
        }
        item.append(ch);
        endsWithSeparator = false;
    }
    // Example: "a,b," gives "a", "b" and ""; an empty separator never matches, so items end only
    // at CR LF.
    if (!item.empty()) out.push_back(std::move(item));
    else if (endsWithSeparator) out.emplace_back();
    return out;
}

// Example: "{a{b}c}d" gives "a{b}c", dropping what follows the matching brace; quotes are not
// looked at.
std::string_view BraceLiteralText(std::string_view item) {
    if (!IsBraceLiteral(item)) return item;
    int depth = 0;
    for (size_t i = 0; i < item.size(); i = NextCharPos(item, i)) {
        const char c = item[i];
        if (IsLeadByte(c) && i + 1 < item.size()) continue;
        if (c == '{') ++depth;
        else if (c == '}' && --depth == 0) return item.substr(1, i - 1);
    }
    return item.substr(1);
}

}  // namespace vek
