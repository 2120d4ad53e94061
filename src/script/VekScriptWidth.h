// Half-width and full-width conversion of Shift-JIS text (`\zenc`, `\hanc`).
//
// Two parallel tables of 150 characters: space, Latin letters, the 55
// half-width katakana, digits and the ASCII symbols, against their full-width
// forms. Voiced half-width katakana (a letter followed by a sound mark) become
// one full-width letter and back.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// Two-byte characters are copied; half-width ones become their full-width
// form; any other byte becomes a full-width space.
std::string ToFullWidth(std::string_view text);
// Single bytes are copied; two-byte characters of the table become their
// half-width form (voiced letters two bytes); any other becomes a space.
std::string ToHalfWidth(std::string_view text);

}  // namespace vek
