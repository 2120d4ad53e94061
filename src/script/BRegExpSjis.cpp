// The private code-point form of Shift-JIS text for matching.
#include "script/BRegExpSjis.h"

#include "base/ShiftJis.h"

namespace vek {

// Reads Shift-JIS characters as codes, writes them back either as bytes or as the UTF-8 of their
// private code points, and builds TMappedText's matching form together with a table that leads
// back to the original offsets. Assign must run before Utf8 or SjisOffset. For pure ASCII text it
// keeps only a view of the source, so the caller's text must outlive the mapping.
SjisCode ReadSjisCode(std::string_view text, size_t& i) {
    auto b = static_cast<uint8_t>(text[i]);
    // A lead byte at the very end of the text has no trail byte, so it is read as a single byte.
    if (IsLeadByte(b) && i + 1 < text.size()) {
        SjisCode code = (static_cast<SjisCode>(b) << 8) | static_cast<uint8_t>(text[i + 1]);
        i += 2;
        return code;
    }
    ++i;
    return b;
}

void AppendSjisCode(std::string& out, SjisCode code) {
    if (code >= 0x100) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

// Worked example: ソ is code 0x835C, which becomes code point 0xF835C and then the UTF-8 bytes F3
// B8 8D 9C.
void AppendCodePoint(std::string& out, SjisCode code) {
    uint32_t cp = CodePointOf(code);
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    // Every mapped code point lies in U+F0000..U+FFFFF: four UTF-8 bytes.
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
}

void TMappedText::Assign(std::string_view sjis) {
    source_ = sjis;
    ascii_ = true;
    for (char c : sjis) {
        if (static_cast<uint8_t>(c) >= 0x80) {
            ascii_ = false;
            break;
        }
    }
    if (ascii_) return;
    utf8_.clear();
    toSjis_.clear();
    size_t i = 0;
    while (i < sjis.size()) {
        size_t start = i;
        SjisCode code = ReadSjisCode(sjis, i);
        size_t before = utf8_.size();
        AppendCodePoint(utf8_, code);
        // Each UTF-8 byte gets one entry holding the start of its character, so "aソ" yields
        // 0,1,1,1,1.
        toSjis_.insert(toSjis_.end(), utf8_.size() - before, static_cast<uint32_t>(start));
    }
    // This final entry maps Utf8().size() to the source length, which a match that ends at the
    // text's end needs.
    toSjis_.push_back(static_cast<uint32_t>(sjis.size()));
}

// `offset` must be on a character's first byte. Stepping over the 10xxxxxx continuation bytes
// keeps a four-byte code point whole, and the result stops at the text's size.
size_t NextUtf8Char(std::string_view utf8, size_t offset) {
    ++offset;
    while (offset < utf8.size() && (static_cast<uint8_t>(utf8[offset]) & 0xC0) == 0x80) ++offset;
    return offset;
}

}  // namespace vek
