// Normalisation of the data-file names that scripts and settings write:
// "/" becomes "\", leading separators vanish, a doubled separator is cut to
// one and ".." steps are resolved. A name can never climb out of the game
// folder: a ".." with nothing left to remove is dropped. Case is kept.
#pragma once

#include <string>
#include <string_view>

namespace vek {

std::string NormalizePath(std::string_view name);

// The folded extension of a name, with its dot (".s"), or empty. Only the
// last path component counts.
std::string FoldedExtension(std::string_view name);

}  // namespace vek
