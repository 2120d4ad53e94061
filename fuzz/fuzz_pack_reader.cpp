// Fuzz target: the pack reader. The first byte picks the form: the fuzz bytes
// as a whole archive, or a valid archive of each version built around them
// and then damaged at places the bytes choose, so that the fuzzer also gets
// past the trailer and key check into the entry table and the entries.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/ByteStream.h"
#include "storage/PackWriter.h"
#include "storage/uFilePack.h"

namespace {

std::vector<uint8_t> BuildDamaged(const uint8_t* data, size_t size) {
    vek::ByteReader in(data, size);
    vek::TFilePackOptions options;
    const uint8_t shape = in.U8();
    options.version = 10 * (1 + shape % 3);
    options.encipher = shape & 8;
    vek::TFilePackWriter w;
    w.BeginMemory(options);
    const size_t cut = in.Remaining() / 2;
    auto payload = in.View(cut);
    w.Add("a.txt", payload);
    w.Add("Dir\\B.bmp", payload.subspan(0, payload.size() / 2));
    w.Add("c", {});
    w.Finish();
    std::vector<uint8_t> pack = w.Pack();
    // The rest: patches of (position, xor byte).
    while (in.Remaining() >= 3 && !pack.empty()) {
        const uint16_t where = in.U16();
        pack[pack.size() - 1 - where % pack.size()] ^= in.U8();
    }
    return pack;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes = data[0] & 1 ? BuildDamaged(data + 1, size - 1)
                                             : std::vector<uint8_t>(data + 1, data + size);
    vek::TFilePack pack;
    if (!pack.Open(std::make_unique<vek::TMemoryPackSource>(bytes), 0, bytes.size(), "fuzz.pack")) return 0;
    pack.SetChecksumCheck(data[0] & 2);
    std::vector<uint8_t> out;
    for (size_t k = 0; k < pack.Count() && k < 64; ++k) {
        pack.Read(k, out);
        pack.IndexOf(pack.Name(k));
    }
    pack.IndexOf("a.txt");
    return 0;
}
