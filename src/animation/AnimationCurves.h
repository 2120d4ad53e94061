// The interpolation curves of animation keys. A property between key P1 and
// P2 (with neighbours P0 and P3) is interpolated by a curve byte and a
// tension byte; the tension is kept as the single-precision value
// byte x 0.01, as editors stored it, and every use multiplies it in double.
#pragma once

#include <cstdint>

namespace vek {

class TRandomTable;

// Rounds halves away from zero, saturating to the 32-bit range (NaN gives
// 0): the same rule as RoundCoord, inlined because key search and every byte
// property of every layer use it on each frame.
inline int32_t RoundHalfAway(double x) {
    if (!(x > -2147483648.5 && x < 2147483647.5)) return x > 0 ? INT32_MAX : x < 0 ? INT32_MIN : 0;
    return static_cast<int32_t>(static_cast<int64_t>(x >= 0 ? x + 0.5 : x - 0.5));
}

struct TCurvePoints {
    double P0 = 0, P1 = 0, P2 = 0, P3 = 0;
};

// Tension p of a tension byte: byte x 0.01 rounded to single precision, as
// editors stored it (so byte 90 is 0.899999976 and gives steps of 11).
inline float CurveTension(uint8_t byte) { return static_cast<float>(byte * 0.01); }

// Curve c (0 hold, 1 stepped linear, 2 spline blend, 3 ease out, 4 ease in,
// 5 Hermite, 6 shaking ease out; other values hold) at u in 0..1. Curve 6
// draws from `shake`, the engine's random table, at every call; with none
// it is plain ease out. Holds and unmoving linear keys, the common cases,
// are answered inline; the rest by CurveValueSlow.
double CurveValueSlow(uint32_t c, float p, double u, const TCurvePoints& v, TRandomTable* shake);
inline double CurveValue(uint32_t c, float p, double u, const TCurvePoints& v, TRandomTable* shake) {
    if (c == 0 || c > 6) return v.P1;
    if (c == 1 && v.P1 == v.P2) return v.P1;
    return CurveValueSlow(c, p, u, v, shake);
}

// A byte property: the curve's value rounded (halves away from zero) and
// clamped to 0..255.
int32_t ByteCurve(uint32_t c, float p, double u, const TCurvePoints& v, TRandomTable* shake);

// A colour (four bytes) by the colour curve.
uint32_t ColorCurve(uint32_t c, float p, double u, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3);

}  // namespace vek
