// Headless forms (see HeadlessForms.h).
#include "platform/headless/HeadlessForms.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/DialogText.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessDisplay.h"

namespace vek {
namespace {

using Kind = FormControlKind;

// Masks to the low 24 bits, so a stray alpha byte never shows: 0x12ABCDEF prints as "$ABCDEF".
std::string Hex6(uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%06X", rgb & 0xFFFFFFu);
    return buf;
}

// Keeps a value on one printed line: each line feed becomes the two characters backslash and n,
// and carriage returns are dropped, so "a\r\nb" prints as a\nb.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out;
}

// The picture's checksum: any change to a pixel word almost surely changes the printed value,
// without printing the pixels.
uint32_t PixelSum(const std::vector<uint32_t>& pixels) {
    uint32_t h = 2166136261u;  // FNV-1a over the pixel words
    for (uint32_t p : pixels) {
        h = (h ^ p) * 16777619u;
    }
    return h;
}

// Accepts an optional leading '+' and otherwise only a whole decimal number; trailing text,
// spaces, an empty string, a lone "+" or a value outside int32 all return false and leave `out`
// untouched.
bool ParseInt(const std::string& s, int32_t* out) {
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    if (begin != end && *begin == '+') ++begin;
    int32_t v = 0;
    const auto [p, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || p != end || begin == end) return false;
    *out = v;
    return true;
}

// At most `count` UTF-8 characters of a text, cut on a character boundary.
std::string FirstChars(const std::string& text, int32_t count) {
    // The loop body is empty: each call only moves `pos` past one character, and the cut is made
    // wherever `pos` stands after at most `count` calls.
    size_t pos = 0;
    char32_t c = 0;
    for (int32_t i = 0; i < count && NextUtf8Char(text, &pos, &c); ++i) {
    }
    return text.substr(0, pos);
}

// What is printed of every control, to find what an action changed.
std::vector<std::string> Snapshot(const Form& form) {
    // The visibility and enabled flags are added after a control byte, so a control that is only
    // hidden, shown, enabled or disabled also counts as changed.
    std::vector<std::string> lines;
    lines.reserve(form.controls.size());
    for (const FormControl& c : form.controls) {
        std::string line = FormValueText(c);
        if (!form.Shown(c)) line += "\x01hidden";
        if (!c.enabled) line += "\x01disabled";
        lines.push_back(std::move(line));
    }
    return lines;
}

// Pages print their caption and whether they are hidden; other hidden controls print only their
// id, never their value.
void PrintControl(std::ostream& out, const Form& form, const FormControl& c) {
    if (c.kind == Kind::Page) {
        out << "[page] " << c.id << ' ' << c.caption << (form.Shown(c) ? "" : " [hidden]") << '\n';
        return;
    }
    if (!form.Shown(c)) {
        out << c.id << " [hidden]\n";
        return;
    }
    out << c.id << " = " << FormValueText(c) << (c.enabled ? "" : " [disabled]") << '\n';
}

// Compares by index, so it relies on the controls keeping their order; a control past the end of
// `before` is printed as new.
void PrintChanges(std::ostream& out, const Form& form, const std::vector<std::string>& before) {
    const std::vector<std::string> after = Snapshot(form);
    for (size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i]) PrintControl(out, form, form.controls[i]);
}

}  // namespace

std::string FormValueText(const FormControl& c) {
    auto withReadout = [](int32_t value, const std::string& readout) {
        std::string s = std::to_string(value);
        if (!readout.empty()) s += " (" + readout + ")";
        return s;
    };
    switch (c.kind) {
        case Kind::List: {
            // An out-of-range list value prints its number alone: value 5 with three items prints
            // "5".
            const bool valid = c.value >= 0 && static_cast<size_t>(c.value) < c.items.size();
            return withReadout(c.value, valid ? c.items[static_cast<size_t>(c.value)] : std::string());
        }
        case Kind::Slider:
        case Kind::Scroll: return withReadout(c.value, OneLine(c.text));
        // Any nonzero value prints as 1.
        case Kind::Check: return std::to_string(c.value ? 1 : 0);
        case Kind::Swatch: return Hex6(static_cast<uint32_t>(c.value));
        case Kind::Button:
        case Kind::Page: return "[" + c.caption + "]";
        case Kind::Label: return OneLine(c.text.empty() ? c.caption : c.text);
        case Kind::Edit:
        case Kind::Memo: return OneLine(c.text);
        case Kind::Picture: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%dx%d #%08X", c.width, c.height, PixelSum(c.pixels));
            return buf;
        }
    }
    // Reached only for a kind the switch does not name.
    return {};
}

HeadlessForms::HeadlessForms(const std::vector<FormAction>& actions, HeadlessClock* clock, HeadlessDialogs* dialogs,
                             std::ostream* out)
    : actions_(actions.begin(), actions.end()), clock_(clock), dialogs_(dialogs), out_(out) {}

// Returns the id of the button that closed the form, or an empty string when it closed through its
// close box.
std::string HeadlessForms::Run(Form& form, IFormController& controller) {
    std::ostream& out = *out_;
    // A form opened from another one keeps its own timer phase.
    const int64_t outerCarry = std::exchange(timerCarryMs_, 0);
    // Hidden pages and hidden controls are left out of the opening listing; the front page is
    // marked with "*".
    out << "[form] " << form.caption << '\n';
    const std::string front = form.FrontPage();
    for (const FormControl& c : form.controls) {
        if (c.kind == Kind::Page) {
            if (c.visible) out << "[page] " << c.id << ' ' << c.caption << (c.id == front ? " *" : "") << '\n';
        } else if (form.Shown(c)) {
            PrintControl(out, form, c);
        }
    }
    Outcome outcome;
    // Actions are consumed until the form closes; any left over stay queued for the next form
    // shown.
    while (!outcome.closed && !actions_.empty()) {
        const FormAction action = actions_.front();
        actions_.pop_front();
        const std::vector<std::string> before = Snapshot(form);
        outcome = Apply(form, controller, action);
        PrintChanges(out, form, before);
    }
    if (!outcome.closed) {
        // Nothing more from the script: the default button, then the close
        // box when that is refused, then closed all the same.
        const std::vector<std::string> before = Snapshot(form);
        // An unknown default button id makes Click return "not closed", which falls through to the
        // close box.
        if (!form.defaultButton.empty()) outcome = Click(form, controller, form.defaultButton, "default");
        if (!outcome.closed) {
            out << "[form] close box (default)\n";
            outcome.closed = controller.CloseBox(form);
            // Clearing the button makes a close-box ending report "close box" even after a refused
            // default click.
            outcome.button.clear();
        }
        if (!outcome.closed) out << "[form] closed although the close box was refused\n";
        PrintChanges(out, form, before);
    }
    // Closed is called on every path, including when the controller refused the close box.
    controller.Closed(form, outcome.button);
    out << "[form closed] " << (outcome.button.empty() ? "close box" : outcome.button) << '\n';
    out.flush();
    // Restores the outer form's timer phase, which the exchange above set aside.
    timerCarryMs_ = outerCarry;
    return outcome.button;
}

HeadlessForms::Outcome HeadlessForms::Apply(Form& form, IFormController& controller, const FormAction& action) {
    using A = FormAction::Kind;
    switch (action.kind) {
        case A::Page: {
            // Page numbers count every page control in order, hidden ones included: with pages A,
            // B (hidden), C, "page 2" selects C and "page 1" is refused.
            int64_t index = 0;
            for (const FormControl& c : form.controls) {
                if (c.kind != Kind::Page) continue;
                if (index++ != action.number) continue;
                if (!c.visible) {
                    Refuse(action, "page " + std::to_string(action.number) + " is hidden");
                    return {};
                }
                // The active page is set before PageShown runs, so the controller sees the new
                // page.
                form.activePage = c.id;
                ++form.revision;
                *out_ << "[page] " << c.id << ' ' << c.caption << " *\n";
                controller.PageShown(form, c.id);
                return {};
            }
            Refuse(action, "no page " + std::to_string(action.number));
            return {};
        }
        case A::Set: return Set(form, controller, action);
        case A::Click: {
            const FormControl* c = form.Find(action.id);
            if (!c || c->kind != Kind::Button) {
                Refuse(action, "no button " + action.id);
                return {};
            }
            // A button that exists but is hidden or disabled is refused without asking the
            // controller.
            if (!form.Shown(*c) || !c->enabled) {
                Refuse(action, action.id + " cannot be clicked now");
                return {};
            }
            return Click(form, controller, action.id, "line " + std::to_string(action.line));
        }
        case A::Wait: Wait(form, controller, action.number); return {};
        case A::Close: {
            *out_ << "[form] close box (line " << action.line << ")\n";
            Outcome o;
            // The close box closes the form only when the controller agrees; the outcome never
            // carries a button id.
            o.closed = controller.CloseBox(form);
            if (!o.closed) *out_ << "[form] the close box was refused\n";
            return o;
        }
    }
    return {};
}

HeadlessForms::Outcome HeadlessForms::Click(Form& form, IFormController& controller, const std::string& id,
                                            const std::string& how) {
    FormControl* c = form.Find(id);
    Outcome o;
    // Only an unknown id returns here without printing, as the default button may name a control
    // that is not there.
    if (!c) return o;
    *out_ << "[click] " << id << ' ' << c->caption << " (" << how << ")\n";
    o.closed = controller.Clicked(form, *c);
    // The id is kept only when the controller's Clicked closes the form.
    if (o.closed) o.button = id;
    return o;
}

HeadlessForms::Outcome HeadlessForms::Set(Form& form, IFormController& controller, const FormAction& action) {
    FormControl* c = form.Find(action.id);
    if (!c) {
        Refuse(action, "no control " + action.id);
        return {};
    }
    // Read-only controls are refused like hidden or disabled ones, before the value is parsed.
    if (!form.Shown(*c) || !c->enabled || c->readOnly) {
        Refuse(action, action.id + " cannot be changed now");
        return {};
    }
    const std::string& v = action.value;
    int32_t number = 0;
    switch (c->kind) {
        case Kind::List: {
            // A value that parses as a number is taken as an index, even when an item's text is
            // that number; otherwise the item text is looked up, and with duplicates the last
            // match wins: items {a, b, a} and "a" give 2.
            if (!ParseInt(v, &number)) {
                number = -1;
                for (size_t i = 0; i < c->items.size(); ++i)
                    if (c->items[i] == v) number = static_cast<int32_t>(i);
            }
            if (number < 0 || static_cast<size_t>(number) >= c->items.size()) {
                Refuse(action, action.id + " has no item " + v);
                return {};
            }
            break;
        }
        case Kind::Slider:
        case Kind::Scroll:
            // Both bounds are inclusive.
            if (!ParseInt(v, &number) || number < c->minimum || number > c->maximum) {
                Refuse(action, action.id + " takes " + std::to_string(c->minimum) + " to " +
                                   std::to_string(c->maximum));
                return {};
            }
            break;
        case Kind::Check:
            if (v != "0" && v != "1") {
                Refuse(action, action.id + " takes 0 or 1");
                return {};
            }
            number = v == "1" ? 1 : 0;
            break;
        case Kind::Swatch: {
            uint32_t rgb = 0;
            // Parsing starts after the first character; the checks below demand exactly '$' plus
            // six hex digits, so "$00FF80" gives 0x00FF80 and "$FF80" is refused.
            const auto [p, ec] = std::from_chars(v.data() + (v.empty() ? 0 : 1), v.data() + v.size(), rgb, 16);
            if (v.size() != 7 || v[0] != '$' || ec != std::errc() || p != v.data() + v.size()) {
                Refuse(action, action.id + " takes $RRGGBB");
                return {};
            }
            number = static_cast<int32_t>(rgb);
            break;
        }
        case Kind::Edit:
        case Kind::Memo: {
            // An edit field takes one line: a real line feed in the value is kept as the two
            // characters backslash and n, and a memo's backslash-n becomes a line break below.
            std::string text = c->kind == Kind::Memo ? v : OneLine(v);
            if (c->kind == Kind::Memo) {
                // "\n" written in the line is a line break of the memo.
                std::string lines;
                for (size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                        lines += '\n';
                        ++i;
                    } else {
                        lines += text[i];
                    }
                }
                text = lines;
            }
            // The limit counts UTF-8 characters, not bytes.
            if (c->maxLength > 0) text = FirstChars(text, c->maxLength);
            // An unchanged text neither raises the revision nor calls Changed; the same holds for
            // the numeric kinds below.
            if (text == c->text) return {};
            c->text = text;
            ++form.revision;
            controller.Changed(form, *c);
            return {};
        }
        // Buttons, pages, labels and pictures take no value.
        default: Refuse(action, action.id + " takes no value"); return {};
    }
    if (number == c->value) return {};
    c->value = number;
    ++form.revision;
    controller.Changed(form, *c);
    return {};
}

void HeadlessForms::Wait(Form& form, IFormController& controller, int64_t ms) {
    // Without a timer the clock simply advances by the whole wait.
    if (form.timerMs <= 0) {
        if (clock_) clock_->SleepMs(static_cast<uint32_t>(ms));
        return;
    }
    // The remainder carries over between waits and is not slept: with a 300 ms timer, waiting 700
    // ms ticks at 300 and 600 and keeps 100, so a following 200 ms wait ticks once more and leaves
    // 0.
    timerCarryMs_ += ms;
    while (timerCarryMs_ >= form.timerMs) {
        timerCarryMs_ -= form.timerMs;
        if (clock_) clock_->SleepMs(static_cast<uint32_t>(form.timerMs));
        controller.Timer(form);
    }
}

// A refused line only prints its reason; the form and the controller are left as they were.
void HeadlessForms::Refuse(const FormAction& action, const std::string& why) {
    *out_ << "[form] line " << action.line << " refused: " << why << '\n';
}

bool HeadlessForms::ChooseColour(uint32_t* rgb) {
    DialogAnswer answer;
    // The next answer is consumed whatever its kind; an answer of another kind, or one with button
    // 0, counts as a cancel and leaves `rgb` unchanged.
    const bool got = dialogs_ && dialogs_->TakeAnswer(&answer);
    *out_ << "[colour] " << Hex6(*rgb);
    if (got && answer.kind == DialogAnswer::Kind::Colour && answer.button != 0) {
        *rgb = answer.colour & 0xFFFFFFu;
        *out_ << " -> " << Hex6(*rgb) << " (line " << answer.line << ")\n";
        return true;
    }
    *out_ << " cancelled (" << (got ? "line " + std::to_string(answer.line) : std::string("default")) << ")\n";
    return false;
}

bool HeadlessForms::ChooseFile(const std::string& title, bool save, std::string* path) {
    DialogAnswer answer;
    const bool got = dialogs_ && dialogs_->TakeAnswer(&answer);
    *out_ << "[file] " << title << (save ? " (save)" : " (open)");
    // A file answer with an empty path cancels, and `path` is left as it was.
    if (got && answer.kind == DialogAnswer::Kind::File && !answer.text.empty()) {
        *path = answer.text;
        *out_ << " -> " << *path << " (line " << answer.line << ")\n";
        return true;
    }
    *out_ << " cancelled (" << (got ? "line " + std::to_string(answer.line) : std::string("default")) << ")\n";
    return false;
}

}  // namespace vek
