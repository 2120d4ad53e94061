// Headless forms: printed, and played from the input script's "form" lines.
//
// A form is written to the dialog stream as "[form] caption", its pages and
// each shown control as "id = value (readout)"; every line it takes is
// followed by the controls it changed, and the end by "[form closed] id".
// The lines are taken in order by the next form shown until it closes; with
// none left the form takes its default button and, when the controller
// refuses that, its close box, so a run never hangs in a form. Timers run on
// the virtual clock through "form wait". The colour and file choosers take
// the "dialog colour" and "dialog file" answers from the dialogs' queue.
#pragma once

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/headless/InputScript.h"

namespace vek {

class HeadlessClock;
class HeadlessDialogs;

class HeadlessForms final : public IForms {
public:
    // The clock (may be null), the dialogs (may be null) and `out` must
    // outlive the forms.
    HeadlessForms(const std::vector<FormAction>& actions, HeadlessClock* clock, HeadlessDialogs* dialogs,
                  std::ostream* out);
    std::string Run(Form& form, IFormController& controller) override;
    bool ChooseColour(uint32_t* rgb) override;
    bool ChooseFile(const std::string& title, bool save, std::string* path) override;
    size_t ActionsLeft() const { return actions_.size(); }

private:
    struct Outcome {
        bool closed = false;
        std::string button;
    };
    Outcome Apply(Form& form, IFormController& controller, const FormAction& action);
    Outcome Set(Form& form, IFormController& controller, const FormAction& action);
    Outcome Click(Form& form, IFormController& controller, const std::string& id, const std::string& how);
    void Wait(Form& form, IFormController& controller, int64_t ms);
    void Refuse(const FormAction& action, const std::string& why);

    std::deque<FormAction> actions_;
    HeadlessClock* clock_;
    HeadlessDialogs* dialogs_;
    std::ostream* out_;
    int64_t timerCarryMs_ = 0;
};

// The value of a control as the headless forms print it: a list's item
// number and text, a slider's position and readout, a check box's 0 or 1, a
// swatch's $RRGGBB, a text with its line breaks as "\n", a picture's size
// and a checksum of its pixels.
std::string FormValueText(const FormControl& control);

}  // namespace vek
