#include "platform/Letterbox.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(Letterbox, FitsKeepingTheAspectRatio) {
    struct Case {
        int ww, wh, gw, gh;
        int x, y, w, h;
    } cases[] = {
        {800, 600, 800, 600, 0, 0, 800, 600},      // exact
        {1920, 1080, 800, 600, 240, 0, 1440, 1080},  // bars left and right
        {1024, 1024, 800, 600, 0, 128, 1024, 768},   // bars above and below
        {400, 300, 800, 600, 0, 0, 400, 300},        // smaller window shrinks
        {1, 1000, 800, 600, 0, 499, 1, 1},           // never zero
        {0, 600, 800, 600, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Letterbox b = FitPicture(c.ww, c.wh, c.gw, c.gh);
        EXPECT_EQ(b.x, c.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(b.y, c.y) << c.ww << "x" << c.wh;
        EXPECT_EQ(b.width, c.w) << c.ww << "x" << c.wh;
        EXPECT_EQ(b.height, c.h) << c.ww << "x" << c.wh;
    }
}

TEST(Letterbox, MapsPointerBothWays) {
    const Letterbox b = FitPicture(1920, 1080, 800, 600);  // scale 1.8 from x 240
    EXPECT_EQ(b.GameX(240), 0);
    EXPECT_EQ(b.GameX(239), -1);  // in the bar, left of the picture
    EXPECT_EQ(b.GameX(241), 0);
    EXPECT_EQ(b.GameX(242), 1);
    EXPECT_EQ(b.GameX(1679), 799);
    EXPECT_EQ(b.GameX(1680), 800);
    EXPECT_EQ(b.GameY(1079), 599);
    for (int g : {0, 1, 399, 799}) EXPECT_EQ(b.GameX(b.WindowX(g)), g) << g;
    for (int g : {0, 300, 599}) EXPECT_EQ(b.GameY(b.WindowY(g)), g) << g;
}

}  // namespace
}  // namespace vek
