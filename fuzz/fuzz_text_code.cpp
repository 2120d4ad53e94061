// Fuzz target: the text scrambling of `misc code` decoding whatever a script
// hands it, and the round trip of encoding any bytes; the check value on
// the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/TextCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string decoded = vek::DecodeText(input);
    if (!decoded.empty()) {
        // Only well-formed hexadecimal decodes, and encoding gives it back
        // (in upper case).
        if (decoded.size() * 2 != size) __builtin_trap();
        std::string upper(input);
        for (char& c : upper)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if (vek::EncodeText(decoded) != upper) __builtin_trap();
    }
    if (vek::DecodeText(vek::EncodeText(input)) != input) __builtin_trap();
    if (vek::TextCheckHex(input).size() != 4) __builtin_trap();
    return 0;
}
