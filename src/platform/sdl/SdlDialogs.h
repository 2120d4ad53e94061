// Modal dialogs in the game window: caption, text and buttons drawn with
// Dear ImGui over the dimmed game picture.
//
// A click answers; so does typing a button's accelerator (ignoring case, in
// the request's test order). Escape and the dialog's or the window's close
// box answer -1. Enter and the arrow keys do nothing, as in the original
// forms, whose buttons took no default. Before the window exists, or when
// ImGui cannot start, SDL's own message box is used instead.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/sdl/ImGuiLayer.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

class SdlDialogs final : public IDialogs {
public:
    // The display and the input must outlive the dialogs.
    SdlDialogs(std::shared_ptr<SdlVideo> video, SdlDisplay* display, SdlInput* input);
    ~SdlDialogs() override;
    int Show(const DialogRequest& request) override;
    // The list form in the window (nothing is chosen where ImGui cannot
    // start): a click selects a line, OK or a double click on a choosable
    // line chooses it, a click beside the lines clears the selection,
    // cancel, Escape and the close boxes choose nothing.
    int ShowList(const ListRequest& request) override;
    // The text window in the game window (closed at once, keeping the text,
    // where ImGui cannot start): Enter in a one-line field clicks the
    // default button; Escape and the close boxes close it.
    TextAnswer ShowText(const TextRequest& request) override;
    // The ImGui layer over the game window, shared with the forms so that
    // a question asked from a form draws over it.
    ImGuiLayer& Layer() { return imgui_; }

private:
    int ShowInWindow(const DialogRequest& request);
    int ShowMessageBox(const DialogRequest& request);

    std::shared_ptr<SdlVideo> video_;
    SdlDisplay* display_;
    SdlInput* input_;
    ImGuiLayer imgui_;
};

}  // namespace vek
