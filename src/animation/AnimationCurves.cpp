// The seven curves of animation keys (see AnimationCurves.h).
#include "animation/AnimationCurves.h"

#include <algorithm>
#include <cmath>

#include "base/RandomTable.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {

namespace {

// Straight line from P1 at u = 0 to P2 at u = 1; P0 and P3 are not used.
double Linear(double u, const TCurvePoints& v) { return v.P1 * (1 - u) + v.P2 * u; }

double EaseOut(double u, double p, const TCurvePoints& v) {
    if (v.P1 == v.P2) return v.P1;
    // The exponent grows with tension: at p = 1 it is 2.4, so u = 0.5 is already about 81 % of the
    // way.
    const double e = 1 - std::pow(1 - u, 1 + 1.4 * p);
    return v.P1 * (1 - e) + v.P2 * e;
}

double EaseIn(double u, double p, const TCurvePoints& v) {
    if (v.P1 == v.P2) return v.P1;
    const double e = std::pow(u, 1 + 1.4 * p);
    return v.P1 * (1 - e) + v.P2 * e;
}

// Cubic Hermite between P1 and P2, with tangents taken from the neighbours P0 and P3 and scaled by
// p. When P1 equals P2, the tangents are quartered so that a flat segment bulges less.
double Hermite(double u, double p, const TCurvePoints& v) {
    if (v.P1 == v.P2 && v.P0 == v.P3) return v.P1;
    double m0 = p * (v.P2 - v.P0);
    double m1 = p * (v.P3 - v.P1);
    if (v.P1 == v.P2) {
        m0 *= 0.25;
        m1 *= 0.25;
    }
    const double h00 = (u - 1) * (u - 1) * (2 * u + 1);
    const double h01 = u * u * (3 - 2 * u);
    const double h10 = u * (1 - u) * (1 - u);
    const double h11 = u * u * (u - 1);
    return h00 * v.P1 + h01 * v.P2 + h10 * m0 + h11 * m1;
}

double Spline(double u, double p, const TCurvePoints& v) {
    if (v.P0 == v.P1 && v.P1 == v.P2 && v.P2 == v.P3) return v.P1;
    const double u2 = u * u, u3 = u2 * u;
    // Uniform cubic B-spline; it does not pass through P1, e.g. at u = 0 it gives (P0 + 4 P1 + P2)
    // / 6.
    const double b = (v.P0 * (1 - u) * (1 - u) * (1 - u) + v.P1 * (3 * u3 - 6 * u2 + 4) +
                      v.P2 * (-3 * u3 + 3 * u2 + 3 * u + 1) + v.P3 * u3) /
                     6;
    if (std::round(p * 100) == 100) return b;
    // A tension of 1 is the pure spline; below 1 it blends towards Linear, above 1 towards Hermite
    // at tension 1.
    if (p < 1) return p * b + (1 - p) * Linear(u, v);
    return b * (2 - p) + (p - 1) * Hermite(u, 1.0, v);
}

}  // namespace

double CurveValueSlow(uint32_t c, float tension, double u, const TCurvePoints& v, TRandomTable* shake) {
    const double p = tension;
    switch (c) {
    case 1: {
        if (v.P1 == v.P2) return v.P1;
        double value = Linear(u, v);
        // Truncations towards zero; the operands are small, so an integer
        // conversion does it without a library call.
        const double s = 100 - static_cast<double>(static_cast<int64_t>(p * 100));
        if (s > 1) {
            // From P1 = 0 to P2 = 200 at u = 0.6, the linear 120 is 2.4 steps of 50, truncated to
            // 2, which gives 100.
            const double steps = (value - v.P1) / s;
            value = v.P1 + s * (std::abs(steps) < 1e15 ? static_cast<double>(static_cast<int64_t>(steps)) : steps);
        }
        return value;
    }
    case 2: return Spline(u, p, v);
    case 3: return EaseOut(u, p, v);
    case 4: return EaseIn(u, p, v);
    case 5: return Hermite(u, p, v);
    case 6: {
        const double e = EaseOut(u, p, v);
        if (!shake) return e;
        // Noise of up to 40 p, centred by subtracting 20 p, fades out to nothing as u reaches 1.
        const double r = shake->RandomInt(16777215) * 40 * p / 16777215;
        return e + (r - 20 * p) * (1 - u);
    }
    default: return v.P1;
    }
}

int32_t ByteCurve(uint32_t c, float p, double u, const TCurvePoints& v, TRandomTable* shake) {
    // Rounded half away from zero and clamped to a byte.
    return std::clamp(RoundHalfAway(CurveValue(c, p, u, v, shake)), 0, 255);
}

uint32_t ColorCurve(uint32_t c, float p, double u, uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
    // Blends P1 and P2 per 8-bit channel with a weight from 0 to 255; at u = 0.5 the weight is
    // 128.
    auto mix = [&](int32_t w) {
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8) {
            const uint32_t a = (p1 >> s) & 0xFF, b = (p2 >> s) & 0xFF;
            out |= ((a * static_cast<uint32_t>(255 - w) + b * static_cast<uint32_t>(w)) / 255) << s;
        }
        return out;
    };
    switch (c) {
    case 1: return mix(RoundHalfAway(u * 255));
    // Spline and Hermite run on each channel separately, using all four colours.
    case 2:
    case 5: {
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8) {
            const TCurvePoints b{double((p0 >> s) & 0xFF), double((p1 >> s) & 0xFF), double((p2 >> s) & 0xFF),
                                 double((p3 >> s) & 0xFF)};
            out |= static_cast<uint32_t>(ByteCurve(c, p, u, b, nullptr)) << s;
        }
        return out;
    }
    case 3:
    // Eases a single 0 to 255 weight and mixes with it, so every channel eases alike and P0 and P3
    // are not used.
    case 4: return mix(ByteCurve(c, p, u, TCurvePoints{0, 0, 255, 255}, nullptr));
    default: return p1;
    }
}

}  // namespace vek
