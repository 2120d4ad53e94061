// The configuration dialog's arithmetic: positions, stored values, readouts,
// list items, style bits and the auto-play preview line.
#include <gtest/gtest.h>

#include <climits>

#include "screens/ConfigMappings.h"

namespace vek {
namespace {

TEST(ConfigMappings, RoundingTakesHalvesAwayFromZero) {
    struct Case {
        int64_t a, b, expected;
    } cases[] = {
        {765, 10, 77},  {764, 10, 76},   {-765, 10, -77}, {5, 2, 3}, {-5, 2, -3},
        {7, 3, 2},      {4, 3, 1},       {1, 0, 0},       {5, -2, -3},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundDiv(c.a, c.b), c.expected) << c.a << "/" << c.b;
}

TEST(ConfigMappings, SettingsBecomePositionsAndPositionsStoreTheirValues) {
    // Positions stay within 0..10 whatever the file held.
    struct Position {
        int64_t value, scale;
        int32_t expected;
    } positions[] = {
        {255, 255, 10}, {127, 255, 5},   {13, 255, 1},      {12, 255, 0}, {-40, 255, 0},
        {100000, 255, 10}, {INT32_MAX, 5000, 10}, {INT32_MIN, 100, 0}, {20, 100, 2}, {2000, 5000, 4},
    };
    for (const Position& p : positions) EXPECT_EQ(SliderPosition(p.value, p.scale), p.expected) << p.value;
    EXPECT_EQ(VolumeFromPosition(5), 127);
    EXPECT_EQ(VolumeFromPosition(7), 178);  // a factory 200 opens on 7 and stores 178
    EXPECT_EQ(SliderPosition(200, 255), 8);
    EXPECT_EQ(ActorVolumeFromPosition(7), 179);
    EXPECT_EQ(ActorVolumeFromPosition(3), 77);  // 76.5
    EXPECT_EQ(ScaledFromPosition(4, 5000), 2000);
    EXPECT_EQ(ScaledFromPosition(10, 100), 100);
    EXPECT_EQ(PercentReadout(127), "50 ％");
    EXPECT_EQ(PercentReadout(255), "100 ％");
    EXPECT_EQ(MillisecondReadout(2000), "2000 ミリ秒");
}

TEST(ConfigMappings, ListItemsOfTheFrameLimiterAndTheCache) {
    EXPECT_EQ(FpsItem(40), 1);
    EXPECT_EQ(FpsItem(30), 0);
    EXPECT_EQ(FpsItem(1000), 3);
    EXPECT_EQ(FpsItem(-100), 0);
    EXPECT_EQ(FpsFromItem(3), 80);
    EXPECT_EQ(FpsFromItem(-1), 20);
    EXPECT_EQ(CacheItem(50 * 1048576), 2);        // 50 MB opens on "80M"
    EXPECT_EQ(CacheItem(200 * 1048576), 5);
    EXPECT_EQ(CacheItem(201 * 1048576), 0);       // more than 200 MB: "なし"
    EXPECT_EQ(CacheItem(0), 0);
    EXPECT_EQ(CacheItem(-5), 0);
    EXPECT_EQ(CacheFromItem(3), 120 * 1048576);
}

TEST(ConfigMappings, TheStyleChecksKeepEveryOtherBit) {
    struct Case {
        int32_t style;
        bool bold, shadow, outline;
        int32_t expected;
    } cases[] = {
        {0, true, true, true, 7},
        {8 | 4, true, false, true, 13},     // the 2-pixel outline stays with the outline
        {8 | 4 | 2, false, true, false, 2},  // and goes with it
        {0x70, false, false, true, 0x74},    // unknown bits are kept
    };
    for (const Case& c : cases) EXPECT_EQ(StyleWithChecks(c.style, c.bold, c.shadow, c.outline), c.expected) << c.style;
}

// Speed 20, wait 100, click 2000: a cycle of 3500 ms; 15 marks over 300 ms,
// "." blinking until 1500 ms, then "_" blinking until the cycle ends.
TEST(ConfigMappings, ThePreviewLineFollowsOneAutoPlayCycle) {
    const TPreviewTimes t{20, 100, 2000};
    struct Case {
        int64_t clock;
        const char* line;
    } cases[] = {
        {0, ""},
        {40, ">>"},
        {300, ">>>>>>>>>>>>>>>"},
        {500, ">>>>>>>>>>>>>>>."},
        {800, ">>>>>>>>>>>>>>>"},
        {1000, ">>>>>>>>>>>>>>>."},
        {1500, ">>>>>>>>>>>>>>>."},
        {1501, ">>>>>>>>>>>>>>>"},
        {1550, ">>>>>>>>>>>>>>>_"},
        {1800, ">>>>>>>>>>>>>>>"},
        {3450, ">>>>>>>>>>>>>>>"},
    };
    for (const Case& c : cases) EXPECT_EQ(PreviewLine(c.clock, t), c.line) << c.clock;
    int64_t clock = 0;
    for (int i = 0; i < 70; ++i) clock = PreviewAdvance(clock, 50, t);
    EXPECT_EQ(clock, 0);  // 70 ticks of 50 ms: one whole cycle
}

TEST(ConfigMappings, ThePreviewSurvivesZeroNegativeAndHugeTimes) {
    const TPreviewTimes cases[] = {{0, 0, 0}, {-5, -5, -100}, {0, 0, -15}, {INT32_MAX, INT32_MAX, INT32_MAX},
                                   {INT32_MIN, 0, INT32_MIN}};
    for (const TPreviewTimes& t : cases) {
        int64_t clock = 0;
        for (int i = 0; i < 5; ++i) {
            clock = PreviewAdvance(clock, 50, t);
            EXPECT_GE(clock, 0);
            EXPECT_LE(PreviewLine(clock, t).size(), 16u);
        }
    }
}

}  // namespace
}  // namespace vek
