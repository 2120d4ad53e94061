// Fuzz target: the WAV reader. A file that reads must give whole stereo
// frames, and no more than the file's samples widened four times.
#include <cstdint>
#include <string>

#include "sound/uWaveLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vek::TWaveData out;
    std::string error;
    if (!vek::ReadWave({data, size}, out, &error)) {
        if (error.empty() || !out.samples.empty()) __builtin_trap();
        return 0;
    }
    if (out.samples.size() % 2 != 0 || out.Bytes() > size * 4) __builtin_trap();
    return 0;
}
