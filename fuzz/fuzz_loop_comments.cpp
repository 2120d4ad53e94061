// Fuzz target: the loop-point parser of Ogg comments. Every point it sets
// has finite times within a day and a count of -1 or more.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/OggDataLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int rate = data[0] & 1 ? 44100 : (data[0] & 2 ? 22050 : 0);
    std::vector<std::string> comments;
    std::string current;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            comments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    comments.push_back(current);
    std::array<vek::TLoopPoint, vek::kLoopPoints> points;
    vek::ParseLoopComments(comments, rate, points);
    for (const vek::TLoopPoint& p : points) {
        if (p.limit == 0) continue;
        if (!std::isfinite(p.start) || !std::isfinite(p.end) || p.start < 0 || p.end > 86400 || p.limit < -1)
            __builtin_trap();
    }
    return 0;
}
