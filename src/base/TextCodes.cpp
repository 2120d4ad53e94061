// Text check values and scrambling (see TextCodes.h).
#include "base/TextCodes.h"

namespace vek {
namespace {

// The scrambling key. Texts are decoded by the build that encoded them, so
// any fixed value serves; changing it makes texts games stored unreadable.
constexpr uint32_t kCodeKey = 0x5A;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Byte i (from 1) of a text of `length` bytes is mixed with this; applying
// it twice gives the byte back.
uint8_t Mask(size_t i, size_t length) {
    const auto pos = static_cast<uint32_t>(i);
    return static_cast<uint8_t>(pos + ((static_cast<uint32_t>(length) + kCodeKey) ^ pos));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

uint16_t TextCheckValue(std::string_view bytes) {
    // Bit k of `reg` is stage k of the shift register.
    uint32_t reg = 0;
    for (const char ch : bytes) {
        const auto byte = static_cast<uint8_t>(ch);
        for (int bit = 0; bit < 8; ++bit) {
            const uint32_t fed = (byte >> bit) & 1u;
            const uint32_t feedback = (reg >> 15) & 1u;
            reg = ((reg << 1) | fed) & 0xFFFFu;
            if (feedback) reg ^= 0x1021u;  // stages 0, 5 and 12
        }
    }
    // Stage 0 is the highest bit of the value.
    uint16_t value = 0;
    for (int k = 0; k < 16; ++k)
        if (reg & (1u << k)) value = static_cast<uint16_t>(value | (1u << (15 - k)));
    return value;
}

std::string TextCheckHex(std::string_view bytes) {
    const uint16_t v = TextCheckValue(bytes);
    return {kHexDigits[v >> 12], kHexDigits[(v >> 8) & 15], kHexDigits[(v >> 4) & 15], kHexDigits[v & 15]};
}

std::string EncodeText(std::string_view text) {
    std::string hex;
    hex.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ Mask(i + 1, text.size()));
        hex += kHexDigits[b & 15];
        hex += kHexDigits[b >> 4];
    }
    return hex;
}

std::string DecodeText(std::string_view hex) {
    if (hex.size() % 2 != 0) return {};
    const size_t length = hex.size() / 2;
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        const int low = HexValue(hex[2 * i]);
        const int high = HexValue(hex[2 * i + 1]);
        if (low < 0 || high < 0) return {};
        text[i] = static_cast<char>(static_cast<uint8_t>(low | high << 4) ^ Mask(i + 1, length));
    }
    return text;
}

}  // namespace vek
