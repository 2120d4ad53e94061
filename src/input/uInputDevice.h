// The engine's one input object: polled once per frame, it turns the input
// driver's keys, buttons, pointer and wheel into two snapshots (this poll and
// the one before) of 272 input codes with a hold start per code, and answers
// the edge, hold, repeat and click questions that system keys and scripts ask
// with a 32-bit key value (code, required modifiers, trigger kind).
//
// Index: key values, TInput (set-up, Poll, queries, pointer and cursor).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vek {

class IClock;
class IDisplay;
class IInput;

// ---- key values ------------------------------------------------------------
// bits 0-11 the input code, 12 Ctrl, 13 Alt, 14 Shift (held exactly),
// bits 16-19 the trigger kind.
inline constexpr uint32_t kKeyCodeMask = 0x0FFF;
inline constexpr uint32_t kKeyCtrl = 0x1000;
inline constexpr uint32_t kKeyAlt = 0x2000;
inline constexpr uint32_t kKeyShift = 0x4000;
inline constexpr uint32_t kKeyModifierMask = kKeyCtrl | kKeyAlt | kKeyShift;
inline constexpr uint32_t kKeyKindMask = 0xF0000;

// Trigger kinds (plain constants, so that a key code or button combines
// with them without casts).
inline constexpr uint32_t kKindPressed = 0x00000;          // went down this poll
inline constexpr uint32_t kKindClick = 0x10000;            // went up this poll (buttons: within the tolerance)
inline constexpr uint32_t kKindPressedOrRepeat = 0x20000;  // pressed, or held for the repeat delay
inline constexpr uint32_t kKindHeld = 0x30000;             // down for at least the repeat delay
inline constexpr uint32_t kKindDown = 0x40000;             // down now

// Input codes beyond the virtual keys.
inline constexpr int kInputCodeCount = 272;
inline constexpr int kCodeWheelUp = 240;
inline constexpr int kCodeWheelDown = 241;

// Modifier flags of the last poll.
inline constexpr uint32_t kModShift = 1, kModAlt = 2, kModCtrl = 4, kModLeft = 8, kModRight = 16, kModMiddle = 32;

class TInput {
public:
    // The drivers and the clock must outlive the object. `clientWidth` and
    // `clientHeight` are the size of the input surface in the driver's
    // pointer coordinates.
    TInput(IInput* devices, IDisplay* display, IClock* clock, int clientWidth, int clientHeight);

    // Forgets every state, centres the pointer and ignores buttons and keys
    // for the next 250 ms (a click that activated the window must not act).
    void ResetInput();
    // Once per frame that samples input.
    void Poll();

    // game = round-half-even(window / scale + offset).
    void SetMapping(double offsetX, double offsetY, double scale);
    // Keeps the pointer inside [left, right) x [top, bottom) of the window
    // when right != left and bottom != top.
    void SetClipRect(int left, int top, int right, int bottom);

    // ---- queries: modifiers must match exactly except for the modifier
    // keys themselves ----
    bool Test(uint32_t keyValue) const;
    bool Pressed(uint32_t keyValue) const;
    bool Released(uint32_t keyValue) const;
    bool Down(uint32_t keyValue) const;
    bool Held(uint32_t keyValue) const;
    bool PressedOrRepeat(uint32_t keyValue) const;
    bool Clicked(uint32_t keyValue) const;
    // Every code but 16, 17, 18 for which the kind holds, as decimal texts
    // of code | modifiers held | kind; with none, the plain codes of the
    // modifier keys down (16, 18, 17).
    std::vector<std::string> ListKeys(uint32_t kind) const;

    // Feeds a key value to the engine's own input queue: the modifiers it
    // names are pressed first and let go last; the wheel codes turn the
    // wheel; kind 0 only presses, kind 0x10000 only releases, the others
    // press and release. Nothing reaches other programs.
    void InjectKey(uint32_t keyValue);
    // Moves the pointer to a game point (clamped to the clip rectangle).
    void MoveCursor(int x, int y);
    void SetCursorVisible(bool on);
    void SetAutoHide(int32_t ms);

    // ---- state ----
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }
    int32_t LastWheelDelta() const { return lastWheel_; }
    int32_t ClickCount() const { return clickCount_; }
    uint32_t ModifierFlags() const { return modifiers_; }
    int64_t Now() const { return now_; }
    int32_t SuppressionTime() const { return suppression_; }
    bool CursorShown() const { return cursorShown_; }
    // This poll's state of a code (0 for codes outside 0..271).
    uint8_t State(int code) const {
        return code >= 0 && code < kInputCodeCount ? current_[static_cast<size_t>(code)] : 0;
    }

    bool inputDisabled = false;
    bool pointerFrozen = false;
    int32_t clickTolerance = 16;
    int32_t repeatDelay = 500;
    bool pointerEnabled = true;
    bool keyboardEnabled = true;

private:
    bool ModifiersMatch(uint32_t keyValue) const;
    void UpdatePointer();
    void UpdateCursor();
    int MapX(int windowX) const;
    int MapY(int windowY) const;

    IInput* devices_;
    IDisplay* display_;
    IClock* clock_;
    int clientWidth_;
    int clientHeight_;

    int mouseX_ = 0, mouseY_ = 0;
    int32_t pendingWheel_ = 0;
    int32_t lastWheel_ = 0;
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
    std::array<uint8_t, kInputCodeCount> current_{};
    std::array<uint8_t, kInputCodeCount> previous_{};
    std::array<int64_t, kInputCodeCount> holdStart_{};
    uint32_t modifiers_ = 0;
    // The platform clock is 64-bit: a 31-bit count would wrap after 24.8
    // days and make every hold look endless or never begun.
    int64_t lastPoll_ = 0;
    int64_t now_ = 0;
    double offsetX_ = 0, offsetY_ = 0, scale_ = 1.0;
    int32_t suppression_ = 250;
    bool wasActive_ = false;
    int32_t autoHide_ = 10000;
    int64_t idle_ = 0;
    bool cursorVisible_ = true;
    bool cursorShown_ = true;
    int clickX_ = 0, clickY_ = 0;
    int32_t clickCount_ = 0;
};

}  // namespace vek
