// Fuzz target: a button's saved state, the window's state followed by the
// button record. A load that succeeds is saved again and read back, and the
// restored flags and pulse must be what was read.
#include <cstdint>
#include <vector>

#include "base/ByteStream.h"
#include "text/ButtonLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    TButtonLib b;
    ByteReader in(data, size);
    if (!b.LoadState(in)) return 0;
    if (b.ClickPulse() < 0 || b.ClickPulse() > kClickPulseFrames) __builtin_trap();
    b.Update(0xFFFFFFFF, 16);
    b.MouseUpdate(kPointerHeld);
    ByteWriter out;
    b.SaveState(out);
    TButtonLib again;
    ByteReader back(out.Data().data(), out.Data().size());
    if (!again.LoadState(back)) __builtin_trap();
    if (again.Checked() != b.Checked() || again.Locked() != b.Locked() || again.ClickPulse() != b.ClickPulse())
        __builtin_trap();
    return 0;
}
