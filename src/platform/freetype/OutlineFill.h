// A small scanline filler for glyph outlines.
//
// Glyphs are filled by our own code rather than by a FreeType renderer so
// that the bilevel masks (and the anti-aliased coverage the engine makes
// from them) are the same with every FreeType version and build: the
// outline is taken unhinted in font units, scaled in double precision,
// curves are cut into a fixed number of lines, and a pixel is set when its
// centre lies inside by the non-zero winding rule.
#pragma once

#include <cstdint>
#include <vector>

namespace vek {

class TOutlineFiller {
public:
    void Clear();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void ConicTo(double cx, double cy, double x, double y);
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    // Closes the open contour (a line back to its start).
    void Close();
    // Sets to 255 every pixel of the width x height mask (stride = width)
    // whose centre is inside; other pixels are left as they are.
    void Fill(uint8_t* mask, int32_t width, int32_t height);

private:
    struct TEdge {
        double x0, y0, x1, y1;
        double slope;               // dx / dy
        int32_t firstRow, lastRow;  // rows whose centre the edge crosses, inclusive
        int32_t dir;                // +1 downwards, -1 upwards
    };
    void AddLine(double x0, double y0, double x1, double y1);

    std::vector<TEdge> edges_;
    std::vector<uint32_t> active_;
    struct TCrossing {
        double x;
        int32_t dir;
    };
    std::vector<TCrossing> crossings_;
    double startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
    bool open_ = false;
};

}  // namespace vek
