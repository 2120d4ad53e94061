// How the regular-expression service sees Shift-JIS text.
//
// PCRE2 matches UTF-8, but script text is Shift-JIS, and a two-byte
// character must be one character to every operation. Converting to real
// Unicode would not do: code page 932 maps some characters twice (NEC and IBM
// duplicates), invalid bytes have no Unicode at all, and a range such as
// [亜-腕] means Shift-JIS code order to the scripts, which Unicode scrambles.
// So each character gets a private code point built from its Shift-JIS code
// instead: ASCII stays itself, every other byte b becomes U+F0000+b and every
// two-byte character (lead, trail) becomes U+F0000+(lead<<8|trail). The
// mapping is one to one for any byte string (invalid bytes included), keeps
// code order, and lands in a private-use plane where no character has a case
// partner, so /i folds ASCII letters only, as the original library did.
// Matches are taken back to byte offsets of the original text, so the text
// itself is never converted back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The Shift-JIS code of one character: a single byte is 0x00-0xFF, a
// two-byte character is (lead << 8) | trail, always 0x8100 or more.
using SjisCode = uint32_t;

// Reads the character at `i` (lead byte and any next byte are one character,
// as everywhere in the engine) and advances `i` past it.
SjisCode ReadSjisCode(std::string_view text, size_t& i);
// Appends the bytes of a code: one byte below 0x100, else two.
void AppendSjisCode(std::string& out, SjisCode code);

// The private code point that stands for a code, and its UTF-8 form.
constexpr uint32_t CodePointOf(SjisCode code) { return code < 0x80 ? code : 0xF0000 + code; }
void AppendCodePoint(std::string& out, SjisCode code);

// A text in the matching form with the way back to byte offsets of the
// original. Pure ASCII text (the usual script line) is not copied.
class TMappedText {
public:
    void Assign(std::string_view sjis);
    std::string_view Utf8() const { return ascii_ ? source_ : std::string_view(utf8_); }
    // Byte offset in the original text of a character boundary of Utf8().
    size_t SjisOffset(size_t utf8Offset) const { return ascii_ ? utf8Offset : toSjis_[utf8Offset]; }
    std::string_view Source() const { return source_; }

private:
    std::string_view source_;
    bool ascii_ = true;
    std::string utf8_;
    std::vector<uint32_t> toSjis_;
};

// Offset of the character after the one that starts at `offset` in UTF-8.
size_t NextUtf8Char(std::string_view utf8, size_t offset);

}  // namespace vek
