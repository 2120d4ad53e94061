// TButtonLib: the clickable widget. A button is a message window (so it can
// carry a caption typed with the window's tags) whose every visual state is
// a motion of its animation, chosen by label: hover and press ("*OnMouse",
// "*OnMouseDown", "*OffMouse"), the checked family ("*OnCheck..."), the
// locked family ("*OnLock...") and the momentary "*OnClick" /
// "*OnCheckClick". On top of the window it keeps a checked flag, a locked
// flag, a click pulse that scripts poll for a few frames, and an OnClick
// handler for the engine's own screens.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "text/MessageLib.h"

namespace vek {

// Bytes of the button's own part of a saved state, after the window's.
inline constexpr size_t kButtonRecordSize = 132;
// Frames for which an accepted click stays visible to scripts.
inline constexpr int32_t kClickPulseFrames = 4;
// The pointer-button flag that means "the left button is held".
inline constexpr uint32_t kPointerHeld = 8;

class TButtonLib : public TMessageLib {
public:
    // Called on every accepted click. The handler may free the button:
    // Click touches nothing of it afterwards.
    using TClickHandler = std::function<void(TButtonLib& sender)>;

    explicit TButtonLib(IAnimationSound* sound = nullptr, IStreamClock* streams = nullptr);

    void Reset() override;
    // The window's update, then one frame off the click pulse.
    void Update(uint32_t inputMask, int32_t step) override;
    // Chooses the motion among the locked, checked and normal families from
    // the stored pointer position; `buttons` holds kPointerHeld while the
    // left button is down.
    void MouseUpdate(uint32_t buttons) override;

    // A click at (x, y) with the caller's input groups: false, with no
    // effect but the stored pointer position, when the button is disabled,
    // masked out, locked or missed. Otherwise restarts the click motion,
    // starts the pulse, calls OnClick last and returns true.
    bool Click(uint32_t inputMask, int32_t x, int32_t y);

    // Each re-evaluates the motion at once, but only when the flag changes.
    void SetChecked(bool checked);
    void SetLocked(bool locked);
    bool Checked() const { return checked_; }
    bool Locked() const { return locked_; }

    int32_t ClickPulse() const { return pulse_; }
    // What "?bc" asks: true while the pulse runs, which is then cut to its
    // last frame so that a click is reported in one frame only.
    bool PollClick();
    // What the input object's "gbc" takes: true once per accepted click
    // while its pulse runs.
    bool ClaimClick();

    void SetOnClick(TClickHandler handler) { onClick_ = std::move(handler); }

    // The window's state, then the 132-byte button record.
    void SaveState(ByteWriter& out);
    // False (the button reset) when the data is damaged or short.
    bool LoadState(ByteReader& in);

private:
    // First motion whose label equals `lowerLabel` ignoring case, or -1.
    int32_t Motion(std::string_view lowerLabel) const;
    // Starts the first of the labels the animation has; one already playing
    // is not restarted.
    void Play(std::initializer_list<std::string_view> lowerLabels);
    void Restart(std::string_view lowerLabel);
    // The label of the current motion as stored ("" when it has none).
    std::string_view CurrentLabel() const;

    bool checked_ = false;
    bool locked_ = false;
    bool claimed_ = false;  // the pulse's click has been taken by "gbc"
    int32_t pulse_ = 0;
    uint32_t lastButtons_ = 0;  // of the last motion choice, for re-evaluation
    TClickHandler onClick_;
};

}  // namespace vek
