// Texts between the engine and the desktop's clipboard. A script's text is
// Shift-JIS with CR LF line breaks, as the Windows clipboard keeps it; the
// desktop's is UTF-8 with LF. A character that has no counterpart on the
// other side becomes "?", so the rest of the text survives, and a NUL ends
// the text, as it ends a clipboard text.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// A script's text for the clipboard: UTF-8, CR LF and lone CR made LF.
std::string SjisToClipboard(std::string_view sjis);
// The clipboard's text for a script: Shift-JIS (code page 932), LF and lone
// CR made CR LF.
std::string ClipboardToSjis(std::string_view utf8);

}  // namespace vek
