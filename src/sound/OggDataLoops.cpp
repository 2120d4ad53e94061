// Loop points from the COMMENT tag of an Ogg file.
//
// Each line of the first COMMENT value is one entry of five comma-separated
// items: "*looptime" or "*loopsample", the point's number 0-15, start, end
// and repeat count. Quotes and bracket pairs protect commas, blanks are
// dropped and "//" ends the entry. Anything unreadable leaves the point
// inactive rather than guessing.
#include <cmath>
#include <cstdlib>

#include "base/Names.h"
#include "sound/OggDataLib.h"

namespace vek {
namespace {

std::vector<std::string> SplitItems(std::string_view entry) {
    std::vector<std::string> items(1);
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (quote) {
            if (c == quote) quote = 0;
            else items.back() += c;
            continue;
        }
        if (c == '/' && i + 1 < entry.size() && entry[i + 1] == '/') break;
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
            items.back() += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth > 0) --depth;
            items.back() += c;
        } else if (c == ',' && depth == 0) {
            if (items.size() >= 8) break;  // five are used; the rest is ignored
            items.emplace_back();
        } else if (c != ' ' && c != '\t') {
            items.back() += c;
        }
    }
    return items;
}

bool ReadNumber(const std::string& text, double& out) {
    if (text.empty() || text.size() > 64) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void ParseEntry(std::string_view line, int rate, std::array<TLoopPoint, kLoopPoints>& points) {
    const std::vector<std::string> items = SplitItems(FoldCase(line));
    if (items.size() < 4) return;
    const bool bySample = items[0] == "*loopsample";
    if (!bySample && items[0] != "*looptime") return;
    double number = 0, start = 0, end = 0;
    if (!ReadNumber(items[1], number) || number != std::floor(number) || number < 0 || number >= kLoopPoints) return;
    if (!ReadNumber(items[2], start) || !ReadNumber(items[3], end)) return;
    if (bySample) {
        if (rate <= 0) return;
        start /= rate;
        end /= rate;
    }
    // Seconds beyond a day are no position in any sound file.
    if (start < 0 || end < 0 || start > 86400 || end > 86400) return;
    double count = -1;
    if (items.size() < 5 || !ReadNumber(items[4], count) || count < -1 || count > 0x7FFFFFFF) count = -1;
    TLoopPoint& p = points[static_cast<size_t>(number)];
    p.start = start;
    p.end = end;
    p.limit = static_cast<int32_t>(count);
    p.taken = 0;
}

}  // namespace

void ParseLoopComments(const std::vector<std::string>& comments, int rate, std::array<TLoopPoint, kLoopPoints>& points) {
    points = {};
    for (const std::string& c : comments) {
        const size_t eq = c.find('=');
        if (eq == std::string::npos || !SameName(std::string_view(c).substr(0, eq), "COMMENT")) continue;
        std::string_view value = std::string_view(c).substr(eq + 1);
        while (!value.empty()) {
            const size_t nl = value.find_first_of("\r\n");
            ParseEntry(value.substr(0, nl), rate, points);
            if (nl == std::string_view::npos) break;
            value.remove_prefix(nl + 1);
        }
        return;  // only the first COMMENT counts
    }
}

}  // namespace vek
