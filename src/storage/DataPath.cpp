// Data-file name normalisation (see DataPath.h). Names are Shift-JIS: a lead
// byte and its trail byte are one character, and a trail byte 0x5C is never a
// separator.
#include "storage/DataPath.h"

#include <vector>

#include "base/Names.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {



}  // namespace

std::string NormalizePath(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool justCopiedSeparator = false;
    for (size_t i = 0; i < name.size();) {
        const size_t next = NextCharPos(name, i);
        if (next - i == 2) {
            out.append(name.substr(i, 2));
            justCopiedSeparator = false;
        } else {
            const char c = name[i] == '/' ? '\\' : name[i];
            if (c != '\\') {
                out += c;
                justCopiedSeparator = false;
            } else if (out.empty()) {
                // leading separators vanish
            } else if (justCopiedSeparator) {
                justCopiedSeparator = false;  // one doubled separator is cut
            } else {
                out += c;
                justCopiedSeparator = true;
            }
        }
        i = next;
    }
    if (out.find("..") != std::string::npos) out = CollapseParentSteps(out, false);
    return out;
}

std::string FoldedExtension(std::string_view name) {
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); i = NextCharPos(name, i)) {
        if (name[i] == '.') dot = i;
        else if (name[i] == '\\' || name[i] == '/' || name[i] == ':') dot = std::string_view::npos;
    }
    return dot == std::string_view::npos ? std::string() : FoldCase(name.substr(dot));
}

}  // namespace vek
