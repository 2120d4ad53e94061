// demoart: draws the demo game's pictures (backgrounds, the girl's faces,
// button states, the window frame, a rule for wipes and the street lamp's
// flickering glow, a motion movie) from shapes, so
// the demo carries no drawn material and the repository stays small. The
// pictures are the same on every machine (no random source but a fixed
// generator, no floating-point library calls whose results could differ
// beyond a colour step). The build runs it:
//   demoart OUTDIR        writes OUTDIR/*.png and OUTDIR/lamp.m
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "animation/MotionMovieWriter.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/ImageCodecs.h"

namespace {

using vek::TBitmap;

struct Colour {
    double r, g, b, a;
};

Colour Rgb(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

Colour Mix(Colour x, Colour y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A picture in straight-alpha floating point; shapes are painted over it
// with a coverage of 0..1 per pixel, which gives their edges anti-aliasing.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Colour{0, 0, 0, 0}) {}
    int W() const { return w_; }
    int H() const { return h_; }

    // Paints `colour(x, y)` with coverage `cover(x, y)` over the box.
    void Paint(int x0, int y0, int x1, int y1, const std::function<double(double, double)>& cover,
               const std::function<Colour(double, double)>& colour) {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w_), y1 = std::min(y1, h_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const double c = std::clamp(cover(cx, cy), 0.0, 1.0);
                if (c <= 0) continue;
                Colour s = colour(cx, cy);
                s.a *= c;
                Colour& d = px_[static_cast<size_t>(y) * w_ + x];
                const double a = s.a + d.a * (1 - s.a);
                if (a <= 0) continue;
                d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
                d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
                d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
                d.a = a;
            }
    }
    void Fill(const std::function<Colour(double, double)>& colour) {
        Paint(0, 0, w_, h_, [](double, double) { return 1.0; }, colour);
    }
    // Shapes given by a signed distance (negative inside): the edge gets one
    // pixel of coverage ramp.
    void Shape(int x0, int y0, int x1, int y1, const std::function<double(double, double)>& distance, Colour c) {
        Paint(x0, y0, x1, y1, [&](double x, double y) { return 0.5 - distance(x, y); }, [&](double, double) { return c; });
    }
    void Ellipse(double cx, double cy, double rx, double ry, Colour c) {
        Shape(int(cx - rx - 2), int(cy - ry - 2), int(cx + rx + 3), int(cy + ry + 3),
              [=](double x, double y) {
                  const double nx = (x - cx) / rx, ny = (y - cy) / ry;
                  return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
              },
              c);
    }
    void Circle(double cx, double cy, double r, Colour c) { Ellipse(cx, cy, r, r, c); }
    void RoundRect(double x0, double y0, double x1, double y1, double r, Colour c) {
        Shape(int(x0 - 1), int(y0 - 1), int(x1 + 2), int(y1 + 2),
              [=](double x, double y) {
                  const double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
                  const double dx = std::abs(x - (x0 + x1) / 2) - hx, dy = std::abs(y - (y0 + y1) / 2) - hy;
                  const double ox = std::max(dx, 0.0), oy = std::max(dy, 0.0);
                  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0) - r;
              },
              c);
    }
    // A thick line from (ax, ay) to (bx, by) with round ends.
    void Line(double ax, double ay, double bx, double by, double width, Colour c) {
        Shape(int(std::min(ax, bx) - width - 2), int(std::min(ay, by) - width - 2), int(std::max(ax, bx) + width + 3),
              int(std::max(ay, by) + width + 3),
              [=](double x, double y) {
                  const double vx = bx - ax, vy = by - ay, wx = x - ax, wy = y - ay;
                  const double t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0, 1.0);
                  const double dx = wx - vx * t, dy = wy - vy * t;
                  return std::sqrt(dx * dx + dy * dy) - width / 2;
              },
              c);
    }
    // An arc of the circle (cx, cy, r) from angle a0 to a1 (radians,
    // clockwise from the right on screen), as a stroke.
    void Arc(double cx, double cy, double r, double a0, double a1, double width, Colour c) {
        const int steps = 16;
        for (int i = 0; i < steps; ++i) {
            const double t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
            Line(cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width, c);
        }
    }
    // Everything below the curve y = top(x) takes the colour.
    void Below(const std::function<double(double)>& top, const std::function<Colour(double, double)>& colour) {
        Paint(0, 0, w_, h_, [&](double x, double y) { return y - top(x) + 0.5; }, colour);
    }
    // A convex or concave polygon, sampled 4 x 4 per pixel.
    void Polygon(const std::vector<std::pair<double, double>>& p, Colour c) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto [x, y] : p) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        auto inside = [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const auto [xi, yi] = p[i];
                const auto [xj, yj] = p[j];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        };
        Paint(int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2,
              [&](double x, double y) {
                  int n = 0;
                  for (int sy = 0; sy < 4; ++sy)
                      for (int sx = 0; sx < 4; ++sx) n += inside(x - 0.5 + (sx + 0.5) / 4, y - 0.5 + (sy + 0.5) / 4);
                  return n / 16.0;
              },
              [&](double, double) { return c; });
    }
    // A soft glow: alpha falling off from the centre.
    void Glow(double cx, double cy, double r, Colour c) {
        Paint(int(cx - r), int(cy - r), int(cx + r + 1), int(cy + r + 1), [](double, double) { return 1.0; },
              [=](double x, double y) {
                  const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
                  Colour k = c;
                  k.a *= std::max(0.0, 1 - d) * std::max(0.0, 1 - d);
                  return k;
              });
    }

    TBitmap Pixels() const {
        TBitmap b(w_, h_);
        for (int y = 0; y < h_; ++y) {
            uint32_t* row = b.ScanLine(y);
            for (int x = 0; x < w_; ++x) {
                const Colour& c = px_[static_cast<size_t>(y) * w_ + x];
                auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                row[x] = byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
            }
        }
        return b;
    }

    bool Save(const std::string& path, vek::TPngKind kind) const { return WriteFile(path, vek::EncodePng(Pixels(), kind)); }

    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(f);
    }

private:
    int w_, h_;
    std::vector<Colour> px_;
};

// A fixed generator, so stars and windows fall in the same places always.
struct Random {
    uint32_t s = 12345;
    double Next() {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xFFFF) / 65536.0;
    }
};

std::function<Colour(double, double)> Vertical(std::vector<std::pair<double, uint32_t>> stops) {
    return [stops](double, double y) {
        for (size_t i = 1; i < stops.size(); ++i)
            if (y <= stops[i].first)
                return Mix(Rgb(stops[i - 1].second), Rgb(stops[i].second),
                           (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first));
        return Rgb(stops.back().second);
    };
}

std::function<Colour(double, double)> Flat(Colour c) {
    return [c](double, double) { return c; };
}

void Stars(Canvas& c, int count, double maxY, uint32_t seed) {
    Random r{seed};
    for (int i = 0; i < count; ++i) {
        const double x = r.Next() * c.W(), y = r.Next() * maxY, size = 0.6 + r.Next() * 1.2;
        c.Circle(x, y, size, Rgb(0xFFFFF0, 0.5 + r.Next() * 0.5));
    }
}

// ---- backgrounds (800 x 600) ------------------------------------------------

void Title(Canvas& c) {
    c.Fill(Vertical({{0, 0x070B24}, {380, 0x2B2456}, {600, 0x4A3466}}));
    Stars(c, 160, 420, 7);
    c.Glow(690, 105, 150, Rgb(0xFFF2C0, 0.35));
    c.Circle(690, 105, 52, Rgb(0xFFF6D8));
    c.Circle(710, 94, 46, Rgb(0x1A1A40, 0.15));
    c.Below([](double x) { return 470 + 30 * std::sin(x / 130) + 14 * std::sin(x / 47 + 1); }, Flat(Rgb(0x1B1636)));
    c.Below([](double x) { return 530 + 20 * std::sin(x / 90 + 2); }, Flat(Rgb(0x0E0C20)));
}

void Park(Canvas& c) {
    c.Fill(Vertical({{0, 0x27306E}, {200, 0x8A4F8C}, {330, 0xF08A5D}, {400, 0xF9C784}}));
    c.Glow(520, 390, 200, Rgb(0xFFD890, 0.55));
    c.Circle(520, 395, 48, Rgb(0xFFE6A8));
    c.Below([](double x) { return 385 + 25 * std::sin(x / 110 + 0.5) + 10 * std::sin(x / 37); }, Flat(Rgb(0x6B4A6E)));
    c.Below([](double x) { return 450 + 12 * std::sin(x / 160); }, Vertical({{430, 0x4A3450}, {600, 0x2A1E30}}));
    // A tree on the left and a lamp on the right, dark against the sky.
    c.RoundRect(118, 250, 138, 470, 6, Rgb(0x24182A));
    for (auto [x, y, r] : {std::tuple{128.0, 220.0, 70.0}, {80.0, 260.0, 52.0}, {176.0, 258.0, 55.0}, {128.0, 170.0, 48.0}})
        c.Circle(x, y, r, Rgb(0x2C1F35));
    c.RoundRect(688, 300, 696, 480, 3, Rgb(0x24182A));
    c.Glow(692, 296, 40, Rgb(0xFFE9A0, 0.7));
    c.Circle(692, 296, 9, Rgb(0xFFF0C0));
}

void Street(Canvas& c) {
    c.Fill(Vertical({{0, 0x0A1030}, {420, 0x24305E}}));
    Stars(c, 60, 200, 11);
    Random r{21};
    double x = -10;
    while (x < 800) {
        const double w = 70 + r.Next() * 70, h = 160 + r.Next() * 200, top = 470 - h;
        c.RoundRect(x, top, x + w, 480, 2, Rgb(0x121831));
        for (double wy = top + 16; wy < 450; wy += 28)
            for (double wx = x + 10; wx + 12 < x + w - 6; wx += 22)
                if (r.Next() < 0.45) c.RoundRect(wx, wy, wx + 12, wy + 14, 1, Rgb(0xFFD77A, 0.85));
        x += w + 6;
    }
    c.Below([](double) { return 470; }, Vertical({{470, 0x23233A}, {600, 0x12121C}}));
    for (double lx : {150.0, 430.0, 710.0}) {
        c.RoundRect(lx - 3, 360, lx + 3, 520, 2, Rgb(0x0C0C14));
        c.Glow(lx, 358, 60, Rgb(0xFFE0A0, 0.55));
        c.Circle(lx, 358, 8, Rgb(0xFFF3D0));
    }
}

void Hill(Canvas& c) {
    c.Fill(Vertical({{0, 0x040718}, {300, 0x101A44}, {520, 0x2A3A6A}}));
    // A band of faint stars across the sky, with the scattered ones over it.
    Random r{5};
    for (int i = 0; i < 500; ++i) {
        const double t = r.Next() * 800, off = (r.Next() - 0.5) * 120;
        c.Circle(t, 80 + t * 0.3 + off, 0.5 + r.Next() * 0.6, Rgb(0xD8E0FF, 0.3 + r.Next() * 0.4));
    }
    Stars(c, 200, 440, 9);
    // The town far below, then the grass of the hilltop.
    c.Below([](double) { return 470; }, Flat(Rgb(0x0B1026)));
    for (int i = 0; i < 90; ++i) c.Circle(r.Next() * 800, 474 + r.Next() * 20, 1.2, Rgb(0xFFB060, 0.8));
    c.Below([](double x) { return 500 - 60 * std::exp(-std::pow((x - 250) / 260, 2)); }, Vertical({{430, 0x1E3A2A}, {600, 0x0B1A12}}));
}

void Room(Canvas& c) {
    c.Fill(Vertical({{0, 0xE8D2B0}, {430, 0xD9BE98}}));
    c.Below([](double) { return 430; }, Vertical({{430, 0x8A5A3C}, {600, 0x5E3C28}}));
    // A window onto the night with the moon, and a lamp's warm light.
    c.RoundRect(430, 90, 690, 320, 6, Rgb(0x6E4A30));
    c.RoundRect(442, 102, 678, 308, 3, Rgb(0x18224E));
    c.Circle(610, 160, 26, Rgb(0xFFF6D8));
    c.Line(560, 102, 560, 308, 8, Rgb(0x6E4A30));
    c.Line(442, 205, 678, 205, 8, Rgb(0x6E4A30));
    c.RoundRect(90, 300, 250, 440, 8, Rgb(0x7A5236));
    c.RoundRect(160, 230, 172, 300, 3, Rgb(0x3A2A20));
    c.Polygon({{130, 180}, {202, 180}, {222, 236}, {110, 236}}, Rgb(0xF4E0B0));
    c.Glow(166, 215, 230, Rgb(0xFFD890, 0.45));
}

// ---- the girl (260 x 480, transparent) -----------------------------------

enum class Face { Normal, Blink, Smile, Surprise };

void Girl(Canvas& c, Face face) {
    const Colour hair = Rgb(0x3A2418), skin = Rgb(0xF8DCC8), dress = Rgb(0x4A6FB5), line = Rgb(0x3A2418);
    c.Ellipse(130, 130, 84, 110, hair);                                              // hair behind
    for (double side : {-1.0, 1.0}) {                                                // arms
        c.Line(130 + side * 66, 222, 130 + side * 84, 360, 22, dress);
        c.Circle(130 + side * 85, 372, 12, skin);
    }
    c.Ellipse(130, 222, 72, 34, dress);                                               // shoulders
    c.Polygon({{72, 222}, {188, 222}, {226, 480}, {34, 480}}, dress);                 // dress
    c.Line(80, 330, 180, 330, 6, Rgb(0x3A5A98));                                      // waist
    c.Polygon({{96, 188}, {164, 188}, {150, 230}, {110, 230}}, Rgb(0xFFFFFF));        // collar
    c.Polygon({{118, 196}, {142, 196}, {136, 224}, {124, 224}}, Rgb(0xD04A5A));       // ribbon
    c.RoundRect(116, 160, 144, 196, 8, skin);                                         // neck
    c.Ellipse(130, 118, 64, 70, skin);                                                // face
    c.Polygon({{62, 100}, {90, 52}, {130, 40}, {176, 52}, {200, 104}, {170, 78}, {130, 84}, {96, 76}}, hair);
    c.Ellipse(96, 150, 12, 7, Rgb(0xF4A0A0, 0.5));                                    // cheeks
    c.Ellipse(164, 150, 12, 7, Rgb(0xF4A0A0, 0.5));
    const double pi = 3.14159265358979;
    switch (face) {
        case Face::Normal:
            for (double ex : {104.0, 156.0}) {
                c.Ellipse(ex, 122, 9, 13, Rgb(0x3B2A50));
                c.Circle(ex + 3, 117, 3, Rgb(0xFFFFFF));
            }
            c.Line(122, 160, 138, 160, 3, line);
            break;
        case Face::Blink:
            for (double ex : {104.0, 156.0}) c.Arc(ex, 116, 10, pi * 0.15, pi * 0.85, 3, line);
            c.Line(122, 160, 138, 160, 3, line);
            break;
        case Face::Smile:
            for (double ex : {104.0, 156.0}) c.Arc(ex, 128, 10, pi * 1.15, pi * 1.85, 3.5, line);
            c.Arc(130, 150, 14, pi * 0.2, pi * 0.8, 3, line);
            break;
        case Face::Surprise:
            for (double ex : {104.0, 156.0}) {
                c.Ellipse(ex, 120, 11, 15, Rgb(0x3B2A50));
                c.Circle(ex + 3, 114, 4, Rgb(0xFFFFFF));
            }
            c.Ellipse(130, 162, 7, 9, Rgb(0x8A3030));
            break;
    }
}

// ---- widgets ---------------------------------------------------------------

// The faces of a button: resting, under the pointer, pressed, locked.
void Button(Canvas& c, int state) {
    const Colour fill = state == 0   ? Rgb(0x1C2A58, 0.8)
                        : state == 1 ? Rgb(0x3A5AA8, 0.9)
                        : state == 2 ? Rgb(0x14203F, 0.95)
                                     : Rgb(0x2A2A34, 0.7);
    const Colour edge = state == 0 ? Rgb(0xA8B8E8) : state == 3 ? Rgb(0x6A6A7A) : Rgb(0xFFD880);
    const double d = state == 2 ? 2 : 0;
    c.RoundRect(2, 2 + d, 258, 50 + d, 14, edge);
    c.RoundRect(5, 5 + d, 255, 47 + d, 11, fill);
    c.Paint(5, 5, 255, 26, [=](double, double y) { return y > 5 + d && y < 26 + d ? 0.18 : 0.0; }, Flat(Rgb(0xFFFFFF)));
}

// The message window's frame, 760 x 150.
void Window(Canvas& c) {
    c.RoundRect(0, 0, 760, 150, 18, Rgb(0xC8D4F8, 0.9));
    c.RoundRect(3, 3, 757, 147, 15, Rgb(0x101830, 0.82));
}

// The line under a speaker's name, shown over the window only while a
// name is: it would cross a narrator's ruby and first line.
void NameLine(Canvas& c) { c.Line(1, 2, 177, 2, 1.5, Rgb(0xC8D4F8, 0.5)); }

// ---- the system menu and the save screen ----

// A pane behind the menu's buttons.
void MenuPanel(Canvas& c) {
    c.RoundRect(0, 0, 280, 330, 20, Rgb(0xC8D4F8, 0.9));
    c.RoundRect(3, 3, 277, 327, 17, Rgb(0x101830, 0.88));
}

// The menu's buttons: a plate with a drawn sign, since a menu button shows
// no caption. 240 x 60.
enum class Sign { Save, Load, Log, Title };
void MenuButton(Canvas& c, Sign sign) {
    const Colour ink = Rgb(0xFFD880);
    c.RoundRect(2, 2, 238, 58, 14, Rgb(0xA8B8E8));
    c.RoundRect(5, 5, 235, 55, 11, Rgb(0x1C2A58, 0.9));
    switch (sign) {
        case Sign::Save:  // a disk
            c.RoundRect(100, 12, 140, 50, 4, ink);
            c.RoundRect(108, 12, 132, 26, 2, Rgb(0x1C2A58));
            c.RoundRect(106, 34, 134, 48, 2, Rgb(0xF0F0F0));
            break;
        case Sign::Load:  // an arrow out of a tray
            c.Line(120, 46, 120, 16, 5, ink);
            c.Line(120, 14, 106, 28, 5, ink);
            c.Line(120, 14, 134, 28, 5, ink);
            c.Line(100, 48, 140, 48, 4, ink);
            break;
        case Sign::Log:  // lines of text
            for (int i = 0; i < 4; ++i) c.Line(98, 16 + i * 9.0, i == 3 ? 126 : 142, 16 + i * 9.0, 3.5, ink);
            break;
        case Sign::Title:  // a house
            c.Polygon({{120, 10}, {146, 30}, {94, 30}}, ink);
            c.RoundRect(101, 29, 139, 50, 2, ink);
            c.RoundRect(115, 36, 125, 50, 1, Rgb(0x1C2A58));
            break;
    }
}

// A save slot's plate, 380 x 110; the thumbnail sits at its left.
void SlotPlate(Canvas& c) {
    c.RoundRect(0, 0, 380, 110, 14, Rgb(0xA8B8E8));
    c.RoundRect(3, 3, 377, 107, 11, Rgb(0x1C2A58, 0.9));
}

// Page buttons: one dot or two, 70 x 40.
void PageButton(Canvas& c, int dots) {
    c.RoundRect(0, 0, 70, 40, 10, Rgb(0xA8B8E8));
    c.RoundRect(3, 3, 67, 37, 8, Rgb(0x1C2A58, 0.9));
    for (int i = 0; i < dots; ++i) c.Circle(35 + (i - (dots - 1) / 2.0) * 16, 20, 5, Rgb(0xFFD880));
}

// Back to the game: a cross, 70 x 40.
void CloseButton(Canvas& c) {
    c.RoundRect(0, 0, 70, 40, 10, Rgb(0xA8B8E8));
    c.RoundRect(3, 3, 67, 37, 8, Rgb(0x1C2A58, 0.9));
    c.Line(25, 10, 45, 30, 4, Rgb(0xFFD880));
    c.Line(45, 10, 25, 30, 4, Rgb(0xFFD880));
}

// The picture of a slot without a save: the size of a thumbnail.
void NoData(Canvas& c) {
    c.Fill([](double, double) { return Rgb(0x2A2A34); });
    c.Line(44, 48, 84, 48, 3, Rgb(0x6A6A7A));
}

// The mark on the newest save: a small star.
void NewMark(Canvas& c) {
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 5.0 : 12.0, t = 3.14159265358979 * (i / 5.0 - 0.5);
        star.push_back({13 + r * std::cos(t), 13 + r * std::sin(t)});
    }
    c.Polygon(star, Rgb(0xFFD880));
}

// The backlog's scroll bar: a slim track 16 x 440 and its thumb 16 x 48.
void LogTrack(Canvas& c) {
    c.RoundRect(0, 0, 16, 440, 8, Rgb(0xC8D4F8, 0.35));
    c.RoundRect(6, 6, 10, 434, 2, Rgb(0x101830, 0.6));
}

void LogThumb(Canvas& c) {
    c.RoundRect(0, 0, 16, 48, 8, Rgb(0xFFD880, 0.95));
    c.RoundRect(3, 3, 13, 45, 5, Rgb(0x3A5AA8, 0.9));
}

// The backlog's mark of a voiced line, 24 x 24: a loudspeaker and a wave.
void VoiceIcon(Canvas& c) {
    c.Polygon({{3, 9}, {8, 9}, {14, 4}, {14, 20}, {8, 15}, {3, 15}}, Rgb(0xFFD880));
    c.Arc(14, 12, 6, -0.9, 0.9, 2, Rgb(0xFFD880));
}

// The wipe rule: grey levels that open from the centre outwards in rings.
void Rule(Canvas& c) {
    c.Fill([&](double x, double y) {
        const double dx = (x - 400) / 500, dy = (y - 300) / 500;
        const double v = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 0.72);
        return Colour{v, v, v, 1};
    });
}

// The left street lamp's glow flickering, as a motion movie of 120 x 120
// 32-bit frames (alpha kept), 100 ms each; the steady frames are one
// picture that the others link to.
std::vector<uint8_t> LampMovie() {
    const double strength[] = {1.0, 0.75, 1.0, 1.0, 0.55, 0.9, 1.0, 0.8};
    vek::TMotionMovieFile movie;
    movie.Length = 800;
    for (size_t i = 0; i < std::size(strength); ++i) {
        vek::TMotionMovieFrame& f = movie.Frames.emplace_back();
        if (i > 0 && strength[i] == 1.0) {
            f.LinkTo = 0;
            continue;
        }
        Canvas c(120, 120);
        c.Glow(60, 60, 60, Rgb(0xFFE6A8, 0.6 * strength[i]));
        c.Glow(60, 60, 18, Rgb(0xFFF6E0, 0.8 * strength[i]));
        f.Format = 17;
        f.Data = vek::EncodeRawFrame(17, c.Pixels());
    }
    return vek::WriteMotionMovie(movie);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: demoart OUTDIR\n", stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    struct Item {
        const char* file;
        int w, h;
        std::function<void(Canvas&)> draw;
        vek::TPngKind kind;
    };
    const std::vector<Item> items = {
        {"title.png", 800, 600, Title, vek::TPngKind::Rgb},
        {"park.png", 800, 600, Park, vek::TPngKind::Rgb},
        {"street.png", 800, 600, Street, vek::TPngKind::Rgb},
        {"hill.png", 800, 600, Hill, vek::TPngKind::Rgb},
        {"room.png", 800, 600, Room, vek::TPngKind::Rgb},
        {"girl_normal.png", 260, 480, [](Canvas& c) { Girl(c, Face::Normal); }, vek::TPngKind::Rgba},
        {"girl_blink.png", 260, 480, [](Canvas& c) { Girl(c, Face::Blink); }, vek::TPngKind::Rgba},
        {"girl_smile.png", 260, 480, [](Canvas& c) { Girl(c, Face::Smile); }, vek::TPngKind::Rgba},
        {"girl_surprise.png", 260, 480, [](Canvas& c) { Girl(c, Face::Surprise); }, vek::TPngKind::Rgba},
        {"button_rest.png", 260, 54, [](Canvas& c) { Button(c, 0); }, vek::TPngKind::Rgba},
        {"button_hover.png", 260, 54, [](Canvas& c) { Button(c, 1); }, vek::TPngKind::Rgba},
        {"button_down.png", 260, 54, [](Canvas& c) { Button(c, 2); }, vek::TPngKind::Rgba},
        {"button_locked.png", 260, 54, [](Canvas& c) { Button(c, 3); }, vek::TPngKind::Rgba},
        {"window.png", 760, 150, Window, vek::TPngKind::Rgba},
        {"nameline.png", 178, 4, NameLine, vek::TPngKind::Rgba},
        {"../System/Menu/panel.png", 280, 330, MenuPanel, vek::TPngKind::Rgba},
        {"../System/Menu/save.png", 240, 60, [](Canvas& c) { MenuButton(c, Sign::Save); }, vek::TPngKind::Rgba},
        {"../System/Menu/load.png", 240, 60, [](Canvas& c) { MenuButton(c, Sign::Load); }, vek::TPngKind::Rgba},
        {"../System/Menu/log.png", 240, 60, [](Canvas& c) { MenuButton(c, Sign::Log); }, vek::TPngKind::Rgba},
        {"../System/Menu/title.png", 240, 60, [](Canvas& c) { MenuButton(c, Sign::Title); }, vek::TPngKind::Rgba},
        {"../System/FileSelect/slot.png", 380, 110, SlotPlate, vek::TPngKind::Rgba},
        {"../System/FileSelect/page1.png", 70, 40, [](Canvas& c) { PageButton(c, 1); }, vek::TPngKind::Rgba},
        {"../System/FileSelect/page2.png", 70, 40, [](Canvas& c) { PageButton(c, 2); }, vek::TPngKind::Rgba},
        {"../System/FileSelect/close.png", 70, 40, CloseButton, vek::TPngKind::Rgba},
        {"../System/FileSelect/nodata.png", 128, 96, NoData, vek::TPngKind::Rgb},
        {"../System/FileSelect/new.png", 26, 26, NewMark, vek::TPngKind::Rgba},
        {"rule.png", 800, 600, Rule, vek::TPngKind::Grey},
        {"log_track.png", 16, 440, LogTrack, vek::TPngKind::Rgba},
        {"log_thumb.png", 16, 48, LogThumb, vek::TPngKind::Rgba},
        // The backlog screen reads this one as a plain picture from its folder.
        {"../System/Log/voice.png", 24, 24, VoiceIcon, vek::TPngKind::Rgba},
    };
    for (const Item& item : items) {
        // The screens' pictures go into their own folders beside graphics/.
        std::filesystem::create_directories((out / item.file).parent_path(), ec);
        Canvas c(item.w, item.h);
        item.draw(c);
        std::filesystem::create_directories((out / item.file).parent_path(), ec);
        if (!c.Save((out / item.file).string(), item.kind)) {
            std::fprintf(stderr, "demoart: cannot write %s\n", (out / item.file).string().c_str());
            return 1;
        }
    }
    if (!Canvas::WriteFile((out / "lamp.m").string(), LampMovie())) {
        std::fprintf(stderr, "demoart: cannot write %s\n", (out / "lamp.m").string().c_str());
        return 1;
    }
    return 0;
}
