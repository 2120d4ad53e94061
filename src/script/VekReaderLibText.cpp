// Line cutting, comment stripping and command scanning of script text.
#include "script/VekReaderLibText.h"

#include "base/ShiftJis.h"

namespace vek {

std::vector<std::string> SplitScriptLines(std::string_view bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);

    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string StripComments(std::string_view line, bool& inBlock) {
    std::string out;
    out.reserve(line.size());
    bool inQuote = false;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (IsLeadByte(c) && i + 1 < line.size()) {
            if (!inBlock) out.append(line.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '\t') {
            ++i;
            continue;
        }
        if (c == '"') {
            // Quotes count inside a block comment as well, so a "*/" after an
            // odd number of them on a line does not close the comment.
            inQuote = !inQuote;
            if (!inBlock) out.push_back(c);
            ++i;
            continue;
        }
        if (!inQuote && i + 1 < line.size()) {
            char d = line[i + 1];
            if (c == '/' && d == '/') break;
            if (c == '/' && d == '*') {
                inBlock = true;
                i += 2;
                continue;
            }
            if (c == '*' && d == '/') {
                inBlock = false;
                i += 2;
                continue;
            }
        }
        if (!inBlock) out.push_back(c);
        ++i;
    }
    return out;
}

namespace {

// Bytes that ScanCommandEnd must look at; every other byte is stepped over
// at once (this scan runs for every command of every frame).
struct CommandSyntaxBytes {
    bool marks[256] = {};
    constexpr CommandSyntaxBytes() {
        for (int b = 0; b < 256; ++b) marks[b] = IsLeadByte(static_cast<uint8_t>(b));
        marks[static_cast<uint8_t>('{')] = marks[static_cast<uint8_t>('}')] = true;
        marks[static_cast<uint8_t>('"')] = marks[static_cast<uint8_t>('\\')] = true;
    }
};
constexpr CommandSyntaxBytes kCommandSyntax;

}  // namespace

size_t ScanCommandEnd(std::string_view line, size_t from) {
    int depth = 0;
    bool inQuote = false;
    int backslashes = 0;
    size_t i = from;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && !kCommandSyntax.marks[static_cast<uint8_t>(line[i])]) ++i;
        if (i == n) break;
        char c = line[i];
        if (IsLeadByte(c)) {
            i = NextCharPos(line, i);
            continue;
        }
        // Braces count everywhere, quotes and backslashes only at depth 0:
        // a braced argument may hold whole command lines.
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (depth == 0 && c == '"') {
            inQuote = !inQuote;
        } else if (depth == 0 && !inQuote && c == '\\') {
            if (++backslashes == 2) return i;
        }
        ++i;
    }
    return line.size();
}

std::string FolderOf(std::string_view path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); i = NextCharPos(path, i))
        if (path[i] == '\\') end = i + 1;
    return std::string(path.substr(0, end));
}

std::string CutToBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t next = NextCharPos(text, i);
        if (next > maxBytes) break;
        end = i = next;
    }
    return std::string(text.substr(0, end));
}

}  // namespace vek
