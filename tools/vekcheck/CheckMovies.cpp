// Whether this machine plays a movie the game names. The engine has no
// movie player in this build, so the checker cannot tell; the player, once
// built in, answers here by opening the file with its own decoder.
#include "VekCheck.h"

namespace vek::check {

std::optional<std::string> MovieDecodeProblem(const std::string&) { return std::nullopt; }

}  // namespace vek::check
