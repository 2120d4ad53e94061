// Shift-JIS (code page 932) helpers.
//
// Inside the engine text is Shift-JIS bytes in std::string, exactly as games
// store it. These helpers step over two-byte characters and convert at the
// edges: UTF-8 for the terminal, window caption and dialogs; Shift-JIS for
// everything a game reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// A byte 0x81-0x9F or 0xE0-0xFF starts a two-byte character.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<uint8_t>(c)); }

// Position of the character after the one that starts at `i`: a lead byte
// and its trail byte are one character. A lead byte at the very end of the
// text counts as one byte, so scanning never runs past the end.
inline size_t NextCharPos(std::string_view s, size_t i) {
    if (i < s.size() && IsLeadByte(s[i]) && i + 1 < s.size()) return i + 2;
    return i + 1;
}

// Conversions through a code table built once from the C library's CP932
// converter. Bytes that do not form a valid character are
// not dropped silently: each becomes U+FFFD (to UTF-8) or '?' (to Shift-JIS)
// so the rest of the text survives.
std::string SjisToUtf8(std::string_view sjis);
std::string Utf8ToSjis(std::string_view utf8);

// One character code (a byte, or lead * 256 + trail) to its Unicode
// character; kNoCharacter when CP932 gives it none. Not plain Shift-JIS:
// 0x817C is U+FF0D and 0x8160 U+FF5E, as Windows has them.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
char32_t SjisCodeToUnicode(uint32_t code);
// The reverse; kNoCode when CP932 cannot write the character.
inline constexpr uint32_t kNoCode = 0xFFFFFFFF;
uint32_t UnicodeToSjisCode(char32_t c);

// The engine's own messages are written in the sources as UTF-8 literals.
// Sjis() converts such a literal once and keeps the result for the life of
// the process, so a message costs one conversion and one hash look-up (no
// lock) however often it is used.
const std::string& Sjis(const char* utf8Literal);

}  // namespace vek
