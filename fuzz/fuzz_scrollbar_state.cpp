// Fuzz target: a scroll bar's saved state, the 706-byte record followed by
// the thumb's and the track's states. A load that succeeds must hold a
// maximum of at least 1 and a position inside it; the bar is then stepped,
// dragged, saved and read back to the same values.
#include <cstdint>
#include <vector>

#include "base/ByteStream.h"
#include "text/ScrollBarLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    TImageScrollBar b;
    ByteReader in(data, size);
    if (!b.LoadState(in)) return 0;
    if (b.Max < 1 || b.Position < 0 || b.Position > b.Max) __builtin_trap();
    b.Update(0xFFFFFFFF, 16);
    b.PointerEvent(0xFFFFFFFF, 8, b.X + b.Start + 1, b.Y + b.Start + 1);
    if (b.Position < 0 || b.Position > b.Max) __builtin_trap();
    ByteWriter out;
    b.SaveState(out);
    TImageScrollBar again;
    ByteReader back(out.Data().data(), out.Data().size());
    if (!again.LoadState(back)) __builtin_trap();
    if (again.Position != b.Position || again.Max != b.Max || again.ThumbFile != b.ThumbFile) __builtin_trap();
    return 0;
}
