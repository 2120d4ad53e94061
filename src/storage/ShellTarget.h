// What a script may ask the desktop to open: an http, https or mailto
// address, or a document that exists in the game folder and is neither a
// program nor a script. Anything else (another scheme, a path outside the
// game folder, an executable file, a shortcut) is refused, so that a game
// can show its web page or its manual but never start a program.
#pragma once

#include <string>
#include <string_view>

namespace vek {

class TGamePathPolicy;

struct TShellTarget {
    // UTF-8: the address, or the document's absolute host path; empty when
    // refused.
    std::string target;
    // Why it was refused; empty when it was not.
    std::string refusal;
};

// Checks a script's text (Shift-JIS) against the rules, documents through
// the game path gate `policy`.
TShellTarget CheckShellTarget(std::string_view scriptText, TGamePathPolicy& policy);

}  // namespace vek
