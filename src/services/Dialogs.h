// The modal message and question windows of the engine.
//
// Texts and captions are Shift-JIS (usually message-table values). The rules
// every dialog follows: an empty text shows nothing (a notice returns, a
// question answers yes); the caption defaults to "%%%app"; "%%%app" and
// "%%%n" are expanded; button captions default to "OK", "Yes", "No",
// "Cancel"; the character after the first "(" of a button caption is its
// accelerator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vek {

struct TEngineContext;

// Each dialog shows through the engine's dialog driver with its application
// title (TEngineContext::dialogs, title); without a driver, dialog texts go
// to stderr and the first button is taken.
void ShowNotice(const TEngineContext& engine, std::string_view caption, std::string_view text,
                std::string_view button = {});
// 1 yes, 0 no (also the close box).
int AskYesNo(const TEngineContext& engine, std::string_view caption, std::string_view text, std::string_view yes = {},
             std::string_view no = {});
// 1 yes, 0 no (also the close box), -1 cancel.
int AskYesNoCancel(const TEngineContext& engine, std::string_view caption, std::string_view text,
                   std::string_view yes = {}, std::string_view no = {}, std::string_view cancel = {});

// A message box with the given buttons (captions as given, accelerators
// after "("): the index of the button chosen, -1 for the close box (and 0
// without a driver).
int AskButtons(const TEngineContext& engine, std::string_view caption, std::string_view text,
               std::vector<std::string> buttons);

// The list form: the index of the chosen line, -1 when cancelled (and
// without a driver). `choosable` marks the lines OK may choose.
int ChooseFromList(const TEngineContext& engine, std::string_view caption, const std::vector<std::string>& lines,
                   const std::vector<bool>& choosable, std::string_view ok, std::string_view cancel);

// The accelerator of a button caption: the character after the first "(",
// as a code point (0 when the caption has none).
char32_t ButtonAccelerator(std::string_view caption);

}  // namespace vek
