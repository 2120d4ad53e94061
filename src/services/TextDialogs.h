// The text windows scripts open: the thread's checked text-input window,
// the plain text-input box and the text box with a copy button.
//
// Texts are Shift-JIS on this side and UTF-8 at the dialog driver. What the
// player typed is converted strictly: a character Shift-JIS cannot write is
// refused, never stored as "?". Every button of the driver's window closes
// it; the rules here decide whether the window comes back (a refused text, a
// copy to the clipboard) with the field as the player left it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vek {

struct TEngineContext;

// The most a text field holds, in Shift-JIS bytes: what a save's counted
// string can carry. Longer text (a paste) is cut on a character boundary.
inline constexpr size_t kTextFieldCapacity = 0xFFFF;

// Converts UTF-8 to Shift-JIS; nullopt when a character (or a malformed
// byte) has no Shift-JIS code.
std::optional<std::string> Utf8ToSjisStrict(std::string_view utf8);

// The text cut to at most `maxBytes` bytes without splitting a two-byte
// character.
std::string CutOnCharacter(std::string_view sjis, size_t maxBytes);

// Why the checked window refuses a field text (UTF-8 as typed), in
// Shift-JIS; empty when it is accepted. A negative maximum means no limit.
std::string TextInputRefusal(std::string_view utf8, int32_t maxLength);

// The line under the prompt that states the limit; empty without one.
std::string TextInputLimitLine(int32_t maxLength);

// The thread's text-input window with its caption, prompt and maximum
// length in bytes. 1 when the player confirmed an accepted text, else 0;
// `text` (the preset on entry) becomes the field's text, also when the
// window was cancelled.
int RunTextInputDialog(const TEngineContext& engine, std::string_view caption, std::string_view prompt,
                       std::string& text, int32_t maxLength);

// The plain text-input box: the window caption, the frame caption, the
// preset text and one or two buttons (an empty second caption: one). The
// index of the button used, -1 for the close box; `text` becomes the
// field's text.
int RunTextInputBox(const TEngineContext& engine, std::string_view caption, std::string_view group, std::string& text,
                    std::string_view button1, std::string_view button2);

// The text box. Buttons with an empty caption are hidden; the copy button
// puts the text on the clipboard and keeps the window open. 1 for OK, 2
// for cancel and the close box; `text` (lines joined by CR LF) takes the
// field's text only when the box is editable and OK was used.
struct TMemoBox {
    std::string title;
    std::string group;
    std::string copyButton, okButton, cancelButton;
    bool editable = false;
    int32_t width = 0, height = 0;
};
int RunMemoBox(const TEngineContext& engine, const TMemoBox& box, std::string& text);

}  // namespace vek
