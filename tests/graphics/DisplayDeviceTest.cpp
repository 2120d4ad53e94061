// The display device over the platform display: the mode list and its
// limit, mode queries with wildcards, the screen saver put back at exit, the
// lock and present, and the whole picture after a switch or a restore.
#include <gtest/gtest.h>

#include "../host/FakePlatform.h"
#include "graphics/dddd7.h"

namespace vek {
namespace {

struct ModeDisplay : test::FakeDisplay {
    std::vector<DisplayMode> modes;
    bool saver = true;
    int restores = 0;
    std::vector<DisplayMode> Modes() const override { return modes; }
    bool ScreenSaverEnabled() const override { return saver; }
    void SetScreenSaverEnabled(bool on) override { saver = on; }
    bool RestoreSurfaces() override {
        ++restores;
        return true;
    }
};

TEST(DisplayDevice, ModesAreListedUpTo511AndMatchedWithWildcards) {
    ModeDisplay display;
    display.Open(640, 480, false);
    for (int i = 0; i < 600; ++i) display.modes.push_back({640 + i, 480, i % 2 ? 16 : 32, 60});
    TDDDD7 device(display);
    ASSERT_TRUE(device.Init());
    EXPECT_EQ(device.Modes().size(), 511u);
    DisplayMode buffer[4];
    EXPECT_EQ(device.EnumerateModes(buffer, 4), 4);
    EXPECT_EQ(buffer[3].width, 643);
    EXPECT_TRUE(device.IsModeSupported(640, 480, 32, 60));
    EXPECT_TRUE(device.IsModeSupported(641, 0, 0, 0));
    EXPECT_FALSE(device.IsModeSupported(641, 480, 32, 0));
    EXPECT_FALSE(device.IsModeSupported(1200, 480, 0, 0));  // beyond the kept list
    EXPECT_FALSE(device.SetFullScreen(800, 601, 32, 0));
    EXPECT_EQ(device.DesktopBitDepth(), 32);
}

TEST(DisplayDevice, TheScreenSaverIsOffWhileTheDeviceLivesAndRestoredAfter) {
    ModeDisplay display;
    display.Open(64, 48, false);
    {
        TDDDD7 device(display);
        device.Init();
        EXPECT_FALSE(display.saver);
    }
    EXPECT_TRUE(display.saver);
    display.saver = false;  // the player had it off already
    {
        TDDDD7 device(display);
        device.Init();
    }
    EXPECT_FALSE(display.saver);
}

TEST(DisplayDevice, SwitchesAndRestoresAskForTheWholePicture) {
    ModeDisplay display;
    display.Open(64, 48, false);
    TDDDD7 device(display);
    device.Init();
    EXPECT_TRUE(device.TakeFullPresent());
    EXPECT_FALSE(device.TakeFullPresent());
    display.SetFullScreen(true);  // switched behind the device's back (the player's key)
    EXPECT_TRUE(device.TakeFullPresent());
    EXPECT_FALSE(device.TakeFullPresent());
    device.RestoreSurfaces();
    EXPECT_EQ(display.restores, 1);
    EXPECT_TRUE(device.TakeFullPresent());

    TSurfaceDesc surface;
    ASSERT_TRUE(device.LockBackSurface(surface));
    EXPECT_FALSE(device.LockBackSurface(surface));  // one lock at a time
    EXPECT_EQ(surface.Width, 64);
    EXPECT_EQ(surface.Pitch, 256);
    device.UnlockBackSurface();
    device.PresentBackSurface(true);
    EXPECT_EQ(display.presents, 1);
    display.Close();
    EXPECT_FALSE(device.LockBackSurface(surface));  // the frame is skipped
}

// Parts given while converting make one present: a driver without its own
// way presents them together, and parts whose present never came are shown
// at the next lock rather than lost.
TEST(DisplayDevice, PartsTakenWhileConvertingAreOnePresent) {
    struct BoxDisplay : test::FakeDisplay {
        std::vector<PresentRect> boxes;
        void Present(int x1, int y1, int x2, int y2) override {
            ++presents;
            boxes.push_back({x1, y1, x2, y2});
        }
    } display;
    display.Open(64, 48, false);
    TDDDD7 device(display);
    device.Init();
    TSurfaceDesc surface;
    ASSERT_TRUE(device.LockBackSurface(surface));
    device.TakeBackSurfacePart({0, 40, 10, 48});
    device.TakeBackSurfacePart({20, 0, 30, 8});
    device.UnlockBackSurface();
    const TPresentRect joined[] = {{20, 0, 30, 8}, {0, 40, 10, 48}};
    device.PresentBackSurfaceRects(true, joined);
    ASSERT_EQ(display.presents, 1);
    EXPECT_EQ(display.boxes[0].x1, 0);
    EXPECT_EQ(display.boxes[0].y1, 0);
    EXPECT_EQ(display.boxes[0].x2, 30);
    EXPECT_EQ(display.boxes[0].y2, 48);

    ASSERT_TRUE(device.LockBackSurface(surface));
    device.TakeBackSurfacePart({1, 2, 3, 4});
    device.UnlockBackSurface();
    ASSERT_TRUE(device.LockBackSurface(surface));
    ASSERT_EQ(display.presents, 2);
    EXPECT_EQ(display.boxes[1].x2, 3);
    device.UnlockBackSurface();
    // A present without parts names its own rectangles.
    const TPresentRect one[] = {{5, 6, 7, 8}};
    device.PresentBackSurfaceRects(true, one);
    ASSERT_EQ(display.presents, 3);
    EXPECT_EQ(display.boxes[2].x1, 5);
}

}  // namespace
}  // namespace vek
