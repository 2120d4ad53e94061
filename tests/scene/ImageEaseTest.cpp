// Easing of moves and fades: the stepped default curve, the tension rules
// that single precision makes subtle, ties to even, the shake's random draw
// and progress arithmetic for long times.
#include <gtest/gtest.h>

#include <vector>

#include "base/RandomTable.h"
#include "scene/ImageEase.h"

namespace vek {
namespace {

TEST(ImageEase, CurvesAtGivenProgress) {
    const struct {
        int32_t s, t, progress, strength;
        uint8_t type;
        int32_t expected;
    } cases[] = {
        {0, 250, 410, 0, 1, 100},   // strength 0: steps of 100 (L = 100.1)
        {0, 250, 409, 0, 1, 0},     // L = 99.9 stays on the first step
        {0, 250, 1023, 0, 1, 200},  // the last step is only reached at the end
        {0, 250, 1024, 0, 1, 250},
        {0, 250, 410, 1, 1, 100},   // strength 1 steps like strength 0
        {0, 250, 307, 50, 1, 50},   // strength 50: steps of 50 (L = 74.9)
        {0, 100, 512, 90, 1, 44},   // 0.9f * 100 truncates to 89: steps of 11
        {0, 250, 103, 100, 1, 25},  // strength 100: plain linear
        {0, 5, 512, 100, 1, 2},     // 2.5 rounds to even
        {0, 7, 512, 100, 1, 4},     // 3.5 rounds to even
        {0, 600, 0, 100, 2, 100},   // the spline starts a sixth of the way
        {0, 600, 1023, 100, 2, 500},
        {0, 100, 512, 0, 3, 50},    // ease-out with p = 0 is linear
        {0, 100, 512, 100, 4, 19},  // ease-in: 0.5^2.4
        {0, 100, 512, 0, 5, 50},
        {0, 100, 512, 100, 0, 100}, // type 0 jumps
        {0, 100, 512, 100, 9, 100}, // unknown types jump too
        {30, 100, -1, 100, 1, 30},  // before the start
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ease(c.s, c.t, c.progress, c.strength, c.type, nullptr), c.expected)
            << c.s << "->" << c.t << " at " << c.progress << " strength " << c.strength << " type " << int(c.type);
}

TEST(ImageEase, ShakeDrawsFromTheRandomTableAndSteadyDoesNot) {
    std::vector<uint32_t> zeros(TRandomTable::kSize, 0);
    TRandomTable table;
    table.FillValues(zeros);
    // A draw of 0 gives the full negative swing of 20p, dying away with t;
    // equal ends still shake.
    EXPECT_EQ(Ease(100, 100, 0, 100, 6, &table), 80);
    EXPECT_EQ(table.Position(), 1);
    EXPECT_EQ(Ease(100, 100, 512, 100, 6, &table), 90);
    // Depth and scale use the steady form: no shake, no draw.
    EXPECT_EQ(Ease(100, 100, 0, 100, 6, nullptr), 100);
    EXPECT_EQ(table.Position(), 2);
}

TEST(ImageEase, DamagedStrengthsGiveNumbers) {
    // Negative strengths only come from damaged saves; ease-in at t = 0
    // then raises 0 to a negative power.
    EXPECT_EQ(Ease(0, 100, 0, -100, 4, nullptr), 0);
    EXPECT_EQ(Ease(0, 100, 512, INT32_MAX, 1, nullptr), 50);
}

TEST(ImageEase, ProgressOfLongTimesDoesNotOverflow) {
    EXPECT_EQ(EaseProgress(3000000, 4000000), 256);
    EXPECT_EQ(EaseProgress(INT32_MAX, INT32_MAX), 0);
    EXPECT_EQ(EaseProgress(0, 0), 1024);
    EXPECT_EQ(EaseProgress(5, -1), 1024);
}

}  // namespace
}  // namespace vek
