// Fuzz target: the saved system key bindings of a save file. Whatever reads
// must save and read back to the same bindings, and matching them against
// the input object must be safe for any key value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    ByteReader in(std::span<const uint8_t>(data, size));
    TVekSystemKey keys;
    std::string error;
    if (!keys.LoadBindings(in, &error)) {
        if (error.empty() || !keys.Bindings().empty()) std::abort();
        return 0;
    }
    ByteWriter out;
    keys.SaveBindings(out);
    const std::vector<uint8_t> saved = out.Take();
    ByteReader again(saved);
    TVekSystemKey reloaded;
    if (!reloaded.LoadBindings(again, &error) || reloaded.Bindings().size() != keys.Bindings().size() ||
        reloaded.Locked() != keys.Locked())
        std::abort();
    for (size_t i = 0; i < keys.Bindings().size(); ++i) {
        const TSystemKeyData& a = keys.Bindings()[i];
        const TSystemKeyData& b = reloaded.Bindings()[i];
        if (a.keyValue != b.keyValue || a.action != b.action || a.text != b.text || a.number != b.number ||
            a.extra != b.extra || a.code != b.code)
            std::abort();
    }
    TInput input(nullptr, nullptr, nullptr, 640, 480);
    input.Poll();
    keys.SetLocked(false);
    (void)keys.MatchBinding(input);
    return 0;
}
