// Cutting command lines and texts into items, packing command names into
// codes, and brace literals. Shared by the dispatcher and the commands that
// split texts (`\div`, list objects).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The code of a command name: folded, every "\" and every byte below "!"
// dropped, the remaining bytes (at most 4, first byte lowest) packed into an
// integer; -1 when more than 4 remain. `\if`, `\IF`, `\\if` and `\ if` give
// the same code.
int32_t PackName(std::string_view name);
// The code of a name already known to be plain (for tables of names).
constexpr int32_t CommandCode(std::string_view name) {
    uint32_t code = 0;
    for (size_t k = 0; k < name.size() && k < 4; ++k)
        code |= static_cast<uint32_t>(static_cast<uint8_t>(name[k])) << (8 * k);
    return name.size() > 4 ? -1 : static_cast<int32_t>(code);
}

// Splits a command at `separator` outside quotes, brackets and braces; items
// are trimmed and keep their quotes and braces. A trailing separator adds no
// item, two adjacent ones give an empty item; empty items are appended until
// there are `minimumCount`. `out` keeps its capacity between calls.
void SplitCommand(std::string_view text, char separator, size_t minimumCount, std::vector<std::string>& out);
std::vector<std::string> SplitCommand(std::string_view text, char separator, size_t minimumCount);

// Splits a text at `separator` (one character, one or two bytes) outside
// quotes and brackets of any kind; CR LF always ends an item. With dropSpaces
// every space and TAB is dropped; with stopAtComment "//" ends the text.
// Items are not trimmed; a text that ends with the separator gets a last,
// empty item.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator, bool dropSpaces,
                                   bool stopAtComment);

// Brace literals: an item that begins with "{" stands for the text between
// that brace and its matching one, unchanged and not evaluated.
inline bool IsBraceLiteral(std::string_view item) { return !item.empty() && item[0] == '{'; }
// The text inside the outer braces (up to the end when they never close).
std::string_view BraceLiteralText(std::string_view item);

}  // namespace vek
