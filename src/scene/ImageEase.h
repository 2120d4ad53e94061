// The one easing function behind every move and fade of an image object:
// a start value reaches its target over a progress of 0..1024 along one of
// seven curves shaped by a strength in hundredths.
#pragma once

#include <cstdint>

namespace vek {

class TRandomTable;

// Progress below 0 gives `start`, 1024 and above gives `target`. Types:
// 0 (and above 6) jump, 1 stepped linear, 2 spline blend, 3 ease-out,
// 4 ease-in, 5 Hermite, 6 shaking ease-out, drawing from `shake`, the
// engine's random table (none: plain ease-out, for depth and scale). The
// curves run in single precision; the value is rounded to the nearest
// integer, ties to even.
int32_t Ease(int32_t start, int32_t target, int32_t progress, int32_t strength, uint8_t type, TRandomTable* shake);

// 1024 - remaining * 1024 / duration, truncating, in 64 bits so that long
// times cannot overflow; 1024 when the duration is not positive.
int32_t EaseProgress(int32_t remaining, int32_t duration);

}  // namespace vek
