// Two small codes scripts apply to texts: a 16-bit check value, and a
// scrambling written as hexadecimal that games use to keep a text from
// being read or edited at a glance in a file the player can see. Neither is
// a cipher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vek {

// The check value of the bytes under the polynomial x^16 + x^12 + x^5 + 1,
// each byte fed lowest bit first into a register that starts at 0, read
// back with the first stage as the highest bit.
uint16_t TextCheckValue(std::string_view bytes);
// The check value as four upper-case hexadecimal digits ("0000" for "").
std::string TextCheckHex(std::string_view bytes);

// The text scrambled byte by byte (position and length mixed into each) and
// written as two hexadecimal digits per byte, the low digit first.
std::string EncodeText(std::string_view text);
// The reverse of EncodeText. Hexadecimal that is malformed (an odd number of
// digits, or a character that is no digit) gives "".
std::string DecodeText(std::string_view hex);

}  // namespace vek
