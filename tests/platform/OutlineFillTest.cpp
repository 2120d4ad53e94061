#include "platform/freetype/OutlineFill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek {
namespace {

std::string Picture(const std::vector<uint8_t>& mask, int w) {
    std::string s;
    for (size_t i = 0; i < mask.size(); ++i) {
        s += mask[i] ? '#' : '.';
        if ((i + 1) % static_cast<size_t>(w) == 0) s += '\n';
    }
    return s;
}

TEST(OutlineFill, PixelCentresInsideByNonZeroWinding) {
    TOutlineFiller f;
    std::vector<uint8_t> mask(6 * 6, 0);
    // A square from (0.6, 0.6) to (4.5, 4.5): centres 1.5 .. 3.5 are inside,
    // 4.5 lies on the closing edge and is outside (half-open spans).
    f.MoveTo(0.6, 0.6);
    f.LineTo(4.5, 0.6);
    f.LineTo(4.5, 4.5);
    f.LineTo(0.6, 4.5);
    // A hole wound the other way, and an overlapping square wound the same
    // way (still inside: the winding number is 2, not 0).
    f.MoveTo(2.2, 2.2);
    f.LineTo(2.2, 2.8);
    f.LineTo(2.8, 2.8);
    f.LineTo(2.8, 2.2);
    f.MoveTo(3.2, 1.2);
    f.LineTo(3.8, 1.2);
    f.LineTo(3.8, 1.8);
    f.LineTo(3.2, 1.8);
    f.Fill(mask.data(), 6, 6);
    EXPECT_EQ(Picture(mask, 6),
              "......\n"
              ".###..\n"
              ".#.#..\n"
              ".###..\n"
              "......\n"
              "......\n");
}

TEST(OutlineFill, CurvesAndOutOfCanvasParts) {
    TOutlineFiller f;
    std::vector<uint8_t> mask(8 * 8, 0);
    // A disc of radius 3 around (4, 4) from four cubic quarters: the centres
    // closer than 3 to (4, 4).
    const double k = 3 * 0.5523;
    f.MoveTo(1, 4);
    f.CubicTo(1, 4 - k, 4 - k, 1, 4, 1);
    f.CubicTo(4 + k, 1, 7, 4 - k, 7, 4);
    f.CubicTo(7, 4 + k, 4 + k, 7, 4, 7);
    f.CubicTo(4 - k, 7, 1, 4 + k, 1, 4);
    f.Fill(mask.data(), 8, 8);
    EXPECT_EQ(Picture(mask, 8),
              "........\n"
              "..####..\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              ".######.\n"
              "..####..\n"
              "........\n");
    // A shape far larger than the canvas: nothing is written outside.
    std::vector<uint8_t> small(4 * 4, 0);
    f.Clear();
    f.MoveTo(-10, -10);
    f.ConicTo(20, -10, 20, 20);
    f.LineTo(-10, 20);
    f.Fill(small.data(), 4, 4);
    EXPECT_EQ(Picture(small, 4), "####\n####\n####\n####\n");
}

}  // namespace
}  // namespace vek
