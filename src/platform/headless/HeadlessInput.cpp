// Scripted headless input (see HeadlessInput.h).
#include "platform/headless/HeadlessInput.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace vek {

// Events are split by trigger and stable-sorted on `at`, so events due at the same frame or time
// keep their script order.
HeadlessInput::HeadlessInput(const InputScript& script, HeadlessClock* clock, HeadlessDisplay* display)
    : clock_(clock), display_(display) {
    for (const ScriptedEvent& ev : script.events)
        (ev.trigger == ScriptedEvent::Trigger::Frame ? byFrame_ : byTime_).push_back(ev);
    auto byAt = [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; };
    std::stable_sort(byFrame_.begin(), byFrame_.end(), byAt);
    std::stable_sort(byTime_.begin(), byTime_.end(), byAt);
}

void HeadlessInput::PumpEvents(std::vector<WindowEvent>& events) {
    // The frame count rises before the script is read, so frame-triggered events due at or before
    // the new count apply on this pump.
    ++frame_;
    // Keys of last pump's presses and buttons of its clicks are let go first, so each was down for
    // one whole pump.
    for (int key : releaseKeys_) keys_[static_cast<size_t>(key)] = false;
    releaseKeys_.clear();
    buttons_ &= ~releaseButtons_;
    releaseButtons_ = 0;
    display_->TakeEvents(events);
    // Injected mouse-button codes change the button bits; all other codes are keys.
    for (const auto& [key, down] : injected_) {
        if (key == kMouseLeft || key == kMouseRight || key == kMouseMiddle) SetButtons(static_cast<uint32_t>(key), down);
        else SetKey(key, down);
    }
    injected_.clear();
    wheel_ += std::exchange(injectedWheel_, 0);

    const int64_t elapsed = clock_->ElapsedMs();
    for (;;) {
        const bool frameDue = nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].at <= frame_;
        const bool timeDue = nextTime_ < byTime_.size() && byTime_[nextTime_].at <= elapsed;
        if (!frameDue && !timeDue) break;
        // When a frame event and a time event are both due, the one from the earlier script line
        // goes first.
        const bool takeFrame = frameDue && (!timeDue || byFrame_[nextFrame_].line < byTime_[nextTime_].line);
        Apply(takeFrame ? byFrame_[nextFrame_++] : byTime_[nextTime_++], events);
    }
}

void HeadlessInput::Apply(const ScriptedEvent& ev, std::vector<WindowEvent>& events) {
    using K = ScriptedEvent::Kind;
    // Key codes are cut to their low byte, while the button bits keep the whole value.
    const size_t key = static_cast<size_t>(ev.a) & 0xFF;
    const uint32_t button = static_cast<uint32_t>(ev.a);
    switch (ev.kind) {
        case K::KeyDown:
            SetModifiers(ev.modifiers, true);
            SetKey(static_cast<int>(key), true);
            break;
        case K::KeyUp:
            // A key is let go before its modifiers, the reverse of KeyDown's order.
            SetKey(static_cast<int>(key), false);
            SetModifiers(ev.modifiers, false);
            break;
        case K::KeyPress:
            SetModifiers(ev.modifiers, true, true);
            SetKey(static_cast<int>(key), true);
            releaseKeys_.push_back(static_cast<int>(key));
            break;
        case K::Pointer:
            x_ = ev.a;
            y_ = ev.b;
            break;
        case K::ButtonDown:
            SetModifiers(ev.modifiers, true);
            SetButtons(button, true);
            break;
        case K::ButtonUp:
            SetButtons(button, false);
            SetModifiers(ev.modifiers, false);
            break;
        case K::Click:
            SetModifiers(ev.modifiers, true, true);
            SetButtons(button, true);
            releaseButtons_ |= button;
            break;
        case K::Wheel: wheel_ += ev.a; break;
        case K::Close: events.push_back(WindowEvent::CloseRequested); break;
        case K::FocusLost:
            // Focus events are raised only on a real change of state.
            if (display_->IsActive()) events.push_back(WindowEvent::FocusLost);
            display_->SetActiveState(false);
            break;
        case K::FocusGained:
            if (!display_->IsActive()) events.push_back(WindowEvent::FocusGained);
            display_->SetActiveState(true);
            break;
        case K::Minimize: display_->SetMinimizedState(true, &events); break;
        case K::Restore: display_->SetMinimizedState(false, &events); break;
    }
}

void HeadlessInput::SetKey(int key, bool down) {
    // Codes outside 1..255 are ignored. A latched key stays latched after it is let go, until
    // ClearLatched.
    if (key <= 0 || key > 255) return;
    keys_[static_cast<size_t>(key)] = down;
    if (down) latched_[static_cast<size_t>(key)] = true;
}

void HeadlessInput::SetButtons(uint32_t bits, bool down) {
    if (down) {
        buttons_ |= bits;
        buttonsLatched_ |= bits;
    } else {
        buttons_ &= ~bits;
    }
}

// Modifiers held with a key or button; `releaseNext` lets them go at the
// next pump, with the key of a press or the button of a click.
void HeadlessInput::SetModifiers(uint8_t modifiers, bool down, bool releaseNext) {
    static constexpr std::pair<uint8_t, int> kKeys[] = {
        {kScriptCtrl, kVkControl}, {kScriptAlt, kVkMenu}, {kScriptShift, kVkShift}};
    for (const auto& [bit, key] : kKeys) {
        if (!(modifiers & bit)) continue;
        SetKey(key, down);
        if (releaseNext) releaseKeys_.push_back(key);
    }
}

void HeadlessInput::InjectKey(int virtualKey, bool down) {
    if (virtualKey > 0 && virtualKey <= 255) injected_.emplace_back(virtualKey, down);
}

void HeadlessInput::ClearLatched() {
    // Both the latched keys and the latched buttons are cleared.
    latched_.fill(false);
    buttonsLatched_ = 0;
}

bool HeadlessInput::KeyDown(int virtualKey) const {
    if (virtualKey < 0 || virtualKey > 255) return false;
    // A key counts as down while held or latched, so a press shorter than a frame still reads as
    // down.
    auto down = [&](int k) { return keys_[static_cast<size_t>(k)] || latched_[static_cast<size_t>(k)]; };
    return FoldedKeyDown(virtualKey, down);
}

// Returns the sum of the wheel steps since the last take, then starts again from zero.
int HeadlessInput::TakeWheel() {
    const int steps = wheel_;
    wheel_ = 0;
    return steps;
}

void HeadlessInput::WarpPointer(int x, int y) {
    x_ = x;
    y_ = y;
}

// Stays false until the releases of the last press or click have been done, so one more pump is
// needed after the last event.
bool HeadlessInput::Finished() const {
    return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size() && releaseKeys_.empty() &&
           releaseButtons_ == 0;
}

}  // namespace vek
