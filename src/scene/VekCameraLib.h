// The script-controlled camera of a thread: an offset, a scale per axis (in
// thousandths) and a rotation (in thousandths of a turn) that move towards
// targets over a time, eased by a small set of integer curves. Each step its
// current values become the scene's camera, applied to every object below
// priority 1000.
#pragma once

#include <cstdint>
#include <functional>

#include "base/ByteStream.h"

namespace vek {

class TCamera {
public:
    static constexpr size_t kRecordSize = 161;

    TCamera();

    void Reset();
    // Starts a move reaching (x, y, scale, rotation) after `time` ms (0: at
    // once). Scales are factors (1 = 100 %), rotation in turns.
    void SetTarget(int32_t time, double x, double y, double scaleX, double scaleY, double rotation);
    void SetEaseType(uint8_t type) { EaseType = type; }
    void Step(int32_t ms);
    void SaveState(ByteWriter& out) const;
    // False (and nothing changed) when the record is cut short.
    bool LoadState(ByteReader& in);

    int32_t X = 0, Y = 0;
    int32_t StartX = 0, StartY = 0;
    int32_t TargetX = 0, TargetY = 0;
    int32_t Elapsed = 0, Duration = 0;
    uint8_t EaseType = 1;
    int32_t ScaleX = 1000, ScaleY = 1000;
    int32_t StartScaleX = 1000, StartScaleY = 1000;
    int32_t TargetScaleX = 1000, TargetScaleY = 1000;
    int32_t Rotation = 0, StartRotation = 0, TargetRotation = 0;

    // The engine's shared random table (32-bit entries), read one entry per
    // shaken value; set by the owning thread. None: the camera does not shake.
    std::function<uint32_t()> NextRandom;

private:
    int32_t Ease(int32_t start, int32_t target, uint8_t type, int32_t k);
};

}  // namespace vek
