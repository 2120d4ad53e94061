// Helpers shared by the dialog drivers: which button a typed character
// clicks, how the text breaks into lines, and UTF-8 decoding of typed text.
//
// Kept out of the drivers so that the windowed and the headless dialogs
// answer a typed key the same way, and so the rules can be tested without a
// display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace vek {

// Lower case for comparing accelerators: ASCII and full-width Latin letters;
// every other character is its own fold.
char32_t FoldAccelerator(char32_t c);

// The index of the button that the typed character clicks, or -1. Buttons
// are tried in the request's test order (left to right when it is empty);
// an accelerator of 0 never matches.
int ButtonForTypedChar(const DialogRequest& request, char32_t typed);

// The dialog text as lines separated by LF alone. Texts arrive with CR LF
// (and the close dialog's LF CR); dropping every CR turns either pair into
// exactly one line break.
std::string DialogBodyText(std::string_view text);

// Decodes one UTF-8 character at *pos and advances *pos past it. Malformed
// bytes decode as U+FFFD one byte at a time. False at the end of the text.
bool NextUtf8Char(std::string_view text, size_t* pos, char32_t* out);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string* out, char32_t c);

}  // namespace vek
