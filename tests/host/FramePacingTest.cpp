/*
 * Checks the frame-pacing helpers of the host loop against fixed tables and a fake clock.
 * FramePeriod turns the FPS limit, the skip and fast flags and the run state into a frame length
 * in ms. WaitFrame advances the clock to the end of the frame and reports the elapsed time.
 * BuildCaption fills the FPS, limit and CPU placeholders of the title text.
 */
#include <gtest/gtest.h>

#include "../FakeClock.h"
#include "services/SystemConfigLib.h"
#include "host/VekSystemLib.h"
#include "platform/Platform.h"

namespace vek {
namespace {

TEST(FramePeriod, FollowsFpsLimitFlagsAndRunFlag) {
    struct Case {
        int32_t fps;
        bool skip, fast;
        uint8_t run;
        // Expected frame length in ms. For example, 60 fps gives 16, since 1000 / 60 = 16.
        uint32_t period;
    } cases[] = {
        {60, false, false, rfRunning, 16},  {5, false, false, rfRunning, 100},
        {250, false, false, rfRunning, 10}, {40, false, false, rfRunning, 25},
        {10, false, false, rfRunning, 100}, {9, false, false, rfRunning, 100},
        {0, false, false, rfRunning, 100},  {100, false, false, rfRunning, 10},
        {60, true, false, rfRunning, 10},   {60, true, true, rfRunning, 5},
        {60, false, false, rfStopped, 100}, {60, true, true, rfScriptError, 100},
    };
    for (const auto& c : cases) {
        TSystemData s;
        s.FPSLimit = c.fps;
        s.SkipFlag = c.skip;
        s.FastFlag = c.fast;
        EXPECT_EQ(FramePeriod(s, c.run), c.period) << "fps " << c.fps << " run " << int(c.run);
    }
}

TEST(WaitFrame, TakesExactlyThePeriodOnAVirtualClock) {
    test::FakeClock clock;
    int64_t last = clock.now;
    // The fake clock advances only inside WaitFrame, so each frame takes exactly the full 16 ms.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WaitFrame(clock, last, 16), 16u);
    EXPECT_EQ(clock.now, 1000 + 5 * 16);
}

TEST(WaitFrame, ClampsStallsAndFramesWithoutClockAdvance) {
    test::FakeClock clock;
    int64_t last = clock.now;
    clock.now += 10000;  // a 10-second stall
    // The 10000 ms elapsed is clamped to 5000, and last catches up with the clock.
    EXPECT_EQ(WaitFrame(clock, last, 16), 5000u);
    EXPECT_EQ(last, clock.now);
    // The clock went backwards: no wait beyond 5000 ms, elapsed floors at 1.
    last = clock.now + 100000;
    EXPECT_EQ(WaitFrame(clock, last, 16), 1u);
}

TEST(BuildCaption, FillsPlaceholdersInAnyCase) {
    EXPECT_EQ(BuildCaption("%%%FPS/%%%limit", 40, 25, 0), "40/40");
    // A 50 ms frame is 1000 / 50 = 20 fps.
    EXPECT_EQ(BuildCaption("%%%FPS/%%%limit", 40, 50, 0), "20/40");
    EXPECT_EQ(BuildCaption("%%%fps", 40, 10, 0), "40");  // never above the limit
    // 12 ms busy out of a 25 ms frame is 12 * 100 / 25 = 48 %.
    EXPECT_EQ(BuildCaption("cpu %%%Cpu%", 40, 25, 12), "cpu 48%");
    EXPECT_EQ(BuildCaption("cpu %%%cpu", 40, 25, 100), "cpu 100");
    EXPECT_EQ(BuildCaption("", 40, 25, 0), "");
    // Out-of-range limits must not divide by zero.
    EXPECT_EQ(BuildCaption("%%%cpu %%%limit", 0, 25, 5), "0 0");
    EXPECT_EQ(BuildCaption("%%%cpu", 5000, 25, 5), "100");
}

}  // namespace
}  // namespace vek
