// The input object (see uInputDevice.h).
#include "input/uInputDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace vek {
namespace {

// After a reset, keys, buttons and the wheel are ignored for this many milliseconds of clock time
// while the pointer still moves. One wheel step counts 120 units.
constexpr int32_t kSuppressionMs = 250;
constexpr int32_t kWheelNotch = 120;

// The window-to-game mapping rounds to nearest with halves to even (the
// default rounding mode of the floating-point unit).
int RoundHalfEven(double v) {
    // nearbyint follows the current rounding mode: 2.5 gives 2 and 3.5 gives 4. Out-of-range
    // results saturate, and NaN fails both tests, giving INT32_MIN.
    const double r = std::nearbyint(v);
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (!(r < 2147483647.0)) return INT32_MAX;
    return static_cast<int>(r);
}

bool IsModifierCode(uint32_t code) {
    return code == kVkShift || code == kVkControl || code == kVkMenu || (code >= kVkLShift && code <= kVkRMenu);
}

// These codes are read from the Buttons() mask instead of the key state.
bool IsButtonCode(uint32_t code) { return code == kMouseLeft || code == kMouseRight || code == kMouseMiddle; }

// Codes the keyboard state gives: 0..19 and 27..183 (20..26 are Caps Lock
// and the input-method keys, which toggle rather than press).
bool IsPolledKey(int code) { return code <= 19 || (code >= 27 && code <= 183); }

}  // namespace

// The client size is kept at 1 or more, so the clamps of UpdatePointer always have a range of at
// least 0..0.
TInput::TInput(IInput* devices, IDisplay* display, IClock* clock, int clientWidth, int clientHeight)
    : devices_(devices),
      display_(display),
      clock_(clock),
      clientWidth_(std::max(clientWidth, 1)),
      clientHeight_(std::max(clientHeight, 1)) {
    // Recording the current activity keeps the first Poll from running a second reset.
    wasActive_ = display_ && display_->IsActive();
    ResetInput();
}

void TInput::ResetInput() {
    now_ = lastPoll_ = clock_ ? clock_->NowMs() : 0;
    // The pointer starts at the client centre: 640x480 gives (320, 240).
    mouseX_ = clientWidth_ / 2;
    mouseY_ = clientHeight_ / 2;
    clickCount_ = 0;
    clickX_ = mouseX_;
    clickY_ = mouseY_;
    modifiers_ = 0;
    current_.fill(0);
    previous_.fill(0);
    // holdStart_ at now, so no code looks held from an earlier time.
    holdStart_.fill(now_);
    suppression_ = kSuppressionMs;
}

void TInput::SetMapping(double offsetX, double offsetY, double scale) {
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    // A zero, negative or non-finite scale falls back to 1, so MapX never divides by zero.
    scale_ = scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

void TInput::SetClipRect(int left, int top, int right, int bottom) {
    clipLeft_ = left;
    clipTop_ = top;
    clipRight_ = right;
    clipBottom_ = bottom;
}

// game = window / scale + offset; with scale 2 and offset 0, window x 5 gives 2.5, which rounds to
// 2.
int TInput::MapX(int windowX) const { return RoundHalfEven(windowX / scale_ + offsetX_); }
int TInput::MapY(int windowY) const { return RoundHalfEven(windowY / scale_ + offsetY_); }

// ---- the poll --------------------------------------------------------------

void TInput::Poll() {
    const bool active = display_ ? display_->IsActive() : true;
    // Regaining focus clears every state and restarts suppression, so keys pressed while away
    // never show as presses.
    if (active && !wasActive_) ResetInput();
    wasActive_ = active;

    now_ = clock_ ? clock_->NowMs() : now_;
    // The window's wheel: turns count while the window is active and input
    // is enabled, and wait for the first poll past the suppression.
    const int steps = devices_ ? devices_->TakeWheel() : 0;
    // Steps taken while inactive or disabled are dropped. The sum is clamped to half the int32
    // range, so repeated adds cannot overflow.
    if (steps != 0 && active && !inputDisabled) {
        const int64_t sum = int64_t{pendingWheel_} + int64_t{steps} * kWheelNotch;
        pendingWheel_ = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN / 2, INT32_MAX / 2));
    }

    // previous_ keeps the last poll for edge tests; current_ is cleared, so any code not sampled
    // now reads as up.
    previous_ = current_;
    current_.fill(0);
    // A clock that steps backward counts as no time passing.
    const int64_t since = std::max<int64_t>(now_ - lastPoll_, 0);
    // idle_ is capped at autoHide_ (0 when auto-hide is off), so it never grows unbounded.
    idle_ = std::min<int64_t>(idle_ + since, std::max(autoHide_, 0));
    UpdateCursor();
    if (since > 0) suppression_ = static_cast<int32_t>(std::max<int64_t>(suppression_ - since, 0));

    // During suppression only the pointer moves; a pending wheel waits for the first poll
    // afterwards.
    if (suppression_ == 0) {
        if (pointerEnabled) {
            // The wheel shows as one poll of up or down by its sign, however many notches there
            // were; lastWheel_ keeps the amount. Only an enabled pointer consumes the pending
            // wheel.
            UpdatePointer();
            if (pendingWheel_ > 0) current_[kCodeWheelUp] = 1;
            if (pendingWheel_ < 0) current_[kCodeWheelDown] = 1;
            lastWheel_ = pendingWheel_;
            pendingWheel_ = 0;
        }
        if (devices_ && keyboardEnabled && active && !inputDisabled) {
            const uint32_t buttons = devices_->Buttons();
            for (int code = 0; code < 184; ++code) {
                if (!IsPolledKey(code)) continue;
                // A mouse button's code is used as its own bit in the Buttons() mask.
                const bool down = IsButtonCode(static_cast<uint32_t>(code))
                                      ? (buttons & static_cast<uint32_t>(code)) != 0
                                      : devices_->KeyDown(code);
                current_[static_cast<size_t>(code)] = down ? 1 : 0;
            }
        }
        // Any code not down in both polls moves its hold start to now, so a held code keeps the
        // time of its press.
        for (int code = 0; code < kInputCodeCount; ++code)
            if (!(previous_[static_cast<size_t>(code)] && current_[static_cast<size_t>(code)]))
                holdStart_[static_cast<size_t>(code)] = now_;
        // Modifier bits come straight from the device's generic Shift, Ctrl and Alt keys, even
        // when keyboardEnabled is off.
        modifiers_ = 0;
        if (devices_) {
            if (devices_->KeyDown(kVkShift)) modifiers_ |= kModShift;
            if (devices_->KeyDown(kVkControl)) modifiers_ |= kModCtrl;
            if (devices_->KeyDown(kVkMenu)) modifiers_ |= kModAlt;
        }
        if (current_[kMouseLeft]) modifiers_ |= kModLeft;
        if (current_[kMouseRight]) modifiers_ |= kModRight;
        if (current_[kMouseMiddle]) modifiers_ |= kModMiddle;
        // Every press remembers where it happened, so that the click test
        // of a modified button compares with its own press; only presses
        // without a modifier key count as clicks of the player.
        for (uint32_t b : {uint32_t{kMouseLeft}, uint32_t{kMouseRight}, uint32_t{kMouseMiddle}}) {
            // Only new presses count: down now and up in the previous poll.
            if (!current_[b] || previous_[b]) continue;
            clickX_ = mouseX_;
            clickY_ = mouseY_;
            if ((modifiers_ & (kModShift | kModAlt | kModCtrl)) == 0) ++clickCount_;
        }
    } else {
        UpdatePointer();
    }
    lastPoll_ = now_;
    if (devices_) devices_->ClearLatched();
}

void TInput::UpdatePointer() {
    // The pointer stays still when frozen, without devices, or while the window is inactive.
    if (pointerFrozen || !devices_ || !(display_ ? display_->IsActive() : true)) return;
    int x = std::clamp(devices_->PointerX(), 0, clientWidth_ - 1);
    int y = std::clamp(devices_->PointerY(), 0, clientHeight_ - 1);
    // A clip rectangle with zero width or height means no clip. Right and bottom are exclusive:
    // clip 100..200 keeps x in 100..199. The max keeps the bounds ordered for a reversed
    // rectangle.
    if (clipRight_ != clipLeft_ && clipBottom_ != clipTop_) {
        x = std::clamp(x, clipLeft_, std::max(clipLeft_, clipRight_ - 1));
        y = std::clamp(y, clipTop_, std::max(clipTop_, clipBottom_ - 1));
    }
    const int gx = MapX(x);
    const int gy = MapY(y);
    // Movement restarts the idle time, so an auto-hidden cursor shows again.
    if (gx != mouseX_ || gy != mouseY_) {
        idle_ = 0;
        mouseX_ = gx;
        mouseY_ = gy;
        UpdateCursor();
    }
    mouseX_ = gx;
    mouseY_ = gy;
}

void TInput::UpdateCursor() {
    const bool active = display_ ? display_->IsActive() : true;
    // The cursor is hidden only while the window is active; ShowCursor runs only when the shown
    // state changes.
    const bool hidden = active && (!cursorVisible_ || (autoHide_ > 0 && idle_ >= autoHide_));
    if (cursorShown_ == !hidden) return;
    cursorShown_ = !hidden;
    if (display_) display_->ShowCursor(cursorShown_);
}

// ---- queries ---------------------------------------------------------------

bool TInput::ModifiersMatch(uint32_t keyValue) const {
    // A modifier key itself matches under any modifiers. Any other key needs exactly the held set,
    // so plain S fails while Shift is down.
    if (IsModifierCode(keyValue & kKeyCodeMask)) return true;
    uint32_t held = 0;
    if (modifiers_ & kModCtrl) held |= kKeyCtrl;
    if (modifiers_ & kModAlt) held |= kKeyAlt;
    if (modifiers_ & kModShift) held |= kKeyShift;
    return (keyValue & kKeyModifierMask) == held;
}

bool TInput::Pressed(uint32_t keyValue) const {
    const uint32_t code = keyValue & kKeyCodeMask;
    return code < kInputCodeCount && ModifiersMatch(keyValue) && !previous_[code] && current_[code];
}

bool TInput::Released(uint32_t keyValue) const {
    const uint32_t code = keyValue & kKeyCodeMask;
    return code < kInputCodeCount && ModifiersMatch(keyValue) && previous_[code] && !current_[code];
}

bool TInput::Down(uint32_t keyValue) const {
    const uint32_t code = keyValue & kKeyCodeMask;
    return code < kInputCodeCount && ModifiersMatch(keyValue) && current_[code];
}

bool TInput::Held(uint32_t keyValue) const {
    const uint32_t code = keyValue & kKeyCodeMask;
    // Pressed at 1000 with repeatDelay 500, the key reads as held from 1500 onward on every poll,
    // not at intervals.
    return Down(keyValue) && now_ >= holdStart_[code] + int64_t{repeatDelay};
}

bool TInput::PressedOrRepeat(uint32_t keyValue) const { return Pressed(keyValue) || Held(keyValue); }

// A released key counts as clicked. A mouse button also needs the pointer strictly within
// clickTolerance of the last button press, on both axes.
bool TInput::Clicked(uint32_t keyValue) const {
    if (!Released(keyValue)) return false;
    if (!IsButtonCode(keyValue & kKeyCodeMask)) return true;
    return std::abs(int64_t{clickX_} - mouseX_) < clickTolerance &&
           std::abs(int64_t{clickY_} - mouseY_) < clickTolerance;
}

bool TInput::Test(uint32_t keyValue) const {
    // An unknown kind matches nothing.
    switch (keyValue & kKeyKindMask) {
        case kKindPressed: return Pressed(keyValue);
        case kKindClick: return Clicked(keyValue);
        case kKindPressedOrRepeat: return PressedOrRepeat(keyValue);
        case kKindHeld: return Held(keyValue);
        case kKindDown: return Down(keyValue);
        default: return false;
    }
}

std::vector<std::string> TInput::ListKeys(uint32_t kind) const {
    uint32_t held = 0;
    if (modifiers_ & kModShift) held |= kKeyShift;
    if (modifiers_ & kModAlt) held |= kKeyAlt;
    if (modifiers_ & kModCtrl) held |= kKeyCtrl;
    kind &= kKeyKindMask;
    std::vector<std::string> keys;
    for (uint32_t code = 0; code < kInputCodeCount; ++code) {
        // The generic modifier codes are skipped, since the held set is already part of each
        // value.
        if (code == kVkShift || code == kVkControl || code == kVkMenu) continue;
        const uint32_t value = code | held | kind;
        if (Test(value)) keys.push_back(std::to_string(value));
    }
    // When nothing else matched, the held modifiers are listed as their own codes, so a lone
    // Shift, Alt or Ctrl still shows.
    if (!keys.empty()) return keys;
    if (held & kKeyShift) keys.push_back(std::to_string(kVkShift));
    if (held & kKeyAlt) keys.push_back(std::to_string(kVkMenu));
    if (held & kKeyCtrl) keys.push_back(std::to_string(kVkControl));
    return keys;
}

// ---- injection, pointer and cursor ------------------------------------------

void TInput::InjectKey(uint32_t keyValue) {
    if (!devices_) return;
    const uint32_t code = keyValue & kKeyCodeMask;
    const uint32_t kind = keyValue & kKeyKindMask;
    static constexpr struct {
        uint32_t bit;
        int key;
    } kModifierKeys[] = {{kKeyCtrl, kVkControl}, {kKeyAlt, kVkMenu}, {kKeyShift, kVkShift}};
    // The modifiers are pressed before the key and released after it, all within this call.
    for (const auto& m : kModifierKeys)
        if (keyValue & m.bit) devices_->InjectKey(m.key, true);
    if (code == kCodeWheelUp) {
        devices_->InjectWheel(1);
    } else if (code == kCodeWheelDown) {
        devices_->InjectWheel(-1);
    } else if (code > 0 && code < 256) {
        if (kind != kKindClick) devices_->InjectKey(static_cast<int>(code), true);
        if (kind != kKindPressed) devices_->InjectKey(static_cast<int>(code), false);
    }
    // A modifier left down would change every later key of the player.
    for (const auto& m : kModifierKeys)
        if (keyValue & m.bit) devices_->InjectKey(m.key, false);
}

// Game x 2 with offset 0 and scale 2 warps the pointer to window x 4.
void TInput::MoveCursor(int x, int y) {
    // The inverse of the mapping of the poll: window = (game - offset) * scale.
    int wx = RoundHalfEven((x - offsetX_) * scale_);
    int wy = RoundHalfEven((y - offsetY_) * scale_);
    // Unlike the poll's clip, the warp stays one pixel inside the left and top edges as well.
    if (clipRight_ != clipLeft_ && clipBottom_ != clipTop_) {
        wx = std::clamp(wx, clipLeft_ + 1, std::max(clipLeft_ + 1, clipRight_ - 1));
        wy = std::clamp(wy, clipTop_ + 1, std::max(clipTop_ + 1, clipBottom_ - 1));
    }
    if (devices_) devices_->WarpPointer(wx, wy);
}

void TInput::SetCursorVisible(bool on) {
    // Showing the cursor restarts the idle time, so auto-hide does not hide it at once.
    if (on == cursorVisible_) return;
    cursorVisible_ = on;
    if (on) idle_ = 0;
    UpdateCursor();
}

void TInput::SetAutoHide(int32_t ms) {
    if (ms == autoHide_) return;
    autoHide_ = ms;
    // idle_ is trimmed to the new limit, matching the cap that Poll keeps. A limit of 0 or less
    // turns auto-hide off.
    if (idle_ > ms) idle_ = std::max(ms, 0);
    UpdateCursor();
}

}  // namespace vek
