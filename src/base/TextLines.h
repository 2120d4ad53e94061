// Cutting a text into lines at CR LF, LF or a lone CR, as game files,
// settings files and animation memos are written. The breaks are dropped; a
// break at the very end starts no further line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

std::vector<std::string> CutLines(std::string_view text);

}  // namespace vek
