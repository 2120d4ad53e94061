// The configuration dialog's arithmetic, kept apart from its form so each
// rule is tested on its own: settings to control positions and back, the
// readouts, the font style bits and the auto-play preview line.
//
// Rounding is to nearest with halves away from zero (a character row at 3
// stores 3 * 255 / 10 = 76.5 as 77). Slider positions are
// always 0..10, whatever the settings file held; products are taken in 64
// bits so absurd values cannot overflow.
#pragma once

#include <cstdint>
#include <string>

namespace vek {

inline constexpr int32_t kSliderSteps = 10;

// a / b rounded to nearest, halves away from zero; 0 when b is 0.
int64_t RoundDiv(int64_t a, int64_t b);
// A slider position of a setting whose full scale is `scale`:
// round(value * 10 / scale) within 0..10.
int32_t SliderPosition(int64_t value, int64_t scale);

// The three group volume sliders and the message window opacity store
// n * 255 div 10 (a reset to the factory 200 shows 7 and stores 178).
int32_t VolumeFromPosition(int32_t n);
// A character row stores round(n * 255 / 10) (179 for 7).
int32_t ActorVolumeFromPosition(int32_t n);
// The millisecond sliders store round(n * scale / 10).
int32_t ScaledFromPosition(int32_t n, int32_t scale);

// "%d ％" of round(value * 100 / 255), and "%d ミリ秒" of the value (UTF-8).
std::string PercentReadout(int32_t value);
std::string MillisecondReadout(int32_t value);

// The frame limiter list ("20 FPS" ... "80 FPS"): (value - 20) div 20 within
// the four items; and back, item * 20 + 20.
int32_t FpsItem(int32_t fpsLimit);
int32_t FpsFromItem(int32_t item);
// The cache list ("なし", "40M" ... "200M"): the first item whose megabytes
// are at least CacheSize div 1048576, item 0 when none is; and back.
int32_t CacheItem(int32_t cacheSize);
int32_t CacheFromItem(int32_t item);

// The font page's check boxes over Style: bold 1, shadow 2, outline 4 set
// from the boxes, every other bit kept, and bit 8 (the 2-pixel outline)
// only while the outline stays on.
int32_t StyleWithChecks(int32_t style, bool bold, bool shadow, bool outline);

// The auto-play preview: a clock advanced 50 ms per tick and wrapped to one
// cycle of b * 15 + click time (at least 1 ms), and the line it shows.
struct TPreviewTimes {
    int32_t messageSpeed = 0;
    int32_t waitTime = 0;
    int32_t clickTime = 0;
};
int64_t PreviewAdvance(int64_t clock, int64_t step, const TPreviewTimes& t);
std::string PreviewLine(int64_t clock, const TPreviewTimes& t);

}  // namespace vek
