// Buttons (see ButtonLib.h): clicking, the choice of motion from the pointer
// and the flags, the click pulse, and the saved record.
//
// The motion choice runs for every button in every frame, so labels are
// compared in place: the names looked for are plain ASCII, and for them an
// ASCII comparison without regard to case finds exactly what the engine's
// case folding would (a two-byte character never equals an ASCII letter),
// without building a folded copy of every label each time.
#include "text/ButtonLib.h"

#include <algorithm>

namespace vek {
namespace {

bool AsciiLower(char c, char lower) { return (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == lower; }

bool StartsWith(std::string_view label, std::string_view lowerPrefix) {
    if (label.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (!AsciiLower(label[i], lowerPrefix[i])) return false;
    return true;
}

bool Is(std::string_view label, std::string_view lower) {
    return label.size() == lower.size() && StartsWith(label, lower);
}

}  // namespace

TButtonLib::TButtonLib(IAnimationSound* sound, IStreamClock* streams) : TMessageLib(sound, streams) {
    // Captions appear at once: no typing, no waits, no page-full stop.
    SetInstant(true);
    SetPageFullCheck(false);
    SetFollowsSettings(false);
    SetDefaultSpeed(-1);
}

void TButtonLib::Reset() {
    TMessageLib::Reset();
    checked_ = locked_ = claimed_ = false;
    pulse_ = 0;
}

void TButtonLib::Update(uint32_t inputMask, int32_t step) {
    TMessageLib::Update(inputMask, step);
    if (pulse_ > 0) --pulse_;
}

// ---- motions -------------------------------------------------------------------

std::string_view TButtonLib::CurrentLabel() const {
    const auto& motions = animation_->MotionData().Motions;
    const int32_t current = animation_->CurrentMotion();
    if (current < 0 || current >= static_cast<int32_t>(motions.size())) return {};
    return motions[static_cast<size_t>(current)].Label;
}

int32_t TButtonLib::Motion(std::string_view lowerLabel) const {
    const auto& motions = animation_->MotionData().Motions;
    for (size_t i = 0; i < motions.size(); ++i)
        if (Is(motions[i].Label, lowerLabel)) return static_cast<int32_t>(i);
    return -1;
}

void TButtonLib::Play(std::initializer_list<std::string_view> lowerLabels) {
    for (std::string_view label : lowerLabels) {
        const int32_t n = Motion(label);
        if (n >= 0) {
            SetMotion(n, false);
            return;
        }
    }
}

void TButtonLib::Restart(std::string_view lowerLabel) {
    const int32_t n = Motion(lowerLabel);
    if (n >= 0) SetMotion(n, true);
}

void TButtonLib::MouseUpdate(uint32_t buttons) {
    lastButtons_ = buttons;
    const std::string_view m = CurrentLabel();  // stays valid: motions are not edited here
    const bool hit = HitTest(0xFFFFFF, PointerX, PointerY);
    const bool held = (buttons & kPointerHeld) != 0;
    if (locked_) {
        if (!StartsWith(m, "*onlock")) Restart("*onlock");
        if (hit && held) Play({"*onlockonmousedown", "*onlockonmouse", "*onlock"});
        else if (hit) Play({"*onlockonmouse", "*onlock"});
        else if (Is(m, "*onlockonmouse") || Is(m, "*onlockonmousedown")) Play({"*onlockoffmouse", "*onlock"});
        return;
    }
    if (checked_) {
        if (!StartsWith(m, "*oncheck")) Restart("*oncheck");
        if (hit && held) Play({"*oncheckonmousedown", "*oncheckonmouse", "*oncheck"});
        else if (hit) Play({"*oncheckonmouse", "*oncheck"});
        else if (Is(m, "*oncheckonmouse") || Is(m, "*oncheckonmousedown")) Play({"*oncheckoffmouse", "*oncheck"});
        return;
    }
    // Leaving a lock, a check or a click, then the image object's own
    // pointer motions (the same choice as TImageLib::MouseUpdate, with
    // the in-place label comparisons).
    if (StartsWith(m, "*onlock")) Play({"*offlock", "*offmouse"});
    if (StartsWith(m, "*oncheck")) Play({"*offcheck", "*offmouse"});
    if (Is(m, "*onclick")) Play({"*offmouse"});
    const std::string_view now = CurrentLabel();
    if (hit && held) Play({"*onmousedown", "*onmouse"});
    else if (hit) Play({"*onmouse"});
    else if (Is(now, "*onmouse") || Is(now, "*onmousedown")) Play({"*offmouse"});
}

void TButtonLib::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    MouseUpdate(lastButtons_);
}

void TButtonLib::SetLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    MouseUpdate(lastButtons_);
}

// ---- clicks --------------------------------------------------------------------

bool TButtonLib::Click(uint32_t inputMask, int32_t x, int32_t y) {
    PointerX = x;
    PointerY = y;
    if (!IsEnabled() || (inputMask & InputGroups) == 0 || locked_ || !HitTest(inputMask, x, y)) return false;
    Restart(checked_ ? "*oncheckclick" : "*onclick");
    pulse_ = kClickPulseFrames;
    claimed_ = false;
    // Last: the handler may free this button.
    if (onClick_) {
        TClickHandler handler = onClick_;
        handler(*this);
    }
    return true;
}

bool TButtonLib::PollClick() {
    if (pulse_ <= 0) return false;
    pulse_ = 1;
    return true;
}

bool TButtonLib::ClaimClick() {
    if (pulse_ <= 0 || claimed_) return false;
    claimed_ = true;
    return true;
}

// ---- saving --------------------------------------------------------------------

void TButtonLib::SaveState(ByteWriter& out) {
    TMessageLib::SaveState(out);
    out.U8(checked_ ? 1 : 0);
    out.U8(locked_ ? 1 : 0);
    out.I32(pulse_);
    out.Zeros(kButtonRecordSize - 6);
}

bool TButtonLib::LoadState(ByteReader& in) {
    if (!TMessageLib::LoadState(in)) return false;  // the window reset the button
    const std::span<const uint8_t> rec = in.View(kButtonRecordSize);
    if (in.Failed()) {
        Reset();
        return false;
    }
    ByteReader r(rec);
    checked_ = r.U8() != 0;
    locked_ = r.U8() != 0;
    // The engine never writes more than a fresh click's frames.
    pulse_ = std::clamp(r.I32(), 0, kClickPulseFrames);
    claimed_ = false;
    return true;
}

}  // namespace vek
