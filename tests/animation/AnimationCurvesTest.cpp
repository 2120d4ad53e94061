/*
 * Checks the curve values animation keys take between the middle two of four points, so {0, 0,
 * 100, 100} runs from 0 to 100: stepped linear under a tension, curves 3 to 5, the B-spline, a
 * shake that draws from the random table, and byte and colour forms that round, clamp and blend
 * each byte on its own.
 */
#include "animation/AnimationCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RandomTable.h"

namespace vek {
namespace {

// The step size is the tension times 100, truncated: tension 80 at u 0.37 gives one whole step of
// 20. Tensions 99 and 120 stay linear, and tension 0 is a single step of 100 that is reached only
// at u = 1.
TEST(AnimationCurves, SteppedLinearMovesInWholeStepsOfTheTension) {
    const TCurvePoints v{0, 0, 100, 100};
    struct Case {
        uint8_t tension;
        double u, expected;
    } cases[] = {
        {100, 0.37, 37}, {100, 0.5, 50},  // plain linear
        {80, 0.37, 20},  {80, 0.5, 40},   // steps of 20
        {90, 0.37, 33},  {90, 0.5, 44},   // 0.9f x 100 truncates to 89: steps of 11
        {99, 0.37, 37},  {120, 0.37, 37}, // S <= 1: linear
        {0, 0.99, 0},    {0, 1.0, 100},   // steps of 100
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CurveValue(1, CurveTension(c.tension), c.u, v, nullptr), c.expected)
            << "tension " << int(c.tension) << " u " << c.u;
    EXPECT_DOUBLE_EQ(CurveValue(1, CurveTension(80), 0.5, TCurvePoints{0, 7, 7, 0}, nullptr), 7);
}

TEST(AnimationCurves, EasesHermiteAndSpline) {
    const TCurvePoints v{0, 0, 100, 100};
    EXPECT_DOUBLE_EQ(CurveValue(3, CurveTension(0), 0.5, v, nullptr), 50);
    // At u 0.5, curve 3 gives 100 x (1 - 0.5^2.4), about 81, and curve 4 the mirror value 100 x
    // 0.5^2.4, about 19.
    EXPECT_DOUBLE_EQ(CurveValue(3, CurveTension(100), 0.5, v, nullptr), 100 * (1 - std::pow(0.5, 2.4)));
    EXPECT_DOUBLE_EQ(CurveValue(4, CurveTension(100), 0.5, v, nullptr), 100 * std::pow(0.5, 2.4));
    EXPECT_DOUBLE_EQ(CurveValue(5, CurveTension(50), 0.5, v, nullptr), 50);
    EXPECT_DOUBLE_EQ(CurveValue(5, CurveTension(100), 0.25, TCurvePoints{5, 5, 5, 5}, nullptr), 5);
    // The uniform B-spline of 0, 0, 6, 6 runs from 1 to 5.
    const TCurvePoints s{0, 0, 6, 6};
    // (P0 + 4 P1 + P2) / 6 = 6 / 6 = 1 at u 0, and (P1 + 4 P2 + P3) / 6 = 30 / 6 = 5 at u 1.
    EXPECT_DOUBLE_EQ(CurveValue(2, CurveTension(100), 0, s, nullptr), 1);
    EXPECT_DOUBLE_EQ(CurveValue(2, CurveTension(100), 1, s, nullptr), 5);
    // Tension 0: all linear.
    EXPECT_DOUBLE_EQ(CurveValue(2, CurveTension(0), 0.25, s, nullptr), 1.5);
    // Unknown curves and 0 hold P1.
    EXPECT_DOUBLE_EQ(CurveValue(0, 1.0f, 0.5, v, nullptr), 0);
    EXPECT_DOUBLE_EQ(CurveValue(9, 1.0f, 0.5, v, nullptr), 0);
}

TEST(AnimationCurves, ShakeDrawsFromTheRandomTable) {
    std::vector<uint32_t> table(1024, 0);
    // After the modulo this leaves 16777214, the largest draw.
    table[2] = 16777215u * 2 + 16777214u;  // taken modulo 16777215
    TRandomTable random;
    random.FillValues(table);
    const TCurvePoints flat{50, 50, 50, 50};
    // r = 0: the shake starts 20p below.
    EXPECT_DOUBLE_EQ(CurveValue(6, CurveTension(100), 0, flat, &random), 30);
    // r = 16777214 x 40 / 16777215, at u = 0.5 half of the offset remains.
    EXPECT_DOUBLE_EQ(CurveValue(6, CurveTension(100), 0.5, flat, &random), 50 + (16777214.0 * 40 / 16777215 - 20) * 0.5);
    // The two shaking calls leave the position at 2; the call below passes no table and does not
    // move it.
    EXPECT_EQ(random.Position(), 2);
    // Without shaking (scales, depth, rotation) it is the ease out alone.
    EXPECT_DOUBLE_EQ(CurveValue(6, CurveTension(100), 0, flat, nullptr), 50);
    EXPECT_EQ(random.Position(), 2);
}

TEST(AnimationCurves, BytesRoundAndClampColoursMixPerByte) {
    EXPECT_EQ(ByteCurve(1, CurveTension(100), 0.5, TCurvePoints{0, 0, 1, 1}, nullptr), 1);
    EXPECT_EQ(ByteCurve(5, 4.0f, 0.25, TCurvePoints{0, 0, 255, 255}, nullptr), 135);
    std::vector<uint32_t> table(1024, 16777214u);
    TRandomTable random;
    random.FillValues(table);
    // Draws of 16777214 put the shake near +20 at u 0, so 250 + 20 clamps to 255.
    EXPECT_EQ(ByteCurve(6, CurveTension(100), 0, TCurvePoints{250, 250, 250, 250}, &random), 255);
    EXPECT_EQ(ColorCurve(1, 1.0f, 0.5, 0, 0x00000000, 0xFFFFFFFF, 0), 0x80808080u);
    // Red goes from 255 to 0 and gives 191.25 (0xBF) at u 0.25; blue goes from 0 to 255 and gives
    // 63.75, rounded to 0x40.
    EXPECT_EQ(ColorCurve(1, 1.0f, 0.25, 0, 0x00FF0000, 0x000000FF, 0), 0x00BF0040u);
    EXPECT_EQ(ColorCurve(3, CurveTension(0), 0.5, 0, 0x00000000, 0x00FF00FF, 0), 0x00800080u);
    // Curve 7 is unknown and holds the first colour.
    EXPECT_EQ(ColorCurve(7, 1.0f, 0.5, 0, 0x12345678, 0xFFFFFFFF, 0), 0x12345678u);
}

}  // namespace
}  // namespace vek
