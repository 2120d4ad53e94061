// Easing of moves and fades (see ImageEase.h).
//
// The tension p is the strength times 0.01 held as a single-precision float.
// Where the step size of curve 1 is derived from it, p is widened to double
// before the multiplication by 100: strength 1 must give steps of 100 units
// like strength 0 does, which the float product would not.
#include "scene/ImageEase.h"

#include <cmath>

#include "base/RandomTable.h"

namespace vek {
namespace {

float Linear(float s, float t, float target) { return s * (1.0f - t) + target * t; }

float EaseOut(float s, float target, float t, float p) {
    const float e = 1.0f - std::pow(1.0f - t, 1.0f + 1.4f * p);
    return s * (1.0f - e) + target * e;
}

float Hermite(float s, float target, float t, float p) {
    const float u = 1.0f - t;
    return s * u * u * (1.0f + 2.0f * t) + target * t * t * (3.0f - 2.0f * t) +
           p * (target - s) * (t * u * u - t * t * u);
}

// Round half to even, as the curves' last step does.
int32_t RoundEven(float v) {
    const double r = std::nearbyint(static_cast<double>(v));
    if (r != r) return 0;  // a curve of a damaged strength can give NaN
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t EaseProgress(int32_t remaining, int32_t duration) {
    if (duration <= 0) return 1024;
    const int64_t done = static_cast<int64_t>(remaining) * 1024 / duration;
    const int64_t progress = 1024 - done;
    if (progress < INT32_MIN) return INT32_MIN;
    if (progress > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(progress);
}

int32_t Ease(int32_t start, int32_t target, int32_t progress, int32_t strength, uint8_t type, TRandomTable* shake) {
    if (progress < 0) return start;
    if (progress >= 1024) return target;
    if (type == 0 || type > 6) return target;
    // Equal ends stay put, except that an unsteady shake still shakes.
    if (start == target && !(type == 6 && shake)) return start;
    const float s = static_cast<float>(start);
    const float T = static_cast<float>(target);
    const float t = static_cast<float>(progress) / 1024.0f;
    const float p = static_cast<float>(strength * 0.01);
    float v = 0;
    switch (type) {
        case 1: {
            const float l = Linear(s, t, T);
            const int64_t q = 100 - static_cast<int64_t>(std::trunc(static_cast<double>(p) * 100.0));
            if (q > 1) {
                const float qf = static_cast<float>(q);
                v = s + qf * std::trunc((l - s) / qf);
            } else {
                v = l;
            }
            break;
        }
        case 2: {
            const float u = 1.0f - t;
            const float b = ((u * u * u + 3 * t * t * t - 6 * t * t + 4) * s + (1 + 3 * t + 3 * t * t - 2 * t * t * t) * T) /
                            6.0f;
            if (std::lround(static_cast<double>(p) * 100.0) == 100) {
                v = b;
            } else if (p < 1.0f) {
                v = p * b + (1.0f - p) * Linear(s, t, T);
            } else {
                const float w = 2.0f - p;
                v = w * b + (1.0f - w) * Hermite(s, T, t, 1.0f);
            }
            break;
        }
        case 3: v = EaseOut(s, T, t, p); break;
        case 4: {
            const float e = std::pow(t, 1.0f + 1.4f * p);
            v = s * (1.0f - e) + T * e;
            break;
        }
        case 5: v = Hermite(s, T, t, p); break;
        case 6: {
            v = EaseOut(s, T, t, p);
            if (shake) {
                const float d = static_cast<float>(shake->RandomInt(16777215));
                const float r = d * 40.0f * p / 16777215.0f;
                v += (r - 20.0f * p) * (1.0f - t);
            }
            break;
        }
        default: v = T;
    }
    return RoundEven(v);
}

}  // namespace vek
