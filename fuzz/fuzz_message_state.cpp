// Fuzz target: a message window's saved state. The input is read as a
// whole saved window (image state, the record, the buffers and the sets);
// a load that succeeds is saved again and read back.
#include <cstdint>
#include <vector>

#include "base/ByteStream.h"
#include "text/MessageLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    TMessageLib w;
    ByteReader in(data, size);
    if (!w.LoadState(in)) return 0;
    w.UpdateText(16);
    ByteWriter out;
    w.SaveState(out);
    TMessageLib again;
    ByteReader back(out.Data().data(), out.Data().size());
    if (!again.LoadState(back)) __builtin_trap();
    return 0;
}
