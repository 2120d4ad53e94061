// Forms drawn with Dear ImGui: pages as tabs, lists as combos, sliders with
// their readouts, check boxes, buttons, text edits, pictures as textures
// shown 1:1 with nearest filtering, colour swatches, the close box.
//
// Over the game window the form shares the dialogs' ImGui layer, so a
// question the controller asks draws over the form. Before the game's
// window exists (the start-up form) the form opens a window of its own and
// closes it before Run returns.
//
// The controller is called between frames, never inside one: a click, a
// change or the close box is noted while the frame is built and handed to
// the controller after it was presented, so a nested modal may run its own
// frames. The loop sleeps until an event or the form's timer is due, and
// redraws only when something changed.
#pragma once

#include <memory>

#include "platform/Forms.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"

namespace vek {

class SdlForms final : public IForms {
public:
    // The display, the input and the dialogs must outlive the forms.
    SdlForms(SdlDisplay* display, SdlInput* input, SdlDialogs* dialogs);
    ~SdlForms() override;
    std::string Run(Form& form, IFormController& controller) override;
    bool ChooseColour(uint32_t* rgb) override;
    bool ChooseFile(const std::string& title, bool save, std::string* path) override;

private:
    struct State;
    std::string RunOn(ImGuiLayer& layer, Form& form, IFormController& controller, bool ownWindow);
    ImGuiLayer* ChooserLayer();

    SdlDisplay* display_;
    SdlInput* input_;
    SdlDialogs* dialogs_;
    // The layer of the form running now, where the choosers draw.
    ImGuiLayer* current_ = nullptr;
    int depth_ = 0;  // forms open now, one inside the other
};

}  // namespace vek
