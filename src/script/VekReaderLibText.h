// The lexical layer of script text: cutting a file into lines, stripping
// comments, and finding where one command of a line ends.
//
// Every scanner here steps over a Shift-JIS lead byte together with its trail
// byte, so a trail byte that happens to equal '"', '\', '/', '{' or ',' is
// never taken for syntax. A lead byte at the very end of a line stands alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

// Cuts file bytes into lines at CR, LF or CR LF. Nothing after a NUL byte is
// read. A final line break does not start another (empty) line.
std::vector<std::string> SplitScriptLines(std::string_view bytes);

// Removes comments from one line. `inBlock` carries the /* ... */ state from
// line to line within one file; the quote state starts off on every line.
// TAB bytes are dropped everywhere, inside quotes too.
std::string StripComments(std::string_view line, bool& inBlock);

// End of the command that starts at `from`: the position of the second '\'
// that stands outside braces and quotes, or the end of the line.
size_t ScanCommandEnd(std::string_view line, size_t from);

// The folder part of a game path: everything up to and including the last
// '\' (empty when there is none).
std::string FolderOf(std::string_view path);

// Cuts text to at most `maxBytes` without splitting a two-byte character.
std::string CutToBytes(std::string_view text, size_t maxBytes);

}  // namespace vek
