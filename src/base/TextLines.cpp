// Line cutting (see TextLines.h).
#include "base/TextLines.h"

namespace vek {

// CR and LF never occur as the second byte of a two-byte Shift-JIS
// character, so a plain byte scan cuts the lines.
std::vector<std::string> CutLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace vek
