// Fuzz target: reading a save file. First byte even: the bytes are the whole
// file; odd: they are the content, sealed here so the fuzzer reaches the
// header, the lengths and the state behind a valid checksum. A refused file
// leaves the save object as it was; a read one gives what it holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/VekSaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using namespace vek;
    std::vector<uint8_t> rest(data + 1, data + size);
    const std::vector<uint8_t> file = (data[0] & 1) ? Seal(rest) : rest;

    TVekSaveData save(52417);
    const std::vector<uint8_t> state = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    save.SetInfo("kept", "", "", "", "message", 1.0);
    save.SetData(state);
    const std::vector<uint8_t> header = save.Header();
    if (!save.ReadSaveBytes(file, true, true)) {
        if (save.Header() != header || save.Data() != state) __builtin_trap();
        return 0;
    }
    for (int i = 0; i < 4; ++i) save.Title(i);
    save.Message();
    save.SaveTime();
    // What was read writes again and reads back the same.
    TVekSaveData again(52417);
    if (!again.ReadSaveBytes(save.Build(true, true), true, false) || again.Data() != save.Data()) __builtin_trap();
    return 0;
}
