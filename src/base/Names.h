// Name folding and hashing shared by file, label, variable and motion names,
// plus the small text helpers every scanner of Shift-JIS text needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The engine's case folding. In the multi-byte mode (the game setting
// OldFilePackMBCSMode, on by default) it lowers ASCII A-Z and the full-width
// Latin, Greek and Cyrillic capitals of code page 932, as Windows did for a
// Japanese user; otherwise only ASCII A-Z. Trail bytes are never touched, and
// the result does not depend on the locale of the machine, so a name folds the
// same everywhere (and in the pack tool).
std::string FoldCase(std::string_view name);
// The same folding into a caller's buffer, so hot lookups reuse its capacity.
void FoldCaseInto(std::string_view name, std::string& out);
void SetFoldCaseMultiByte(bool on);
bool FoldCaseMultiByte();

// Σ byte_i × ((i + 1) AND 0xFF), 32-bit wrapping, over the bytes given
// (callers pass folded names).
uint32_t NameHash(std::string_view name);

// Equality after FoldCase.
bool SameName(std::string_view a, std::string_view b);
// Three-way comparison of the folded bytes (unsigned) of two texts, folded
// on the fly: hot lookups and sorts compare without a copy.
int CompareFolded(std::string_view a, std::string_view b);

// Removes bytes up to and including space (control characters and spaces)
// from both ends, as the original runtime's Trim did.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// Case-insensitive (ASCII) search that never matches inside a two-byte
// character. Returns npos when not found.
size_t FindIgnoreCase(std::string_view text, std::string_view pattern, size_t from = 0);
// Replaces every occurrence of `pattern` (ignoring ASCII case) by `with`.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view pattern, std::string_view with);
// Replaces every exact occurrence of `pattern` by `with`.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view with);

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);

// The value of a hexadecimal digit, or -1.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a game path at '\' (never inside a two-byte character).
std::vector<std::string_view> SplitGamePath(std::string_view path);
// Removes each ".." component with the one before it and joins the rest with
// '\'. A ".." with nothing before it to remove is kept when
// `keepLeadingParents` is set, else dropped (so a name cannot climb out of
// the game folder).
std::string CollapseParentSteps(std::string_view path, bool keepLeadingParents);

}  // namespace vek
