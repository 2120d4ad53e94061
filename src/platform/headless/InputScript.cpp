// Parser of the headless input script (format in InputScript.h).
#include "platform/headless/InputScript.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <utility>

#include "platform/DialogText.h"
#include "platform/Platform.h"

namespace vek {
namespace {

// Scripts are written by hand; anything this large is not one.
constexpr std::streamoff kMaxScriptBytes = 16 << 20;
// Upper bounds on what a script may write: trigger frame or milliseconds, pointer coordinates
// (either sign), wheel steps (either sign), and dialog button numbers (0 is the close box).
constexpr int64_t kMaxTrigger = int64_t{1} << 40;
constexpr int kMaxCoordinate = 1 << 20;
constexpr int kMaxWheel = 1 << 16;
constexpr int kMaxDialogButton = 16;

// Only ASCII A-Z are folded; every other byte, UTF-8 included, must match exactly, and different
// lengths fail at once.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Always returns false so a caller can set the message and fail in one statement.
bool Fail(std::string* why, std::string message) {
    *why = std::move(message);
    return false;
}

// The whole of s must be one decimal number within [min, max]; a single leading '+' is skipped
// first because from_chars does not take it. "+12" gives 12, "12x" fails because p stops before
// the x, "" fails, and on any failure *out is left untouched.
template <typename T>
bool ParseNumber(std::string_view s, T min, T max, T* out) {
    T v{};
    const char* end = s.data() + s.size();
    const char* begin = s.data();
    if (begin != end && *begin == '+') ++begin;
    const auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end || v < min || v > max) return false;
    *out = v;
    return true;
}

// Tokens are views into line, which TextAfter relies on. Space, tab and carriage return separate
// them, and '#' ends the line only where a token would start: "a#b" is one token, while "a #b"
// yields just "a".
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// Any other name gives 0, which each caller reports as an error.
int ButtonFromName(std::string_view name) {
    if (EqualsNoCase(name, "left")) return kMouseLeft;
    if (EqualsNoCase(name, "right")) return kMouseRight;
    if (EqualsNoCase(name, "middle")) return kMouseMiddle;
    return 0;
}

// Splits "ctrl+shift+a" into the modifier bits and the last word; false
// when a word before the last is not a modifier.
bool SplitModifiers(std::string_view word, uint8_t* modifiers, std::string_view* rest, std::string* why) {
    *modifiers = 0;
    // Splitting stops when no '+' is left or the '+' is the last byte, so a trailing '+' stays in
    // the key word. "ctrl+shift+a" gives Ctrl|Shift with rest "a"; "ctrl++" gives Ctrl with rest
    // "+"; a repeated modifier just sets its bit again.
    for (size_t plus = word.find('+'); plus != std::string_view::npos && plus + 1 < word.size();
         plus = word.find('+')) {
        const std::string_view mod = word.substr(0, plus);
        if (EqualsNoCase(mod, "ctrl") || EqualsNoCase(mod, "control")) *modifiers |= kScriptCtrl;
        else if (EqualsNoCase(mod, "alt")) *modifiers |= kScriptAlt;
        else if (EqualsNoCase(mod, "shift")) *modifiers |= kScriptShift;
        else return Fail(why, "'" + std::string(mod) + "' is not a modifier (ctrl, alt or shift)");
        word.remove_prefix(plus + 1);
    }
    *rest = word;
    return true;
}

// Reads the event words after the trigger; false with a message on error.
bool ParseEvent(const std::vector<std::string_view>& t, size_t i, ScriptedEvent* ev, std::string* why) {
    using K = ScriptedEvent::Kind;
    // n counts the event word and its arguments, and expect demands exactly that many, so "click
    // left right" is an error rather than ignored text. For "frame 3 key press ctrl+a", i is 2 and
    // n is 3.
    const size_t n = t.size() - i;
    if (n == 0) return Fail(why, "missing event after the time");
    const std::string_view word = t[i];
    auto expect = [&](size_t count, const char* usage) {
        if (n == count) return true;
        *why = std::string("expected '") + usage + "'";
        return false;
    };
    if (EqualsNoCase(word, "key")) {
        if (!expect(3, "key down|up|press KEY")) return false;
        if (EqualsNoCase(t[i + 1], "down")) ev->kind = K::KeyDown;
        else if (EqualsNoCase(t[i + 1], "up")) ev->kind = K::KeyUp;
        else if (EqualsNoCase(t[i + 1], "press")) ev->kind = K::KeyPress;
        else return Fail(why, "key action must be down, up or press");
        std::string_view name;
        if (!SplitModifiers(t[i + 2], &ev->modifiers, &name, why)) return false;
        // Modifiers are stored by SplitModifiers before the key name is checked; on an unknown
        // name the event is discarded anyway because the line fails.
        ev->a = VirtualKeyFromName(name);
        if (ev->a == 0) return Fail(why, "unknown key '" + std::string(name) + "'");
        return true;
    }
    if (EqualsNoCase(word, "pointer")) {
        if (!expect(3, "pointer X Y")) return false;
        ev->kind = K::Pointer;
        // Both coordinates must be integers within plus or minus kMaxCoordinate; the same message
        // covers a missing bound or a non-number.
        if (!ParseNumber(t[i + 1], -kMaxCoordinate, kMaxCoordinate, &ev->a) ||
            !ParseNumber(t[i + 2], -kMaxCoordinate, kMaxCoordinate, &ev->b))
            return Fail(why, "pointer coordinates must be integers");
        return true;
    }
    if (EqualsNoCase(word, "button")) {
        if (!expect(3, "button down|up left|right|middle")) return false;
        if (EqualsNoCase(t[i + 1], "down")) ev->kind = K::ButtonDown;
        else if (EqualsNoCase(t[i + 1], "up")) ev->kind = K::ButtonUp;
        else return Fail(why, "button action must be down or up");
        std::string_view name;
        if (!SplitModifiers(t[i + 2], &ev->modifiers, &name, why)) return false;
        ev->a = ButtonFromName(name);
        if (ev->a == 0) return Fail(why, "button must be left, right or middle");
        return true;
    }
    if (EqualsNoCase(word, "click")) {
        if (!expect(2, "click left|right|middle")) return false;
        ev->kind = K::Click;
        std::string_view name;
        if (!SplitModifiers(t[i + 1], &ev->modifiers, &name, why)) return false;
        ev->a = ButtonFromName(name);
        if (ev->a == 0) return Fail(why, "button must be left, right or middle");
        return true;
    }
    if (EqualsNoCase(word, "wheel")) {
        if (!expect(2, "wheel STEPS")) return false;
        ev->kind = K::Wheel;
        if (!ParseNumber(t[i + 1], -kMaxWheel, kMaxWheel, &ev->a)) return Fail(why, "wheel steps must be an integer");
        return true;
    }
    if (EqualsNoCase(word, "focus")) {
        if (!expect(2, "focus lost|gained")) return false;
        if (EqualsNoCase(t[i + 1], "lost")) ev->kind = K::FocusLost;
        else if (EqualsNoCase(t[i + 1], "gained")) ev->kind = K::FocusGained;
        else return Fail(why, "focus must be lost or gained");
        return true;
    }
    struct Plain {
        const char* name;
        K kind;
    };
    // These events take no arguments, so "close now" fails expect(1) with the usage "close".
    for (const Plain& p : {Plain{"close", K::Close}, Plain{"minimize", K::Minimize}, Plain{"restore", K::Restore}}) {
        if (!EqualsNoCase(word, p.name)) continue;
        if (!expect(1, p.name)) return false;
        ev->kind = p.kind;
        return true;
    }
    *why = "unknown event '" + std::string(word) + "'";
    return false;
}

// The text of "dialog text K TEXT": what follows K and one blank, to the
// end of the line (a carriage return before the line feed is not text).
std::string_view TextAfter(std::string_view line, std::string_view token) {
    // The offset is found by pointer arithmetic, so token must view into line, as Tokens' results
    // do. Exactly one blank after K is skipped: in "dialog text 1  hi" the text is " hi", and with
    // nothing after K it is empty; std::min keeps substr in range, and only one trailing '\r' is
    // removed.
    size_t at = static_cast<size_t>(token.data() + token.size() - line.data());
    if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::string_view rest = line.substr(std::min(at, line.size()));
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    return rest;
}

// The raw text after the first `words` words of a line, without the blanks
// around it: free text may hold '#' and runs of blanks.
std::string_view RestOfLine(std::string_view line, int words) {
    // Words are skipped the way Tokens finds them, but '#' is not special here. For "form set name
    // a # b  " with words 3 the result is "a # b": leading and trailing blanks and carriage
    // returns go, inner ones stay.
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    for (int w = 0; w < words; ++w) {
        skipBlanks();
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    }
    skipBlanks();
    std::string_view rest = line.substr(i);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    return rest;
}

// Only "$" followed by six characters is tried, and from_chars must consume all six as hex:
// "$FF8000" gives 0xFF8000, while "FF8000" or "$FF80" fail.
bool ParseColour(std::string_view s, uint32_t* rgb) {
    if (s.size() == 7 && s[0] == '$') {
        uint32_t v = 0;
        const auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
        if (ec != std::errc() || p != s.data() + s.size()) return false;
        *rgb = v;
        return true;
    }
    return false;
}

bool ParseForm(std::string_view line, const std::vector<std::string_view>& t, FormAction* action, std::string* why) {
    using K = FormAction::Kind;
    // A line that is just "form" has an empty verb, which matches nothing and reaches the usage
    // message.
    const std::string_view verb = t.size() > 1 ? t[1] : std::string_view();
    if (EqualsNoCase(verb, "page") && t.size() == 3) {
        action->kind = K::Page;
        if (!ParseNumber(t[2], int64_t{0}, int64_t{255}, &action->number))
            return Fail(why, "form page takes a page number 0-255");
        return true;
    }
    // Set accepts three or more tokens, so "form set ID" stores an empty value.
    if (EqualsNoCase(verb, "set") && t.size() >= 3) {
        action->kind = K::Set;
        action->id = std::string(t[2]);
        action->value = std::string(RestOfLine(line, 3));
        return true;
    }
    if (EqualsNoCase(verb, "click") && t.size() == 3) {
        action->kind = K::Click;
        action->id = std::string(t[2]);
        return true;
    }
    if (EqualsNoCase(verb, "wait") && t.size() == 3) {
        action->kind = K::Wait;
        if (!ParseNumber(t[2], int64_t{0}, int64_t{3600000}, &action->number))
            return Fail(why, "form wait takes milliseconds 0-3600000");
        return true;
    }
    if (EqualsNoCase(verb, "close") && t.size() == 2) {
        action->kind = K::Close;
        return true;
    }
    return Fail(why, "expected 'form page N', 'form set ID VALUE', 'form click ID', 'form wait MS' or 'form close'");
}

bool ParseDialog(std::string_view line, const std::vector<std::string_view>& t, DialogAnswer* answer,
                 std::string* why) {
    // Text, colour and file are tested before the plain number, so "dialog text" alone fails with
    // the text message; "dialog file" alone has two tokens and falls through to the plain-number
    // branch instead.
    if (t.size() >= 2 && EqualsNoCase(t[1], "text")) {
        if (t.size() < 3 || !ParseNumber(t[2], 0, kMaxDialogButton, &answer->button))
            return Fail(why, "dialog text needs a button number 1-16 or 0 for the close box before the text");
        // Taken byte for byte: the window judges what it is given.
        answer->kind = DialogAnswer::Kind::Text;
        answer->text = std::string(TextAfter(line, t[2]));
        return true;
    }
    if (t.size() >= 2 && (EqualsNoCase(t[1], "colour") || EqualsNoCase(t[1], "color"))) {
        answer->kind = DialogAnswer::Kind::Colour;
        // "dialog colour 0" keeps the Colour kind with button 0, which cancels the chooser; colour
        // stays at its default.
        if (t.size() == 3 && t[2] == "0") {
            answer->button = 0;
            return true;
        }
        if (t.size() != 3 || !ParseColour(t[2], &answer->colour))
            return Fail(why, "dialog colour takes $RRGGBB (six hexadecimal digits) or 0 to cancel");
        return true;
    }
    if (t.size() >= 3 && EqualsNoCase(t[1], "file")) {
        answer->kind = DialogAnswer::Kind::File;
        answer->text = std::string(RestOfLine(line, 2));
        return true;
    }
    // A plain "dialog K" keeps the default Button kind; only the button number is set.
    if (t.size() == 2) {
        if (!ParseNumber(t[1], 0, kMaxDialogButton, &answer->button))
            return Fail(why, "dialog answer must be a button number 1-16 or 0 for the close box");
        return true;
    }
    if (t.size() == 3 && EqualsNoCase(t[1], "type")) {
        size_t pos = 0;
        char32_t c = 0;
        // NextUtf8Char must consume the whole token, so "dialog type ab" is refused as more than
        // one character.
        if (!NextUtf8Char(t[2], &pos, &c) || pos != t[2].size()) return Fail(why, "dialog type takes one character");
        answer->typed = c;
        return true;
    }
    *why = "expected 'dialog K' or 'dialog type C' (or 'dialog text K TEXT', 'dialog colour $RRGGBB', 'dialog file NAME')";
    return false;
}

bool ParseLine(std::string_view line, int number, InputScript* out, std::string* why) {
    const std::vector<std::string_view> t = Tokens(line);
    // Blank lines and lines holding only a comment add nothing.
    if (t.empty()) return true;
    // Dialog and form lines carry no trigger; each goes to its own list in file order.
    if (EqualsNoCase(t[0], "dialog")) {
        DialogAnswer answer;
        answer.line = number;
        if (!ParseDialog(line, t, &answer, why)) return false;
        out->dialogAnswers.push_back(answer);
        return true;
    }
    if (EqualsNoCase(t[0], "form")) {
        FormAction action;
        action.line = number;
        if (!ParseForm(line, t, &action, why)) return false;
        out->formActions.push_back(std::move(action));
        return true;
    }
    ScriptedEvent ev;
    ev.line = number;
    if (EqualsNoCase(t[0], "frame")) ev.trigger = ScriptedEvent::Trigger::Frame;
    else if (EqualsNoCase(t[0], "time")) ev.trigger = ScriptedEvent::Trigger::Time;
    else return Fail(why, "a line must start with frame, time or dialog (or form), not '" + std::string(t[0]) + "'");
    // The trigger value must be 0 to kMaxTrigger; a line like "frame" alone fails here too.
    if (t.size() < 2 || !ParseNumber(t[1], int64_t{0}, kMaxTrigger, &ev.at))
        return Fail(why, std::string(t[0]) + " needs a non-negative number");
    if (!ParseEvent(t, 2, &ev, why)) return false;
    out->events.push_back(ev);
    return true;
}

}  // namespace

// A name starting with a digit and longer than one byte is a decimal code 1-255 ("65" gives 65,
// "013" gives 13, "300" gives 0). A single letter or digit gives its ASCII code, lower case folded
// up ("a" gives 65, "7" gives 55). Then come the named keys, then f1 to f12.
int VirtualKeyFromName(std::string_view name) {
    int code = 0;
    if (!name.empty() && name[0] >= '0' && name[0] <= '9' && name.size() > 1)
        return ParseNumber(name, 1, 255, &code) ? code : 0;
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= '0' && c <= '9') return c;
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        return 0;
    }
    struct Named {
        const char* name;
        int code;
    };
    static constexpr Named kNames[] = {
        {"backspace", kVkBack}, {"tab", kVkTab},       {"enter", kVkReturn},  {"return", kVkReturn},
        {"shift", kVkShift},    {"ctrl", kVkControl},  {"control", kVkControl}, {"alt", kVkMenu},
        {"esc", kVkEscape},     {"escape", kVkEscape}, {"space", kVkSpace},    {"pageup", kVkPrior},
        {"pagedown", kVkNext},  {"end", kVkEnd},       {"home", kVkHome},      {"left", kVkLeft},
        {"up", kVkUp},          {"right", kVkRight},   {"down", kVkDown},      {"insert", kVkInsert},
        {"delete", kVkDelete},
    };
    for (const Named& n : kNames)
        if (EqualsNoCase(name, n.name)) return n.code;
    // "f3" gives kVkF1 + 2; a lone "f" was already taken above as the letter F, and "f13" fails
    // ParseNumber, giving 0.
    if ((name[0] == 'f' || name[0] == 'F') && ParseNumber(name.substr(1), 1, 12, &code)) return kVkF1 - 1 + code;
    return 0;
}

// *out is cleared first; on an error it keeps the records of the lines before the bad one. Lines
// are numbered from 1, a last line without '\n' is still parsed, and text ending in '\n' adds no
// empty line because start then equals text.size().
bool ParseInputScript(std::string_view text, InputScript* out, std::string* error) {
    *out = InputScript{};
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string why;
        if (!ParseLine(text.substr(start, end - start), number, out, &why)) {
            // error may be null; the failure is still reported by the return value.
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool LoadInputScript(const std::string& path, InputScript* out, std::string* error) {
    // Binary mode keeps carriage returns; the tokenizer and the text helpers drop them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "input script " + path + ": cannot be opened";
        return false;
    }
    // The size is measured by seeking to the end; a failed tellg returns -1 and is rejected with
    // the oversized files.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxScriptBytes) {
        if (error) *error = "input script " + path + ": too large (at most 16 MB)";
        return false;
    }
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    // A short read leaves the stream failed, reported as a read failure.
    in.read(text.data(), size);
    if (!in) {
        if (error) *error = "input script " + path + ": read failed";
        return false;
    }
    std::string why;
    if (!ParseInputScript(text, out, &why)) {
        // A parse error then reads "input script PATH line N: ...".
        if (error) *error = "input script " + path + " " + why;
        return false;
    }
    return true;
}

}  // namespace vek
