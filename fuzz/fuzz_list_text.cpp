// Fuzz target: a list object's text reader (a game file or an animation's
// memo cut into lines), then the lookups and the sort on what it read.
#include <cstdint>
#include <string_view>

#include "scene/VekStringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vek::TVekStringList list;
    list.SetText(text);
    size_t bytes = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        const std::string_view line = list[i];
        if (line.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
        bytes += line.size();
        // The first line equal to this one comes no later than it.
        const int found = list.IndexOf(line);
        if (found < 0 || static_cast<size_t>(found) > i) __builtin_trap();
        const std::string_view key = vek::TVekStringList::KeyOf(line);
        if (line.find('=') != std::string_view::npos) {
            const int k = list.IndexOfKey(key);
            if (k < 0 || static_cast<size_t>(k) > i) __builtin_trap();
        }
    }
    // Every byte is a line's or a line break's, and no break is lost.
    if (bytes > size || (bytes == size && list.Count() > 1)) __builtin_trap();
    // Written as a file and read again, the lines come back unchanged.
    vek::TVekStringList again;
    again.SetText(list.FileText());
    if (again.Lines() != list.Lines()) __builtin_trap();
    list.Sort();
    if (list.Count() != again.Count()) __builtin_trap();
    return 0;
}
