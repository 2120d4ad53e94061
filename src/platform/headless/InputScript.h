// The headless driver's input script: what the "player" does, and when.
//
// A text file, one instruction per line; blank lines and lines starting with
// '#' are ignored, and a '#' token ends a line. An event is timed by frame or
// by game time:
//
//   frame N EVENT        at the N-th input pump (the engine pumps once per
//                        frame; the first pump is frame 1)
//   time MS EVENT        at the first pump when MS milliseconds of game time
//                        have passed since start
//
// EVENT is one of:
//
//   key down|up|press K  K: a virtual-key code (13, 65 ...) or a name: a
//                        letter or digit, enter, esc, space, tab, backspace,
//                        shift, ctrl, alt, left, up, right, down, pageup,
//                        pagedown, home, end, insert, delete, f1 ... f12.
//                        press = down now, up at the next pump.
//   pointer X Y          pointer to game coordinates X, Y
//   button down|up B     B: left, right or middle
//   click B              button down now, up at the next pump
//
// K and B may carry held modifiers in front, joined by '+': "ctrl+a",
// "shift+enter", "ctrl+alt+left". The modifier keys go down with the key or
// button (before it) and up with it (after it); "key down shift+a" holds
// both until "key up shift+a".
//   wheel D              D wheel steps, positive away from the user
//   close                the window's close button
//   focus lost|gained    the window loses or regains the input focus
//   minimize | restore   the window is minimized or restored by the user
//
// Dialog answers are not timed; each answers the next dialog shown:
//
//   dialog K             button K (1 = leftmost); 0 = the close box
//   dialog type C        the character C is typed (clicks the button whose
//                        accelerator it is)
//   dialog text K TEXT   a text window: its field is replaced by TEXT (UTF-8,
//                        the rest of the line after one space, '#' included;
//                        nothing: an empty field), then button K is clicked
//                        (0 = the close box). A plain "dialog K" clicks with
//                        the field as it was. In a multi-line field "\n"
//                        stands for a line break.
//   dialog colour $RRGGBB  the colour chooser takes this colour ("dialog
//                        colour 0" or a button answer cancels it)
//   dialog file NAME     the file chooser takes NAME (the rest of the line)
//
// Form lines are not timed either; the next form shown takes them in order
// until it closes, and leaves the rest to the form after it:
//
//   form page N          shows page N (0 = the first page, hidden pages
//                        count too)
//   form set ID VALUE    sets control ID: a list takes an item number (0 =
//                        the first) or an item's text, a slider or scroll
//                        bar a position, a check box 0 or 1, a swatch
//                        $RRGGBB, an edit the UTF-8 text to the end of the
//                        line ('#' included)
//   form click ID        clicks button ID
//   form wait MS         lets MS milliseconds pass (the form's timer runs)
//   form close           clicks the form's close box
//
// A form with no line left takes its default button; when the form refuses
// to close on it, the close box.
//
// Events due in the same pump happen in file order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

enum : uint8_t { kScriptCtrl = 1, kScriptAlt = 2, kScriptShift = 4 };

struct ScriptedEvent {
    enum class Trigger : uint8_t { Frame, Time };
    enum class Kind : uint8_t {
        KeyDown,
        KeyUp,
        KeyPress,
        Pointer,
        ButtonDown,
        ButtonUp,
        Click,
        Wheel,
        Close,
        FocusLost,
        FocusGained,
        Minimize,
        Restore,
    };
    Trigger trigger = Trigger::Frame;
    int64_t at = 0;  // frame number or milliseconds
    Kind kind = Kind::Close;
    int a = 0;  // key code, button bit, x, or wheel steps
    int b = 0;  // y
    uint8_t modifiers = 0;  // kScriptCtrl | kScriptAlt | kScriptShift held with a key or button
    int line = 0;
};

struct DialogAnswer {
    enum class Kind : uint8_t { Button, Colour, File, Text };
    Kind kind = Kind::Button;
    int button = 1;        // 1-based; 0 = close box; ignored when typed is set
    char32_t typed = 0;    // the character typed instead of a click
    uint32_t colour = 0;   // Colour: 0xRRGGBB
    std::string text;      // File: the name; Text: what the field becomes (UTF-8)
    int line = 0;
};

struct FormAction {
    enum class Kind : uint8_t { Page, Set, Click, Wait, Close };
    Kind kind = Kind::Close;
    std::string id;      // Set, Click
    std::string value;   // Set: the value as written
    int64_t number = 0;  // Page: the index; Wait: milliseconds
    int line = 0;
};

struct InputScript {
    std::vector<ScriptedEvent> events;  // in file order
    std::vector<DialogAnswer> dialogAnswers;
    std::vector<FormAction> formActions;
};

// Parses a script. On a bad line returns false with "line N: ..." in *error.
bool ParseInputScript(std::string_view text, InputScript* out, std::string* error);

// Reads and parses a script file; errors name the file.
bool LoadInputScript(const std::string& path, InputScript* out, std::string* error);

// A key name or decimal code as the script writes it; 0 when unknown.
int VirtualKeyFromName(std::string_view name);

}  // namespace vek
