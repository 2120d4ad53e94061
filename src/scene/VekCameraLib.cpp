// The camera (see VekCameraLib.h). Values are eased in integer arithmetic;
// products are formed in 64 bits and results saturate, so huge offsets from
// a script cannot wrap around.
#include "scene/VekCameraLib.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vek {
namespace {

// Clamps a 64-bit intermediate to the int32 range; every Ease result goes through it.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Round half to even with saturation; NaN gives 0.
int32_t RoundEven(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::nearbyint(v));
}

// The curve of ease-in and ease-out: x^2.4 / 16384 for x in 0..1024,
// rounded half to even (0 at 0, 1024 at 1024).
int32_t Curve(int32_t x) { return RoundEven(std::pow(static_cast<double>(x), 2.4) / 16384.0); }

// Eight int32 fields, one byte and nine more int32 fields make 69 bytes; 92 zeros pad the record
// to kRecordSize, 161.
void PutRecord(ByteWriter& out, const TCamera& c) {
    out.I32(c.X);
    out.I32(c.Y);
    out.I32(c.StartX);
    out.I32(c.StartY);
    out.I32(c.TargetX);
    out.I32(c.TargetY);
    out.I32(c.Elapsed);
    out.I32(c.Duration);
    out.U8(c.EaseType);
    out.I32(c.ScaleX);
    out.I32(c.ScaleY);
    out.I32(c.StartScaleX);
    out.I32(c.StartScaleY);
    out.I32(c.TargetScaleX);
    out.I32(c.TargetScaleY);
    out.I32(c.Rotation);
    out.I32(c.StartRotation);
    out.I32(c.TargetRotation);
    out.Zeros(92);
}

}  // namespace

TCamera::TCamera() { Reset(); }

// Zeroing the scales does no harm, because SetTarget(0, ...) below sets them to 1000 at once and
// leaves no move pending.
void TCamera::Reset() {
    X = Y = StartX = StartY = TargetX = TargetY = Elapsed = Duration = 0;
    ScaleX = ScaleY = StartScaleX = StartScaleY = TargetScaleX = TargetScaleY = 0;
    Rotation = StartRotation = TargetRotation = 0;
    EaseType = 1;
    SetTarget(0, 0, 0, 1, 1, 0);
}

// Factors become thousandths (1.5 gives 1500), clamped to at least 1. With time 0 the current
// values jump to the target and the start values are taken after that jump, so Step stays on the
// target. A negative time gives a zero-length move that the next Step completes.
void TCamera::SetTarget(int32_t time, double x, double y, double scaleX, double scaleY, double rotation) {
    int32_t sx = RoundEven(scaleX * 1000), sy = RoundEven(scaleY * 1000);
    if (sx <= 0) sx = 1;
    if (sy <= 0) sy = 1;
    const int32_t r = RoundEven(rotation * 1000);
    const int32_t tx = RoundEven(x), ty = RoundEven(y);
    if (time == 0) {
        X = tx;
        Y = ty;
        ScaleX = sx;
        ScaleY = sy;
        Rotation = r;
    }
    StartX = X;
    StartY = Y;
    StartScaleX = ScaleX;
    StartScaleY = ScaleY;
    StartRotation = Rotation;
    TargetX = tx;
    TargetY = ty;
    TargetScaleX = sx;
    TargetScaleY = sy;
    TargetRotation = r;
    Elapsed = 0;
    Duration = std::max(time, 0);
}

// k is progress in 1024ths. The default is linear: start 0, target 1000 and k 512 give 500. Type 0
// holds the start until k reaches 1024. Curve(512) is 194, so at half time type 4 has covered
// 194/1024 of the way and type 3 has covered 830/1024.
int32_t TCamera::Ease(int32_t start, int32_t target, uint8_t type, int32_t k) {
    const int64_t d = 1024 - k;
    const int64_t s = start, t = target;
    switch (type) {
        case 0: return k < 1024 ? start : target;
        case 3: {
            const int64_t g = Curve(static_cast<int32_t>(d));
            return Saturate((s * g + t * (1024 - g)) / 1024);
        }
        case 4: {
            const int64_t g = Curve(k);
            return Saturate((s * (1024 - g) + t * g) / 1024);
        }
        case 6: {
            const int64_t g = Curve(static_cast<int32_t>(d));
            const int64_t base = (s * g + t * (1024 - g)) / 1024;
            // The shake lies in -20..19 and is scaled by the remaining 1024ths, so it halves at k
            // 512 and is 0 at the end.
            const int64_t shake = NextRandom ? static_cast<int64_t>(NextRandom() % 40) - 20 : 0;
            return Saturate(base + shake * d / 1024);
        }
        default: return Saturate((s * d + t * k) / 1024);
    }
}

void TCamera::Step(int32_t ms) {
    // Elapsed never passes Duration, and a negative ms counts as 0. With Duration 300 and Elapsed
    // 150, k is 512; a Duration of 0 gives k 1024, the target.
    Elapsed = static_cast<int32_t>(std::min<int64_t>(int64_t{Elapsed} + std::max(ms, 0), Duration));
    const int32_t k = Duration > 0 ? static_cast<int32_t>(int64_t{Elapsed} * 1024 / Duration) : 1024;
    X = Ease(StartX, TargetX, EaseType, k);
    Y = Ease(StartY, TargetY, EaseType, k);
    // Only the offset shakes; scale and rotation ease type 6 linearly.
    const uint8_t other = EaseType == 6 ? 1 : EaseType;
    ScaleX = Ease(StartScaleX, TargetScaleX, other, k);
    ScaleY = Ease(StartScaleY, TargetScaleY, other, k);
    Rotation = Ease(StartRotation, TargetRotation, other, k);
}

void TCamera::SaveState(ByteWriter& out) const { PutRecord(out, *this); }

bool TCamera::LoadState(ByteReader& in) {
    // A short record returns before any field is set, moving the reader past its end.
    if (in.Remaining() < kRecordSize) {
        in.Skip(in.Remaining() + 1);
        return false;
    }
    X = in.I32();
    Y = in.I32();
    StartX = in.I32();
    StartY = in.I32();
    TargetX = in.I32();
    TargetY = in.I32();
    Elapsed = in.I32();
    Duration = in.I32();
    EaseType = in.U8();
    int32_t* scales[6] = {&ScaleX, &ScaleY, &StartScaleX, &StartScaleY, &TargetScaleX, &TargetScaleY};
    for (int32_t* s : scales) {
        *s = in.I32();
        // Written before the scales existed.
        if (*s == 0) *s = 1000;
    }
    Rotation = in.I32();
    StartRotation = in.I32();
    TargetRotation = in.I32();
    in.Skip(92);
    // A record from elsewhere may hold a negative length or more done than
    // the move's length; keep the move's arithmetic inside its range.
    Duration = std::max(Duration, 0);
    Elapsed = std::clamp(Elapsed, 0, Duration);
    return in.Ok();
}

}  // namespace vek
