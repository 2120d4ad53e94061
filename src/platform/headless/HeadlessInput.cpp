// Scripted headless input (see HeadlessInput.h).
#include "platform/headless/HeadlessInput.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

namespace vek {

HeadlessInput::HeadlessInput(const InputScript& script, HeadlessClock* clock, HeadlessDisplay* display)
    : clock_(clock), display_(display) {
    for (const ScriptedEvent& ev : script.events)
        (ev.trigger == ScriptedEvent::Trigger::Frame ? byFrame_ : byTime_).push_back(ev);
    auto byAt = [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; };
    std::stable_sort(byFrame_.begin(), byFrame_.end(), byAt);
    std::stable_sort(byTime_.begin(), byTime_.end(), byAt);
}

void HeadlessInput::PumpEvents(std::vector<WindowEvent>& events) {
    ++frame_;
    for (int key : releaseKeys_) keys_[static_cast<size_t>(key)] = false;
    releaseKeys_.clear();
    buttons_ &= ~releaseButtons_;
    releaseButtons_ = 0;
    display_->TakeEvents(events);

    const int64_t elapsed = clock_->ElapsedMs();
    for (;;) {
        const bool frameDue = nextFrame_ < byFrame_.size() && byFrame_[nextFrame_].at <= frame_;
        const bool timeDue = nextTime_ < byTime_.size() && byTime_[nextTime_].at <= elapsed;
        if (!frameDue && !timeDue) break;
        const bool takeFrame = frameDue && (!timeDue || byFrame_[nextFrame_].line < byTime_[nextTime_].line);
        Apply(takeFrame ? byFrame_[nextFrame_++] : byTime_[nextTime_++], events);
    }
}

void HeadlessInput::Apply(const ScriptedEvent& ev, std::vector<WindowEvent>& events) {
    using K = ScriptedEvent::Kind;
    const size_t key = static_cast<size_t>(ev.a) & 0xFF;
    const uint32_t button = static_cast<uint32_t>(ev.a);
    switch (ev.kind) {
        case K::KeyDown: keys_[key] = true; break;
        case K::KeyUp: keys_[key] = false; break;
        case K::KeyPress:
            keys_[key] = true;
            releaseKeys_.push_back(static_cast<int>(key));
            break;
        case K::Pointer:
            x_ = ev.a;
            y_ = ev.b;
            break;
        case K::ButtonDown: buttons_ |= button; break;
        case K::ButtonUp: buttons_ &= ~button; break;
        case K::Click:
            buttons_ |= button;
            releaseButtons_ |= button;
            break;
        case K::Wheel: wheel_ += ev.a; break;
        case K::Close: events.push_back(WindowEvent::CloseRequested); break;
        case K::FocusLost:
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

bool HeadlessInput::KeyDown(int virtualKey) const {
    if (virtualKey < 0 || virtualKey > 255) return false;
    auto down = [&](int k) { return keys_[static_cast<size_t>(k)]; };
    return FoldedKeyDown(virtualKey, down);
}

int HeadlessInput::TakeWheel() {
    const int steps = wheel_;
    wheel_ = 0;
    return steps;
}

void HeadlessInput::WarpPointer(int x, int y) {
    x_ = x;
    y_ = y;
}

bool HeadlessInput::Finished() const {
    return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size() && releaseKeys_.empty() &&
           releaseButtons_ == 0;
}

}  // namespace vek
