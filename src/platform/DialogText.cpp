// Dialog text rules shared by the dialog drivers (see DialogText.h).
#include "platform/DialogText.h"

#include <algorithm>

namespace vek {

char32_t FoldAccelerator(char32_t c) {
    // ASCII A-Z moves up by 32 to a-z, and full-width Ａ-Ｚ moves to full-width ａ-ｚ. Letters of
    // other scripts keep their case, so they compare exactly.
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= U'\uFF21' && c <= U'\uFF3A') return c + (U'\uFF41' - U'\uFF21');  // Ａ-Ｚ
    return c;
}

int ButtonForTypedChar(const DialogRequest& request, char32_t typed) {
    const char32_t folded = FoldAccelerator(typed);
    // Taking the shorter of the two lists means an index is never used past the end of either
    // buttons or accelerators.
    const size_t count = std::min(request.buttons.size(), request.accelerators.size());
    auto matches = [&](size_t i) {
        return i < count && request.accelerators[i] != 0 && FoldAccelerator(request.accelerators[i]) == folded;
    };
    // When a test order is given, only the listed indices are tried. With testOrder {2, 0} and
    // accelerators 'n', 'x', 'N', typing 'n' returns 2. A button that is absent from the order can
    // never be clicked by typing.
    if (!request.testOrder.empty()) {
        for (int i : request.testOrder)
            if (i >= 0 && matches(static_cast<size_t>(i))) return i;
        return -1;
    }
    for (size_t i = 0; i < count; ++i)
        if (matches(i)) return static_cast<int>(i);
    return -1;
}

std::string DialogBodyText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

bool NextUtf8Char(std::string_view text, size_t* pos, char32_t* out) {
    size_t i = *pos;
    if (i >= text.size()) return false;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        *out = b0;
        *pos = i + 1;
        return true;
    }
    // Lead byte: how many continuation bytes follow, its payload bits, and
    // the smallest code point that needs this length (shorter is overlong).
    int extra = -1;
    char32_t c = 0;
    char32_t min = 0;
    // Example: the bytes C3 A9 give extra 1 and c = 0x03, and the continuation byte then makes
    // (0x03 << 6) | 0x29 = 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    }
    // The continuation bytes must all be inside the text.
    bool ok = extra > 0 && static_cast<size_t>(extra) < text.size() - i;
    for (int k = 1; ok && k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) ok = false;
        else c = (c << 6) | (b & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, which is below min 0x80), values above
    // U+10FFFF, and surrogates.
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
        *out = 0xFFFD;
        *pos = i + 1;
        return true;
    }
    *out = c;
    *pos = i + 1 + static_cast<size_t>(extra);
    return true;
}

void AppendUtf8(std::string* out, char32_t c) {
    // Surrogates and values beyond U+10FFFF are written as the three-byte form of U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace vek
