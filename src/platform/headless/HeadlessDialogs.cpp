// Headless dialogs (see HeadlessDialogs.h).
#include "platform/headless/HeadlessDialogs.h"

#include "platform/DialogText.h"

namespace vek {

// The scripted answers become a queue read from the front by Show, ShowList, ShowText and
// TakeAnswer. Each call uses up at most one answer, whether or not it fits the request.
HeadlessDialogs::HeadlessDialogs(const std::vector<DialogAnswer>& answers, std::ostream* out)
    : answers_(answers.begin(), answers.end()), out_(out) {}

// Prints the caption, the body and the buttons numbered from 1, then the choice and how it was
// reached. With no scripted answer it picks the first button, or -1 (close) when there are no
// buttons. Returns a zero-based index.
int HeadlessDialogs::Show(const DialogRequest& request) {
    std::ostream& out = *out_;
    out << "[dialog] " << request.caption << '\n';
    const std::string body = DialogBodyText(request.text);
    if (!body.empty()) out << body << '\n';
    out << "[buttons]";
    for (size_t i = 0; i < request.buttons.size(); ++i) out << ' ' << (i + 1) << ':' << request.buttons[i];
    out << '\n';

    const int count = static_cast<int>(request.buttons.size());
    int answer = count > 0 ? 0 : -1;
    std::string how = "default";
    if (!answers_.empty()) {
        const DialogAnswer scripted = answers_.front();
        answers_.pop_front();
        const std::string line = "line " + std::to_string(scripted.line);
        // A wrong kind of answer, a typed character that matches no button, or a button number out
        // of range keeps the default and prints why. For example, button 3 on a two-button dialog
        // prints "no button 3, line N" and returns 0.
        if (scripted.kind != DialogAnswer::Kind::Button) {
            how = "not a button answer, " + line;
        } else if (scripted.typed != 0) {
            const int typed = ButtonForTypedChar(request, scripted.typed);
            if (typed >= 0) {
                answer = typed;
                how = "typed, " + line;
            } else {
                how = "typed character matches no button, " + line;
            }
        } else if (scripted.button == 0) {
            answer = -1;
            how = "close box, " + line;
        } else if (scripted.button <= count) {
            answer = scripted.button - 1;
            how = line;
        } else {
            how = "no button " + std::to_string(scripted.button) + ", " + line;
        }
    }
    if (answer >= 0) out << "[answer] " << (answer + 1) << ':' << request.buttons[static_cast<size_t>(answer)];
    else out << "[answer] 0:close";
    out << " (" << how << ")\n";
    out.flush();
    return answer;
}

// Passes the next scripted answer to the caller without printing anything. Returns false when the
// queue is empty, and *answer is then left unchanged.
bool HeadlessDialogs::TakeAnswer(DialogAnswer* answer) {
    if (answers_.empty()) return false;
    *answer = answers_.front();
    answers_.pop_front();
    return true;
}

// Lines are numbered from 1, with ": " for a choosable line and "- " for one that is not. With no
// scripted answer the result is cancel (-1).
int HeadlessDialogs::ShowList(const ListRequest& request) {
    std::ostream& out = *out_;
    out << "[list] " << request.caption << '\n';
    for (size_t i = 0; i < request.lines.size(); ++i) {
        const bool choosable = i < request.choosable.size() && request.choosable[i];
        out << (i + 1) << (choosable ? ": " : "- ") << request.lines[i] << '\n';
    }
    out << "[buttons] " << request.ok << " / " << request.cancel << '\n';
    int answer = -1;
    std::string how = "default";
    if (!answers_.empty()) {
        const DialogAnswer scripted = answers_.front();
        answers_.pop_front();
        const std::string line = "line " + std::to_string(scripted.line);
        // Button 0 and any typed character cancel before k - 1 is used. A negative button converts
        // to a huge k and fails the range test.
        const auto k = static_cast<size_t>(scripted.button);
        if (scripted.kind != DialogAnswer::Kind::Button) {
            how = "not a line answer, " + line;
        } else if (scripted.typed != 0 || scripted.button == 0) {
            how = "cancel, " + line;
        } else if (k <= request.lines.size() && k - 1 < request.choosable.size() && request.choosable[k - 1]) {
            answer = scripted.button - 1;
            how = line;
        } else {
            how = "no choosable line " + std::to_string(scripted.button) + ", " + line;
        }
    }
    if (answer >= 0) out << "[answer] " << (answer + 1) << ':' << request.lines[static_cast<size_t>(answer)];
    else out << "[answer] 0:cancel";
    out << " (" << how << ")\n";
    out.flush();
    return answer;
}

namespace {

// A script line holds no line break: in a multi-line field "\n" stands for
// one.
std::string FieldText(const std::string& typed, bool multiLine) {
    // A single-line field keeps the text as typed. In a multi-line field, "a\nb" written with a
    // backslash becomes "a", CR LF, "b", and a backslash at the very end is kept.
    if (!multiLine) return typed;
    std::string text;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == 'n') {
            text += "\r\n";
            ++i;
        } else {
            text += typed[i];
        }
    }
    return text;
}

}  // namespace

// Prints the caption, the group, the non-empty labels, the field and the buttons. The default is
// defaultButton with the text unchanged, or -1 when the request was refused or defaultButton is
// out of range.
TextAnswer HeadlessDialogs::ShowText(const TextRequest& request) {
    std::ostream& out = *out_;
    out << "[text] " << request.caption;
    if (!request.group.empty()) out << " / " << request.group;
    out << (request.readOnly ? " (read-only)" : "") << '\n';
    for (const std::string& label : request.labels)
        if (!label.empty()) out << label << '\n';
    out << "[field] " << DialogBodyText(request.text) << '\n';
    out << "[buttons]";
    for (size_t i = 0; i < request.buttons.size(); ++i) out << ' ' << (i + 1) << ':' << request.buttons[i];
    out << '\n';

    const int count = static_cast<int>(request.buttons.size());
    const bool hasDefault = request.defaultButton >= 0 && request.defaultButton < count;
    TextAnswer answer{request.refused || !hasDefault ? -1 : request.defaultButton, request.text};
    std::string how = request.refused ? "refused before, nothing queued" : "default";
    if (!answers_.empty()) {
        const DialogAnswer scripted = answers_.front();
        answers_.pop_front();
        const std::string line = "line " + std::to_string(scripted.line);
        const bool typedText = scripted.kind == DialogAnswer::Kind::Text;
        // Text from a Text answer replaces the field unless it is read-only. A Text answer then
        // goes through the button checks below too, so its button number picks the button and 0
        // closes.
        if (typedText && !request.readOnly) answer.text = FieldText(scripted.text, request.multiLine);
        if (!typedText && scripted.kind != DialogAnswer::Kind::Button) {
            how = "not a text or button answer, " + line;
        } else if (scripted.typed != 0) {
            // A typed character goes into the field, not to a button.
            how = "typed character ignored, " + line;
        } else if (scripted.button == 0) {
            answer.button = -1;
            how = "close box, " + line;
        } else if (scripted.button <= count) {
            answer.button = scripted.button - 1;
            how = line;
        } else {
            how = "no button " + std::to_string(scripted.button) + ", " + line;
        }
    }
    // [typed] is printed only when the returned text differs from the request's text.
    if (answer.text != request.text) out << "[typed] " << DialogBodyText(answer.text) << '\n';
    if (answer.button >= 0) out << "[answer] " << (answer.button + 1) << ':' << request.buttons[static_cast<size_t>(answer.button)];
    else out << "[answer] 0:close";
    out << " (" << how << ")\n";
    out.flush();
    return answer;
}

}  // namespace vek
