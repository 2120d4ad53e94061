// Fuzz target: loading a label log from a damaged stream, then using it.
#include <cstdint>

#include "FuzzTables.h"
#include "storage/TLabelLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = vek::fuzz::ShapeTable(data, size, 256);
    vek::TMemoryStream stream(file);
    vek::TLabelLog log;
    if (log.LoadFromStream(stream) && stream.Position() > file.size()) __builtin_trap();
    log.Value("scene");
    log.Record("scene", 3);
    log.Record("new", 1, true);
    vek::TMemoryStream saved;
    log.SaveToStream(saved);
    saved.Seek(0);
    vek::TLabelLog again;
    if (!again.LoadFromStream(saved) || again.Value("new") != 1) __builtin_trap();
    return 0;
}
