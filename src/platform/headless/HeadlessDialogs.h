// Headless dialogs: printed, and answered from the input script.
//
// Every dialog is written to the dialog stream (standard output by default)
// with its caption, text and numbered buttons, followed by the answer, so a
// headless run's log shows what a player would have seen. Answers are the
// script's "dialog" lines in order; without one the first button is chosen.
#pragma once

#include <deque>
#include <ostream>

#include "platform/Platform.h"
#include "platform/headless/InputScript.h"

namespace vek {

class HeadlessDialogs final : public IDialogs {
public:
    // `out` must outlive the dialogs.
    HeadlessDialogs(const std::vector<DialogAnswer>& answers, std::ostream* out);
    int Show(const DialogRequest& request) override;
    // A "dialog K" answer chooses line K (0: cancel); without an answer,
    // or on a line OK cannot choose, the form is cancelled.
    int ShowList(const ListRequest& request) override;
    // A "dialog text K TEXT" answer replaces the field and clicks K; a plain
    // "dialog K" clicks K. Without an answer the default button is clicked,
    // or the close box when the text was just refused, so a run never loops.
    TextAnswer ShowText(const TextRequest& request) override;
    size_t AnswersLeft() const { return answers_.size(); }
    // Takes the next answer for another kind of question (the forms' colour
    // and file choosers); false when none is queued.
    bool TakeAnswer(DialogAnswer* answer);

private:
    std::deque<DialogAnswer> answers_;
    std::ostream* out_;
};

}  // namespace vek
