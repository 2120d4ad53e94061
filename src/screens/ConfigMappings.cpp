// The configuration dialog's arithmetic (see ConfigMappings.h).
#include "screens/ConfigMappings.h"

#include <algorithm>
#include <cstdio>

namespace vek {
namespace {

constexpr int32_t kFpsItems = 4;
constexpr int32_t kCacheItems = 6;
constexpr int32_t kCacheStepMb = 40;
constexpr int64_t kMegabyte = 1048576;
// Number of '>' marks in the auto-mode preview line.
constexpr int64_t kPreviewMarks = 15;

// Clamps in 64 bits before narrowing, so out-of-range values never wrap.
int32_t Clamp32(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

}  // namespace

int64_t RoundDiv(int64_t a, int64_t b) {
    // A zero divisor yields 0 rather than dividing.
    if (b == 0) return 0;
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // Adding half the divisor before truncating rounds an exact half up,
    // away from zero; negatives mirror the positives.
    const int64_t half = b / 2;
    // RoundDiv(5, 2) = (5 + 1) / 2 = 3; RoundDiv(-5, 2) = -3; RoundDiv(7, -2) flips to (-7, 2) and
    // gives -4.
    if (a >= 0) return (a + half) / b;
    return -((-a + half) / b);
}

int32_t SliderPosition(int64_t value, int64_t scale) {
    // Multiplies in 64 bits, then clamps to the slider range.
    return Clamp32(RoundDiv(value * kSliderSteps, scale), 0, kSliderSteps);
}

int32_t VolumeFromPosition(int32_t n) { return static_cast<int32_t>(int64_t{n} * 255 / kSliderSteps); }
int32_t ActorVolumeFromPosition(int32_t n) { return static_cast<int32_t>(RoundDiv(int64_t{n} * 255, kSliderSteps)); }
int32_t ScaledFromPosition(int32_t n, int32_t scale) {
    return static_cast<int32_t>(RoundDiv(int64_t{n} * scale, kSliderSteps));
}

// A 0..255 value as a rounded percentage: 255 gives "100 ％", 128 gives 12800 / 255 = 50.
std::string PercentReadout(int32_t value) {
    return std::to_string(RoundDiv(int64_t{value} * 100, 255)) + " ％";
}

std::string MillisecondReadout(int32_t value) { return std::to_string(value) + " ミリ秒"; }

// 20, 40, 60 and 80 give items 0 to 3; 50 gives 30 / 20 = 1; anything below 20 gives 0 and above
// 80 gives 3.
int32_t FpsItem(int32_t fpsLimit) { return Clamp32((int64_t{fpsLimit} - 20) / 20, 0, kFpsItems - 1); }
int32_t FpsFromItem(int32_t item) { return std::clamp(item, 0, kFpsItems - 1) * 20 + 20; }

int32_t CacheItem(int32_t cacheSize) {
    const int64_t mb = cacheSize / kMegabyte;
    // The first item of at least the size in megabytes: 100 MB gives 3 (120M); above 200 MB no
    // item fits and the result is 0.
    for (int32_t i = 0; i < kCacheItems; ++i)
        if (int64_t{i} * kCacheStepMb >= mb) return i;
    return 0;
}

int32_t CacheFromItem(int32_t item) {
    // Item 5 is 200 × 1048576 = 209715200 bytes, within int32.
    return static_cast<int32_t>(int64_t{std::clamp(item, 0, kCacheItems - 1)} * kCacheStepMb * kMegabyte);
}

int32_t StyleWithChecks(int32_t style, bool bold, bool shadow, bool outline) {
    // Bits other than 1, 2 and 4 are kept, except that unchecking outline also clears bit 8: style
    // 15 with bold and shadow only gives 3.
    int32_t s = style & ~(1 | 2 | 4);
    if (bold) s |= 1;
    if (shadow) s |= 2;
    if (outline) s |= 4;
    else s &= ~8;
    return s;
}

namespace {

// b: the longer of the per-character times, at least 1 ms.
int64_t MarkTime(const TPreviewTimes& t) { return std::max<int64_t>({t.messageSpeed, t.waitTime, 1}); }

// E.g. speed 50, wait 100, click 1000: 100 × 15 + 1000 = 2500.
int64_t Cycle(const TPreviewTimes& t) { return std::max<int64_t>(MarkTime(t) * kPreviewMarks + t.clickTime, 1); }

}  // namespace

int64_t PreviewAdvance(int64_t clock, int64_t step, const TPreviewTimes& t) {
    const int64_t cycle = Cycle(t);
    // Reducing both terms first keeps the sum from overflowing; a negative remainder is moved back
    // into 0..cycle-1, e.g. 2480 + 50 in a 2500 cycle gives 30.
    const int64_t c = (clock % cycle + step % cycle) % cycle;
    return c < 0 ? c + cycle : c;
}

std::string PreviewLine(int64_t clock, const TPreviewTimes& t) {
    const int64_t s = std::max<int64_t>(t.messageSpeed, 1);
    const int64_t b = MarkTime(t);
    // One mark per speed interval, at most 15.
    const int64_t shown = std::min<int64_t>(clock / s, kPreviewMarks);
    const int64_t rest = std::max<int64_t>(clock - b * kPreviewMarks, 0);
    std::string line(static_cast<size_t>(std::max<int64_t>(shown, 0)), '>');
    // With speed 50 and wait 100, clock 1200 shows 15 marks and, since 1200 % 500 is under 250, a
    // '.'; at clock 1700, rest is 200, so '_' follows.
    if (rest == 0 && shown == kPreviewMarks && clock % 500 < 250) line += '.';
    else if (rest > 1 && rest % 500 < 250) line += '_';
    return line;
}

}  // namespace vek
