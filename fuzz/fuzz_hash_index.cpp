// Fuzz target: the hash index reader (".hash" files and index blocks of
// packs), raw or with the outer layers made valid around the fuzz bytes.
#include <cstdint>

#include "FuzzTables.h"
#include "storage/uHashTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (uint32_t buckets : {256u, 512u}) {
        const auto file = vek::fuzz::ShapeTable(data, size, buckets);
        vek::THashTable t(buckets);
        if (!t.Load(file)) continue;
        uint64_t location;
        for (uint32_t b = 0; b < t.BucketCount(); ++b) {
            for (const auto& e : t.Bucket(b)) {
                if (t.FindFolded(t.NameOf(e), 0, location)) t.Value(location, 2);
                t.Value(e.offset, 4);
            }
        }
        t.Find("a", location);
        vek::THashTable again(buckets);
        if (!again.Load(t.Save())) __builtin_trap();
    }
    return 0;
}
