// Keyboard, mouse and window events from SDL.
//
// Key and button states are kept per virtual-key code from the events. A key
// or button pressed reads as down until the engine samples the states
// (ClearLatched), even when it was released in between, so a quick tap is
// never lost to the frame rate or to frames the engine skips. The pointer is
// reported in game coordinates: the letterbox offset and scale are undone.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

class SdlInput final : public IInput {
public:
    // The display must outlive the input.
    SdlInput(std::shared_ptr<SdlVideo> video, SdlDisplay* display);

    void PumpEvents(std::vector<WindowEvent>& events) override;
    bool KeyDown(int virtualKey) const override;
    int PointerX() const override { return x_; }
    int PointerY() const override { return y_; }
    uint32_t Buttons() const override { return buttonsHeld_ | buttonsLatched_; }
    int TakeWheel() override;
    bool HasFocus() const override { return display_->IsActive(); }
    void WarpPointer(int x, int y) override;
    void InjectKey(int virtualKey, bool down) override;
    void InjectWheel(int steps) override { injectedWheel_ += steps; }
    void ClearLatched() override;

    // A window event that arrived while a dialog ran its own loop; it is
    // reported at the next pump.
    void QueueWindowEvent(const SDL_Event& event);
    // Reads the keyboard and mouse state afresh, after a dialog consumed
    // the events in between.
    void Resync();

private:
    void Handle(const SDL_Event& event, std::vector<WindowEvent>& events);
    void HandleWindow(const SDL_WindowEvent& event, std::vector<WindowEvent>& events);
    void Key(const SDL_KeyboardEvent& event);
    void SetPointer(int windowX, int windowY);
    void ReleaseAll();

    std::shared_ptr<SdlVideo> video_;
    SdlDisplay* display_;
    std::array<uint8_t, 256> held_{};     // physical keys holding each code
    std::array<bool, 256> latched_{};     // pressed since the engine last sampled
    std::array<uint8_t, 256> injectedHeld_{};  // keys the engine holds down itself
    std::vector<std::pair<int, bool>> injected_;  // applied at the next pump
    int injectedWheel_ = 0;
    std::array<uint8_t, SDL_NUM_SCANCODES> codeOfScancode_{};  // code given at key down
    uint32_t buttonsHeld_ = 0;
    uint32_t buttonsLatched_ = 0;
    int x_ = 0;
    int y_ = 0;
    int wheel_ = 0;
    std::vector<WindowEvent> queued_;
};

}  // namespace vek
