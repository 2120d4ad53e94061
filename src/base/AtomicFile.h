// Writing a whole file so that a crash or a full disk never leaves half of
// it: the bytes go to a file beside the final name, which is then renamed
// over the old one.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// Writes `bytes` to the host path `path` atomically. On failure the old file
// is untouched, the temporary file is removed, and `why` (when given) says
// what failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* why = nullptr);

}  // namespace vek
