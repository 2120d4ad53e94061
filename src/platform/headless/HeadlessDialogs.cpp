// Headless dialogs (see HeadlessDialogs.h).
#include "platform/headless/HeadlessDialogs.h"

#include "platform/DialogText.h"

namespace vek {

HeadlessDialogs::HeadlessDialogs(const std::vector<DialogAnswer>& answers, std::ostream* out)
    : answers_(answers.begin(), answers.end()), out_(out) {}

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
        if (scripted.typed != 0) {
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

}  // namespace vek
