// The camera: targets and their rounding, the easing curves at given
// progress, the shake, the saved record and its old-data repair, and
// extreme values that must saturate rather than wrap.
#include <gtest/gtest.h>

#include "scene/VekCameraLib.h"

namespace vek {
namespace {

TEST(Camera, TargetsAreRoundedAndScalesNeverReachZero) {
    TCamera cam;
    cam.SetTarget(0, 0, 0, 1.5, 0.5, 0.25);
    EXPECT_EQ(cam.ScaleX, 1500);
    EXPECT_EQ(cam.ScaleY, 500);
    EXPECT_EQ(cam.Rotation, 250);
    cam.SetTarget(0, 2.5, 3.5, 0, -2, 0.0005);  // halves to even
    EXPECT_EQ(cam.X, 2);
    EXPECT_EQ(cam.Y, 4);
    EXPECT_EQ(cam.ScaleX, 1);
    EXPECT_EQ(cam.ScaleY, 1);
    EXPECT_EQ(cam.Rotation, 0);
    cam.SetTarget(0, 1e12, -1e12, 1e12, 1, 0);
    EXPECT_EQ(cam.X, INT32_MAX);
    EXPECT_EQ(cam.Y, INT32_MIN);
    EXPECT_EQ(cam.ScaleX, INT32_MAX);
}

TEST(Camera, EasingCurvesAtGivenProgress) {
    const struct {
        uint8_t type;
        int32_t atHalf;  // X after 500 of 1000 ms from 0 to 1000
    } cases[] = {
        {0, 0},    // holds until the end
        {1, 500},  // linear
        {2, 500},  // as linear
        {3, 810},  // ease-out: g = round(512^2.4 / 16384) = 194, (1024 - 194) * 1000 / 1024
        {4, 189},  // ease-in: 194 * 1000 / 1024
        {9, 500},  // unknown types are linear
    };
    for (const auto& c : cases) {
        TCamera cam;
        cam.SetEaseType(c.type);
        cam.SetTarget(1000, 1000, 0, 2, 1, 0);
        cam.Step(500);
        EXPECT_EQ(cam.X, c.atHalf) << int(c.type);
        cam.Step(500);
        EXPECT_EQ(cam.X, 1000) << int(c.type);
        EXPECT_EQ(cam.ScaleX, 2000) << int(c.type);
    }
}

TEST(Camera, ShakeMovesTheOffsetOnlyAndFadesOut) {
    TCamera cam;
    uint32_t next = 0;
    cam.NextRandom = [&] { return next++; };  // entries 0, 1, 2 ... : s = entry % 40 - 20
    cam.SetEaseType(6);
    cam.SetTarget(1000, 0, 0, 2, 1, 0);
    cam.Step(0);  // k = 0: full shake
    EXPECT_EQ(cam.X, -20);
    EXPECT_EQ(cam.Y, -19);
    EXPECT_EQ(cam.ScaleX, 1000);
    cam.Step(500);  // k = 512: half the shake; scales move linearly
    EXPECT_EQ(cam.X, (2 - 20) * 512 / 1024);
    EXPECT_EQ(cam.ScaleX, 1500);
    cam.Step(500);
    EXPECT_EQ(cam.X, 0);
    EXPECT_EQ(cam.ScaleX, 2000);
}

TEST(Camera, AMoveStartedDuringAnotherStartsWhereItGotTo) {
    TCamera cam;
    cam.SetTarget(1000, 1000, 0, 1, 1, 0);
    cam.Step(250);
    cam.SetTarget(100, 0, 0, 1, 1, 0);
    EXPECT_EQ(cam.StartX, 250);
    cam.Step(50);
    EXPECT_EQ(cam.X, 125);
}

TEST(Camera, SavedRecordRoundTripsAndOldRecordsGetScaleOne) {
    TCamera cam;
    cam.SetEaseType(3);
    cam.SetTarget(700, 10, -20, 1.25, 0.75, 0.5);
    cam.Step(300);
    ByteWriter out;
    cam.SaveState(out);
    ASSERT_EQ(out.Size(), TCamera::kRecordSize);
    TCamera back;
    ByteReader in(out.Data());
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(back.X, cam.X);
    EXPECT_EQ(back.Elapsed, 300);
    EXPECT_EQ(back.TargetScaleY, 750);
    EXPECT_EQ(back.TargetRotation, 500);
    EXPECT_EQ(back.EaseType, 3);

    std::vector<uint8_t> old(TCamera::kRecordSize, 0);
    ByteReader oldIn(old);
    ASSERT_TRUE(back.LoadState(oldIn));
    EXPECT_EQ(back.ScaleX, 1000);
    EXPECT_EQ(back.TargetScaleY, 1000);
    EXPECT_EQ(back.Rotation, 0);

    std::vector<uint8_t> cut(100, 0);
    ByteReader cutIn(cut);
    EXPECT_FALSE(back.LoadState(cutIn));
    EXPECT_EQ(back.ScaleX, 1000);
}

}  // namespace
}  // namespace vek
