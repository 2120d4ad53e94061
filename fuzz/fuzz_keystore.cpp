// Fuzz target: the key store's file reader. An odd first byte puts a valid
// magic in front of the rest, so the fuzzer reaches the counts, lengths and
// kinds behind it. A store that loads must write itself out again as bytes
// that load to the same store, within its caps.
#include <cstdint>
#include <string>

#include "platform/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string file;
    if (data[0] & 1) file.assign("VekKeyStore1\0\0\0\0", 16);
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    vek::TKeyStore store;
    std::string why;
    if (!store.Load(file, &why)) {
        if (why.empty() || store.ValueCount() != 0) __builtin_trap();
        return 0;
    }
    const std::string again = store.Encode();
    if (again.size() > vek::TKeyStore::kMaxBytes || store.ValueCount() > vek::TKeyStore::kMaxValues) __builtin_trap();
    vek::TKeyStore copy;
    if (!copy.Load(again) || copy.Encode() != again) __builtin_trap();
    // Queries and a change on whatever was read.
    for (const std::string& key : store.SubKeys("HKEY_CURRENT_USER")) store.ValueNames("HKEY_CURRENT_USER\\" + key);
    store.WriteInteger("HKEY_CURRENT_USER\\Fuzz", "v", 1);
    store.DeleteKey("HKEY_CURRENT_USER\\Fuzz");
    return 0;
}
