// The script text windows (see TextDialogs.h).
#include "services/TextDialogs.h"

#include <cstdio>
#include <vector>

#include "base/ClipboardText.h"
#include "base/ShiftJis.h"
#include "platform/DialogText.h"
#include "platform/Platform.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Shows the window through the engine's driver. Without one, the text goes
// to the terminal and the default button is taken, or the close box once
// the text was refused, so nothing waits for a player who is not there.
TextAnswer AskText(const TEngineContext& engine, const TextRequest& request) {
    // With a driver, its answer is returned as it stands, whatever button index it holds.
    if (engine.dialogs) return engine.dialogs->ShowText(request);
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    // A default of -1, or one past the end of the button list, counts as none. A memo box showing
    // only a copy button leaves it at -1.
    const bool hasDefault = request.defaultButton >= 0 && request.defaultButton < static_cast<int>(request.buttons.size());
    // The text comes back unchanged. A refused request answers -1, so each caller's retry loop
    // ends on its next round instead of refusing the same text forever.
    return {request.refused || !hasDefault ? -1 : request.defaultButton, request.text};
}

// The field's text as the engine keeps it: converted leniently (a kept
// text is never lost for one odd character) and cut to the field's room.
std::string FieldText(std::string_view utf8) { return CutOnCharacter(Utf8ToSjis(utf8), kTextFieldCapacity); }

// Steps one character at a time through NextCharPos, so only the byte where each step lands is
// tested.
bool ForbiddenCharacter(std::string_view sjis) {
    for (size_t i = 0; i < sjis.size(); i = NextCharPos(sjis, i)) {
        const auto b = static_cast<uint8_t>(sjis[i]);
        // Control bytes below 32 and the five characters that the input window's warning label
        // lists.
        if (b < 32 || b == '"' || b == ',' || b == '\\' || b == '{' || b == '}') return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> Utf8ToSjisStrict(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    char32_t c = 0;
    // NextUtf8Char advances `pos` and yields one code point per call until the input is used up.
    while (NextUtf8Char(utf8, &pos, &c)) {
        const uint32_t code = UnicodeToSjisCode(c);
        // One unmappable character fails the whole text; no partial result is returned.
        if (code == kNoCode) return std::nullopt;
        // A code above 0xFF is written as two bytes, high byte first: 0xABCD pushes 0xAB, then
        // 0xCD.
        if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
    }
    return out;
}

// `end` only moves past a character that fits whole. With "A" followed by a two-byte character and
// maxBytes 2, the steps reach 1, then 3 > 2, so only "A" is kept. Empty input or maxBytes 0 gives
// an empty string.
std::string CutOnCharacter(std::string_view sjis, size_t maxBytes) {
    size_t end = 0;
    while (end < sjis.size()) {
        const size_t next = NextCharPos(sjis, end);
        if (next > maxBytes) break;
        end = next;
    }
    return std::string(sjis.substr(0, end));
}

// A negative maximum means no limit and no line. The second number is half the byte count, since a
// two-byte character uses two bytes: 10 gives 10 and 5.
std::string TextInputLimitLine(int32_t maxLength) {
    if (maxLength < 0) return {};
    char line[160];
    std::snprintf(line, sizeof line, Sjis("最大%d文字(２バイト文字は%d文字)までです。").c_str(), maxLength, maxLength / 2);
    return line;
}

// The length is measured in Shift-JIS bytes of the lenient conversion, which is already cut to
// kTextFieldCapacity. It is checked before the characters, so an over-long text reports the limit
// even if it also holds forbidden characters. With a maximum of 4, "ab" plus two two-byte
// characters is 6 bytes and is refused.
std::string TextInputRefusal(std::string_view utf8, int32_t maxLength) {
    const std::string sjis = FieldText(utf8);
    if (maxLength >= 0 && sjis.size() > static_cast<size_t>(maxLength)) {
        char line[160];
        std::snprintf(line, sizeof line, Sjis("最大%d文字(2バイト文字は%d文字)までです。").c_str(), maxLength,
                      maxLength / 2);
        return line;
    }
    // A character with no Shift-JIS code and a forbidden character get the same message.
    if (!Utf8ToSjisStrict(utf8) || ForbiddenCharacter(sjis)) return Sjis("使用禁止文字が含まれています。");
    return {};
}

int RunTextInputDialog(const TEngineContext& engine, std::string_view caption, std::string_view prompt,
                       std::string& text, int32_t maxLength) {
    TextRequest request;
    request.caption = SjisToUtf8(caption);
    // The frame caption repeats the window caption.
    request.group = request.caption;
    request.labels = {SjisToUtf8(prompt), "[注意] 外字、制御文字、以下の文字は使用できません。", "\" , { } \\",
                      SjisToUtf8(TextInputLimitLine(maxLength))};
    request.text = SjisToUtf8(text);
    request.buttons = {"ＯＫ", "キャンセル"};
    // Button 0 is OK. Any other answer, including cancel (1) or the close box (-1), returns 0 but
    // still writes the field text back.
    for (;;) {
        const TextAnswer answer = AskText(engine, request);
        if (answer.button != 0) {
            text = FieldText(answer.text);
            return 0;
        }
        const std::string refusal = TextInputRefusal(answer.text, maxLength);
        if (refusal.empty()) {
            text = FieldText(answer.text);
            return 1;
        }
        // The player sees the refusal, then the window reopens with the text as typed. `refused`
        // makes a driverless run answer -1 on the next round.
        ShowNotice(engine, {}, refusal);
        request.text = answer.text;
        request.refused = true;
    }
}

// Any button index, or -1, is returned. The only check is the strict conversion; length and
// forbidden characters are not tested here.
int RunTextInputBox(const TEngineContext& engine, std::string_view caption, std::string_view group, std::string& text,
                    std::string_view button1, std::string_view button2) {
    TextRequest request;
    request.caption = SjisToUtf8(caption);
    request.group = SjisToUtf8(group);
    request.text = SjisToUtf8(text);
    request.buttons = {SjisToUtf8(button1)};
    if (!button2.empty()) request.buttons.push_back(SjisToUtf8(button2));
    for (;;) {
        const TextAnswer answer = AskText(engine, request);
        // Only a text the engine can keep leaves the box; the player is told
        // and may mend it, or close the box.
        if (answer.button < 0 || Utf8ToSjisStrict(answer.text)) {
            text = FieldText(answer.text);
            return answer.button;
        }
        ShowNotice(engine, {}, Sjis("使用禁止文字が含まれています。"));
        request.text = answer.text;
        request.refused = true;
    }
}

// `roles` maps each shown button's index to its role, because buttons with empty captions are
// skipped. With all three captions set, roles are {copy, ok, cancel} and the default is 1. Without
// a copy caption they are {ok, cancel} and the default is 0.
int RunMemoBox(const TEngineContext& engine, const TMemoBox& box, std::string& text) {
    enum Role { kCopy, kOk, kCancel };
    TextRequest request;
    request.caption = SjisToUtf8(box.title);
    request.group = SjisToUtf8(box.group);
    request.text = SjisToUtf8(text);
    request.multiLine = true;
    request.readOnly = !box.editable;
    // Zero or negative sizes pass 0 to the driver.
    request.minWidth = box.width > 0 ? box.width : 0;
    request.minHeight = box.height > 0 ? box.height : 0;
    std::vector<Role> roles;
    const std::pair<const std::string*, Role> buttons[] = {
        {&box.copyButton, kCopy}, {&box.okButton, kOk}, {&box.cancelButton, kCancel}};
    request.defaultButton = -1;
    for (const auto& [caption, role] : buttons) {
        if (caption->empty()) continue;
        // The default is the first shown button that is not copy, so a driverless run never
        // answers copy and never loops here.
        if (role != kCopy && request.defaultButton < 0) request.defaultButton = static_cast<int>(roles.size());
        roles.push_back(role);
        request.buttons.push_back(SjisToUtf8(*caption));
    }
    for (;;) {
        const TextAnswer answer = AskText(engine, request);
        // An index outside the shown buttons, including -1, counts as cancel.
        const Role role = answer.button >= 0 && static_cast<size_t>(answer.button) < roles.size()
                              ? roles[static_cast<size_t>(answer.button)]
                              : kCancel;
        if (role == kCopy) {
            // Copies the field as the player left it, converted leniently and cut, not the stored
            // `text`. Without a shell nothing is copied. The window then reopens with the same
            // text.
            if (engine.shell) engine.shell->SetClipboardText(SjisToClipboard(FieldText(answer.text)));
            request.text = answer.text;
            continue;
        }
        if (role == kCancel) return 2;
        // A read-only box answers 1 for OK and leaves `text` untouched.
        if (!box.editable) return 1;
        if (const std::optional<std::string> sjis = Utf8ToSjisStrict(answer.text)) {
            // The strict conversion is stored as it is.
            text = *sjis;
            return 1;
        }
        ShowNotice(engine, {}, Sjis("使用禁止文字が含まれています。"));
        request.text = answer.text;
        request.refused = true;
    }
}

}  // namespace vek
