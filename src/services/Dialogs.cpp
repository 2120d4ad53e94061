// Modal dialogs (see Dialogs.h): the engine's rules, shown through the
// platform's dialog driver.
#include "services/Dialogs.h"

#include <cstdio>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/EngineContext.h"
#include "platform/Platform.h"

namespace vek {
namespace {

char32_t FirstCodePoint(std::string_view utf8) {
    if (utf8.empty()) return 0;
    auto b = static_cast<uint8_t>(utf8[0]);
    // The sequence length comes from the lead byte. Input that is empty or too short gives 0. E.g.
    // bytes E3 81 82 give (3 << 12) | (1 << 6) | 2 = 0x3042.
    int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (static_cast<int>(utf8.size()) < n) return 0;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i < n; ++i) c = (c << 6) | (static_cast<uint8_t>(utf8[i]) & 0x3F);
    return c;
}

// Shows the dialog; returns the index of the button chosen, -1 for the close box.
int Run(const TEngineContext& engine, std::string_view caption, std::string_view text,
        std::vector<std::string> buttons, std::vector<int> testOrder) {
    DialogRequest req;
    // An empty caption becomes the %%%app placeholder, which is replaced by engine.title ignoring
    // case, so the title is the default caption.
    std::string cap = caption.empty() ? std::string("%%%app") : std::string(caption);
    req.caption = SjisToUtf8(ReplaceIgnoreCase(cap, "%%%app", engine.title));
    req.text = SjisToUtf8(ExpandDialogText(engine.title, text));
    for (const auto& b : buttons) {
        req.buttons.push_back(SjisToUtf8(b));
        // Accelerators are taken from the Shift-JIS caption before conversion.
        req.accelerators.push_back(ButtonAccelerator(b));
    }
    req.testOrder = std::move(testOrder);
    // Without a dialog driver, the text goes to stderr and button 0 counts as chosen.
    if (engine.dialogs) return engine.dialogs->Show(req);
    std::fprintf(stderr, "[%s] %s\n", req.caption.c_str(), req.text.c_str());
    return 0;
}

std::string OrDefault(std::string_view given, const char* fallback) {
    return given.empty() ? std::string(fallback) : std::string(given);
}

}  // namespace

char32_t ButtonAccelerator(std::string_view caption) {
    // Scans by character so a '(' byte inside a two-byte character is skipped. The character after
    // the first '(' is the accelerator, e.g. "Yes(Y)" gives 'Y'. No '(' or a '(' at the end gives
    // 0.
    for (size_t i = 0; i < caption.size(); i = NextCharPos(caption, i)) {
        if (caption[i] != '(') continue;
        size_t next = i + 1;
        if (next >= caption.size()) return 0;
        size_t end = NextCharPos(caption, next);
        return FirstCodePoint(SjisToUtf8(caption.substr(next, end - next)));
    }
    return 0;
}

void ShowNotice(const TEngineContext& engine, std::string_view caption, std::string_view text,
                std::string_view button) {
    // Empty text shows nothing.
    if (text.empty()) return;
    Run(engine, caption, text, {OrDefault(button, "OK")}, {0});
}

int AskYesNo(const TEngineContext& engine, std::string_view caption, std::string_view text, std::string_view yes,
             std::string_view no) {
    // Empty text answers 1 without a dialog. No and the close box (-1) both give 0.
    if (text.empty()) return 1;
    // The form tests "No" before "Yes" when a character is typed.
    int r = Run(engine, caption, text, {OrDefault(yes, "Yes"), OrDefault(no, "No")}, {1, 0});
    return r == 0 ? 1 : 0;
}

int AskYesNoCancel(const TEngineContext& engine, std::string_view caption, std::string_view text,
                   std::string_view yes, std::string_view no, std::string_view cancel) {
    if (text.empty()) return 1;
    int r = Run(engine, caption, text, {OrDefault(yes, "Yes"), OrDefault(no, "No"), OrDefault(cancel, "Cancel")},
                {1, 0, 2});
    // Button 0 gives 1 and button 2 gives -1; No and the close box give 0.
    return r == 0 ? 1 : r == 2 ? -1 : 0;
}

int AskButtons(const TEngineContext& engine, std::string_view caption, std::string_view text,
               std::vector<std::string> buttons) {
    // Returns the raw index, -1 for the close box, with no typed-character test order.
    return Run(engine, caption, text, std::move(buttons), {});
}

int ChooseFromList(const TEngineContext& engine, std::string_view caption, const std::vector<std::string>& lines,
                   const std::vector<bool>& choosable, std::string_view ok, std::string_view cancel) {
    ListRequest req;
    req.caption = SjisToUtf8(ReplaceIgnoreCase(caption.empty() ? std::string_view("%%%app") : caption, "%%%app",
                                               engine.title));
    for (const std::string& line : lines) req.lines.push_back(SjisToUtf8(line));
    req.choosable = choosable;
    // choosable is padded with false or cut to the number of lines, so indexing it by a line is in
    // range.
    req.choosable.resize(req.lines.size(), false);
    req.ok = SjisToUtf8(OrDefault(ok, "OK"));
    req.cancel = SjisToUtf8(OrDefault(cancel, "Cancel"));
    // Without a driver nothing is chosen.
    if (!engine.dialogs) return -1;
    const int chosen = engine.dialogs->ShowList(req);
    // A driver's answer outside the lines, or on a line OK could not
    // choose, chooses nothing.
    if (chosen < 0 || static_cast<size_t>(chosen) >= req.lines.size() || !req.choosable[static_cast<size_t>(chosen)])
        return -1;
    return chosen;
}

}  // namespace vek
