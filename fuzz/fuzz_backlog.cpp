// Fuzz target: the backlog ring from a saved stream. A refused stream leaves
// the ring as it was; a read one answers every age and saves back to the
// same bytes it read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ByteStream.h"
#include "storage/VekLogData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    TVekLogData log;
    log.Add("kept[n]", "name", 1, 2, 3, 4, "voice");
    ByteWriter before;
    log.SaveToStream(before);
    ByteReader in(data, size);
    if (!log.LoadFromStream(in)) {
        ByteWriter after;
        log.SaveToStream(after);
        if (after.Data() != before.Data()) __builtin_trap();
        return 0;
    }
    for (int32_t age = -1; age <= log.Count(); ++age) {
        log.DisplayText(age);
        log.Name(age);
        log.Volume(age);
    }
    ByteWriter out;
    log.SaveToStream(out);
    if (out.Size() != in.Position() || !std::equal(out.Data().begin(), out.Data().end(), data)) __builtin_trap();
    log.Add(std::string_view(reinterpret_cast<const char*>(data), size), "", 0, 0, 0, 0, "");
    return 0;
}
