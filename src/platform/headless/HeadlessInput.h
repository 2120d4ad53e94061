// Scripted input for the headless driver.
//
// Each PumpEvents is one frame: it first lets go of the keys and buttons that
// a "press" or "click" held for one frame, then applies the keys the engine
// injected and every scripted event that is due by frame number or by game
// time, in file order. A key or button pressed reads as down until the
// engine samples the states (ClearLatched), even when it was let go before.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/InputScript.h"

namespace vek {

class HeadlessInput final : public IInput {
public:
    // The clock and the display must outlive the input.
    HeadlessInput(const InputScript& script, HeadlessClock* clock, HeadlessDisplay* display);

    void PumpEvents(std::vector<WindowEvent>& events) override;
    bool KeyDown(int virtualKey) const override;
    int PointerX() const override { return x_; }
    int PointerY() const override { return y_; }
    uint32_t Buttons() const override { return buttons_ | buttonsLatched_; }
    int TakeWheel() override;
    bool HasFocus() const override { return display_->IsActive(); }
    void WarpPointer(int x, int y) override;
    void InjectKey(int virtualKey, bool down) override;
    void InjectWheel(int steps) override { injectedWheel_ += steps; }
    void ClearLatched() override;

    // Pumps so far: the number of the frame being run.
    int64_t Frame() const { return frame_; }
    // True when every scripted event has happened.
    bool Finished() const;

private:
    void Apply(const ScriptedEvent& ev, std::vector<WindowEvent>& events);
    void SetKey(int key, bool down);
    void SetButtons(uint32_t bits, bool down);
    void SetModifiers(uint8_t modifiers, bool down, bool releaseNext = false);

    HeadlessClock* clock_;
    HeadlessDisplay* display_;
    // Two queues, each in trigger order (stable, so file order within a
    // trigger); a pump merges their due heads back into file order.
    std::vector<ScriptedEvent> byFrame_;
    std::vector<ScriptedEvent> byTime_;
    size_t nextFrame_ = 0;
    size_t nextTime_ = 0;
    int64_t frame_ = 0;
    std::array<bool, 256> keys_{};
    std::array<bool, 256> latched_{};  // pressed since the engine last sampled
    uint32_t buttonsLatched_ = 0;
    std::vector<std::pair<int, bool>> injected_;  // applied at the next pump
    int injectedWheel_ = 0;
    std::vector<int> releaseKeys_;  // let go at the next pump
    uint32_t releaseButtons_ = 0;
    int x_ = 0;
    int y_ = 0;
    uint32_t buttons_ = 0;
    int wheel_ = 0;
};

}  // namespace vek
