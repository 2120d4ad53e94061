// Redrawing only the changed part of a band: every draw routine cut to a
// window's columns and rows gives the pixels of the whole draw there and
// writes nothing else, and over many frames of moving, turning, fading and
// off-screen commands the compositor's screen and what it presents stay
// those of a full recompose.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ImageTestUtil.h"
#include "graphics/ARGB8888CellDrawLib.h"

namespace vek {
namespace {

using test::MakeImage;
using test::Pixels;
using test::RecordingTarget;
using test::TTestRandom;

// A picture of random colours whose alpha runs through 0, 255 and values
// between in short random runs, so that pairs of fully transparent pixels,
// half-transparent pairs and opaque runs all occur.
std::unique_ptr<TARGB8888> Speckled(int32_t w, int32_t h, TTestRandom& rnd) {
    auto img = MakeImage(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t pick = rnd.Next() % 4;
            const uint32_t alpha = pick == 0 ? 0u : pick == 1 ? 255u : rnd.Next() & 255;
            img->ScanLine(y)[x] = alpha << 24 | (rnd.Next() & 0xFFFFFF);
        }
    img->UpdateAlphaFlag();
    return img;
}

TQuad Turned(float cx, float cy, float w, float h, float degrees, float sw, float sh) {
    TQuad q;
    const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    const float px[4] = {-w / 2, w / 2, w / 2, -w / 2}, py[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const float us[4] = {0, sw, sw, 0}, vs[4] = {0, 0, sh, sh};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = cx + px[i] * c - py[i] * s;
        q.Y[i] = cy + px[i] * s + py[i] * c;
        q.U[i] = q.MU[i] = us[i];
        q.V[i] = q.MV[i] = vs[i];
    }
    return q;
}

TEST(CellDrawColumns, EveryDrawCutToColumnsAndRowsMatchesTheWholeDrawThereAndWritesNothingElse) {
    TTestRandom rnd;
    constexpr int32_t kW = 41, kH = 12;
    auto src = Speckled(23, 9, rnd), second = Speckled(23, 9, rnd);
    const TDrawStyle blend{2, 255, 0xFFFFFF, 0}, tinted{2, 200, 0xC08040, 0x101010}, screen{3, 255, 0xFFFFFF, 0};
    TQuad rect;
    const float xs[4] = {3, 26, 26, 3}, ys[4] = {1, 1, 10, 10}, us[4] = {0, 23, 23, 0}, vs[4] = {0, 0, 9, 9};
    for (int i = 0; i < 4; ++i) rect.X[i] = xs[i], rect.Y[i] = ys[i], rect.U[i] = us[i], rect.V[i] = vs[i];
    TQuad stretched = rect, offLeft = rect;
    for (float& x : stretched.X) x = x * 1.5f - 2;
    for (float& x : offLeft.X) x -= 8;
    const TQuad turned = Turned(20, 6, 30, 11, 17, 23, 9);
    using Draw = std::function<void(TARGB8888*, TClipWindow)>;
    const struct {
        const char* name;
        Draw draw;
    } draws[] = {
        {"rect blend", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, rect, blend, w); }},
        {"rect tinted", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, rect, tinted, w); }},
        {"rect screen", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, rect, screen, w); }},
        {"rect copy", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, rect, TDrawStyle{1, 255, 0xFFFFFF, 0}, w); }},
        {"off the left", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, offLeft, blend, w); }},
        {"stretched", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, stretched, blend, w); }},
        {"turned", [&](TARGB8888* d, TClipWindow w) { src->DrawQuad(d, turned, tinted, w); }},
        {"cross fade", [&](TARGB8888* d, TClipWindow w) { src->DrawCrossFadeQuad(d, second.get(), turned, 90, blend, w); }},
        {"rule quad", [&](TARGB8888* d, TClipWindow w) { src->DrawRuleQuad(d, second.get(), turned, 120, 2, blend, w); }},
        {"alpha mask", [&](TARGB8888* d, TClipWindow w) { src->DrawAlphaMaskQuad(d, second.get(), rect, 70, blend, w); }},
        {"rule rect", [&](TARGB8888* d, TClipWindow w) { src->DrawRuleRect(d, 4, 2, 0, 0, 23, 9, 140, 3, w); }},
        {"fill", [&](TARGB8888* d, TClipWindow w) { d->FillQuad(rect, 0x336699, 0x101010, 150, 2, w); }},
        {"turned fill", [&](TARGB8888* d, TClipWindow w) { d->FillQuad(turned, 0x336699, 0, 150, 3, w); }},
    };
    const auto below = Speckled(kW, kH, rnd);
    for (const auto& d : draws) {
        auto whole = MakeImage(kW, kH);
        below->Copy(whole.get(), 0, 0, 0, 0, kW, kH);
        d.draw(whole.get(), TClipWindow{0, kH});
        // Cuts at odd and even columns, one column wide, at the edges, empty;
        // with all rows, and with rows inside the draw, at its top and
        // bottom edges and beside it.
        for (const auto& [top, bottom] :
             std::vector<std::pair<int32_t, int32_t>>{{0, kH}, {3, 7}, {1, 2}, {0, 1}, {9, kH}, {5, 5}}) {
            for (const auto& [left, right] : std::vector<std::pair<int32_t, int32_t>>{
                     {0, kW}, {5, 6}, {6, 7}, {4, 17}, {5, 18}, {0, 1}, {kW - 1, kW}, {-9, 3}, {30, 99}, {9, 9}}) {
                auto cut = MakeImage(kW, kH);
                below->Copy(cut.get(), 0, 0, 0, 0, kW, kH);
                d.draw(cut.get(), TClipWindow{top, bottom, {}, left, right});
                for (int32_t y = 0; y < kH; ++y)
                    for (int32_t x = 0; x < kW; ++x) {
                        const bool inside = x >= left && x < right && y >= top && y < bottom;
                        const uint32_t want = inside ? whole->ScanLine(y)[x] : below->ScanLine(y)[x];
                        ASSERT_EQ(cut->ScanLine(y)[x], want) << d.name << ", columns " << left << ".." << right
                                                             << ", rows " << top << ".." << bottom << ", pixel ("
                                                             << x << ", " << y << ")";
                    }
            }
        }
    }
}

// A copy and a blend drawn in one pass give the pixels of the two draws one
// after the other, for blends inside, across the edges of and beside the
// copy, cut to odd and even columns, on one interlace field, modulated; a
// pair of another kind is refused and draws nothing.
TEST(CellDrawColumns, ACopyAndABlendInOnePassMatchTheTwoDraws) {
    TTestRandom rnd;
    constexpr int32_t kW = 41, kH = 14;
    auto backdrop = MakeImage(30, 12, 0xFF405060u);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 30; ++x) backdrop->ScanLine(y)[x] = 0xFF000000u | (rnd.Next() & 0xFFFFFF);
    backdrop->UpdateAlphaFlag();
    auto sprite = Speckled(13, 9, rnd);
    using TRect = TARGB8888::TRectDraw;
    const TRect copy{5, 1, 0, 0, 30, 12, TDrawStyle{2, 255, 0xFFFFFF, 0}};
    const TDrawStyle blend{2, 255, 0xFFFFFF, 0}, faded{2, 140, 0xFFFFFF, 0}, tinted{2, 200, 0xC08040, 0x101010};
    const struct {
        const char* name;
        TRect below, above;
        TClipWindow window;
        bool drawn;
    } cases[] = {
        {"inside", copy, {10, 2, 0, 0, 13, 9, blend}, {0, kH}, true},
        {"faded, odd cut", copy, {11, 4, 0, 0, 13, 9, faded}, {0, kH, {}, 14, 19}, true},
        {"tinted, even cut", copy, {9, 0, 0, 0, 13, 9, tinted}, {0, kH, {}, 12, 30}, true},
        {"rows below the copy", copy, {12, 8, 0, 0, 13, 9, blend}, {0, kH}, true},
        {"part of the source", copy, {8, 3, 2, 1, 11, 8, faded}, {0, kH}, true},
        {"one field", copy, {10, 2, 0, 0, 13, 9, faded}, {0, kH, {true, 1}, 3, 40}, true},
        {"rows of the band", copy, {10, 2, 0, 0, 13, 9, blend}, {4, 9, {}, 7, 33}, true},
        {"past the copy's edge", copy, {28, 2, 0, 0, 13, 9, blend}, {0, kH}, false},
        {"a copy that blends", {5, 1, 0, 0, 30, 12, faded}, {10, 2, 0, 0, 13, 9, blend}, {0, kH}, false},
        {"an opaque blend", copy, {10, 2, 0, 0, 30, 12, blend}, {0, kH}, false},
        {"screen mode", copy, {10, 2, 0, 0, 13, 9, TDrawStyle{3, 255, 0xFFFFFF, 0}}, {0, kH}, false},
    };
    const auto below = Speckled(kW, kH, rnd);
    for (const auto& c : cases) {
        const TARGB8888& over = std::string(c.name) == "an opaque blend" ? *backdrop : *sprite;
        auto twice = MakeImage(kW, kH), once = MakeImage(kW, kH);
        below->Copy(twice.get(), 0, 0, 0, 0, kW, kH);
        below->Copy(once.get(), 0, 0, 0, 0, kW, kH);
        backdrop->DrawRect(twice.get(), c.below.dx, c.below.dy, c.below.sx1, c.below.sy1, c.below.sx2, c.below.sy2,
                           c.below.style, c.window);
        over.DrawRect(twice.get(), c.above.dx, c.above.dy, c.above.sx1, c.above.sy1, c.above.sx2, c.above.sy2,
                      c.above.style, c.window);
        ASSERT_EQ(backdrop->DrawRectPair(once.get(), c.below, over, c.above, c.window), c.drawn) << c.name;
        if (c.drawn)
            EXPECT_EQ(Pixels(*once), Pixels(*twice)) << c.name;
        else
            EXPECT_EQ(Pixels(*once), Pixels(*below)) << c.name;
    }
}

// One scene element: what it adds to the compositor in a given frame.
using Element = std::function<void(TARGB8888CellDraw&, int frame)>;

struct TScenePictures {
    TTestRandom rnd;
    std::unique_ptr<TARGB8888> backdrop = MakeImage(203, 130, 0xFF203040u);
    std::unique_ptr<TARGB8888> sprite = Speckled(37, 45, rnd);
    std::unique_ptr<TARGB8888> other = Speckled(37, 45, rnd);
    std::unique_ptr<TARGB8888> snapshot = Speckled(203, 130, rnd);
    std::unique_ptr<TARGB8888> disc = MakeImage(37, 45, 0u);
};

// Runs the frames twice, incrementally and with every band marked (a full
// recompose), and compares the screens after every frame and, without
// interlacing, what each presented.
// `change`, when given, changes pictures once before each frame.
void ExpectSameAsFullRecompose(const std::string& name, const std::vector<Element>& scene, int frames,
                               bool interlaced, const std::function<void(int frame)>& change = {}) {
    constexpr int32_t kW = 203, kH = 130;  // odd width, a short last band
    TARGB8888CellDraw incremental, full;
    incremental.SetSize(kW, kH);
    full.SetSize(kW, kH);
    RecordingTarget shownIncremental(kW, kH), shownFull(kW, kH);
    for (int frame = 0; frame < frames; ++frame) {
        const TInterlace field{interlaced, frame & 1};
        if (change) change(frame);
        for (TARGB8888CellDraw* cd : {&incremental, &full}) {
            for (const Element& e : scene) e(*cd, frame);
        }
        full.MarkAllDirty();
        incremental.Render(0xFF000000u, field, 65535, 1, 1);
        full.Render(0xFF000000u, field, 65535, 1, 1);
        ASSERT_EQ(Pixels(incremental.Screen()), Pixels(full.Screen())) << name << ", frame " << frame;
        if (interlaced) continue;
        incremental.PresentToSurface(shownIncremental, 0, field, false, 0);
        full.PresentToSurface(shownFull, 0, field, false, 0);
        ASSERT_EQ(shownIncremental.pixels, shownFull.pixels) << name << ", presented frame " << frame;
    }
}

TEST(CellDrawColumns, ScenesComposeAsAFullRecomposeWould) {
    TScenePictures p;
    TARGB8888* sprite = p.sprite.get();
    TARGB8888* other = p.other.get();
    TARGB8888* snapshot = p.snapshot.get();
    TARGB8888* backdrop = p.backdrop.get();
    TARGB8888* disc = p.disc.get();
    const Element backdropImage = [=](TARGB8888CellDraw& cd, int) {
        cd.AddImage(backdrop, 0, 2, 0xFFFFFF, 0, 255, 0, 0, 0, 203, 130, 0, 0);
    };
    // Moves an odd number of columns a frame, across both screen edges.
    const Element across = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(sprite, 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 37, 45, static_cast<float>(-30 + f * 13 % 260),
                    static_cast<float>(40 + f % 3));
    };
    const Element still = [=](TARGB8888CellDraw& cd, int) {
        cd.AddImage(other, 0, 2, 0xFFFFFF, 0, 255, 7, 0, 0, 37, 45, 90, 50);
    };
    // Fading while it drifts right of the still one, under a translucent
    // fill: the backdrop and it are drawn in one pass across the still one.
    const Element fading = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(sprite, 0, 2, 0xFFFFFF, 0, 250 - f * 7, 8, 0, 0, 37, 45, static_cast<float>(140 + f % 5), 20);
        cd.AddFill(0xC0101828u, 2, 9, 5, 55, 198, 120);
    };
    // Partly above, below, left and right of the screen, fading.
    const Element offScreen = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(other, 0, 3, 0xFFFFFF, 0, 40 + f * 9 % 200, 6, 0, 0, 37, 45, -17, -20);
        cd.AddImage(sprite, 0, 2, 0xFFFFFF, 0, 255, 6, 0, 0, 37, 45, 180, 110 - f % 2);
    };
    const Element turning = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddQuad(Turned(60 + f * 3 % 90, 64, 50, 70, static_cast<float>(f * 11), 37, 45), sprite, 2, 0xE0C0FF,
                   0x080808, 220, 8, 0);
        cd.AddFill(0xC0FF8000u, 4, 9, static_cast<float>(f * 5 % 150), 100, static_cast<float>(f * 5 % 150 + 9), 107);
    };
    const Element twoPictures = [=](TARGB8888CellDraw& cd, int f) {
        const TQuad q = Turned(100 + f % 7, 60, 60, 50, static_cast<float>(f * 4), 37, 45);
        cd.AddCrossFadeQuad(q, sprite, other, 2, 0xFFFFFF, 0, 255, f * 20 % 256, 10, 0);
        cd.AddRuleQuad(Turned(40, 30 + f % 5, 30, 40, 0, 37, 45), sprite, other, 2, 0xFFFFFF, 0, 255,
                       1 + f * 30 % 255, 3, 11, 0);
        cd.AddAlphaMaskQuad(Turned(160 - f % 9, 90, 37, 45, 0, 37, 45), sprite, other, 2, 0xFFFFFF, 0, 255, 100, 12,
                            0);
    };
    // A transition over everything: the snapshot fading over the scene,
    // then a rule, then a colour, each over several frames.
    const Element transition = [=](TARGB8888CellDraw& cd, int f) {
        if (f < 4) return;
        if (f < 9)
            cd.AddImage(snapshot, 0, 2, 0xFFFFFF, 0, 255 - f * 25, 60000, 0, 0, 203, 130, 0, 0);
        else if (f < 14)
            cd.AddRule(snapshot, (f - 8) * 40, 3, 2, 0xFFFFFF, 0, 60000, 0, 0, 203, 130, 0, 0);
        else if (f < 17)
            cd.AddFill(static_cast<uint32_t>(f * 40) << 24 | 0x102030u, 3, 60000, 0, 0, 203, 130);
    };
    // Still for a few frames between moves, and shown and hidden: the
    // columns a command leaves must be redrawn as well as those it enters.
    const Element jumping = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(sprite, 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 37, 45, static_cast<float>(f / 5 * 41 % 190 - 10), 30);
    };
    const Element blinking = [=](TARGB8888CellDraw& cd, int f) {
        if (f / 6 % 2 == 0) cd.AddImage(other, 0, 2, 0xFFFFFF, 0, 255, 6, 0, 0, 37, 45, 120, 70);
    };
    // Three changes far apart in the same bands (a band keeps two boxes,
    // so two of them share one), the middle one jumping between them.
    const Element apart = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(sprite, 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 37, 45, static_cast<float>(2 + f % 3), 30);
        cd.AddImage(other, 0, 2, 0xFFFFFF, 0, 255 - f * 5, 6, 0, 0, 37, 45, 165, 40);
        cd.AddFill(0xA0FF8000u, 2, 7, static_cast<float>(f % 4 < 2 ? 70 : 110), 35, static_cast<float>(f % 4 < 2 ? 79 : 119), 44);
    };
    // A figure with wide transparent margins (its rows hold ink in their
    // middle only) moving by fractions of a pixel and fading; every twelfth
    // frame its pixels change (a new serial; its ink is known again once
    // they have stood a few frames), and for a while it is also drawn
    // stretched.
    const Element figure = [=](TARGB8888CellDraw& cd, int f) {
        if (f % 12 == 3) {
            for (int32_t y = 0; y < 45; ++y)
                for (int32_t x = 0; x < 37; ++x) {
                    const int32_t dx = x - 18, dy = y - 22;
                    const bool inside = dx * dx + dy * dy < (10 + f % 5) * (10 + f % 5);
                    disc->ScanLine(y)[x] = inside ? (0x80u + static_cast<uint32_t>(f)) << 24 | 0x40A0C0u : 0u;
                }
            disc->Touch();
        }
        cd.AddImage(disc, 0, 2, 0xFFFFFF, 0, 255 - f * 6, 5, 0, 0, 37, 45, 20.0f + f * 0.4f, 30.0f + f * 0.3f);
        if (f > 10 && f < 16) cd.AddQuad(Turned(140, 70, 55.5f, 67.5f, 0, 37, 45), disc, 2, 0xFFFFFF, 0, 200, 6, 0);
    };
    const struct {
        const char* name;
        std::vector<Element> scene;
    } cases[] = {
        {"a figure with transparent margins", {backdropImage, figure, still}},
        {"three changes apart", {backdropImage, apart}},
        {"jumping and blinking", {backdropImage, jumping, blinking}},
        {"moving sprite", {backdropImage, still, across}},
        {"fading beside a still one", {backdropImage, still, fading}},
        {"screen edges", {backdropImage, offScreen, across}},
        {"turned quads", {backdropImage, turning, still}},
        {"two-picture quads", {twoPictures, across}},
        {"transition", {backdropImage, across, still, transition}},
    };
    for (const auto& c : cases) {
        ExpectSameAsFullRecompose(c.name, c.scene, 24, false);
        ExpectSameAsFullRecompose(std::string(c.name) + ", interlaced", c.scene, 24, true);
    }
}

// A picture that changes in small areas it names (as a window's text does
// with each typed character) redraws those areas' columns in the bands they
// reach; anything else it is drawn through, a plain change, or more changes
// than the picture keeps, redraws it whole. The same picture is drawn 1:1,
// partly off the screen, stretched and turned.
TEST(CellDrawColumns, PicturesChangedInAreasComposeAsAFullRecomposeWould) {
    TScenePictures p;
    TTestRandom rnd;
    auto text = Speckled(70, 80, rnd);
    TARGB8888* backdrop = p.backdrop.get();
    TARGB8888* picture = text.get();
    const auto paint = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        for (int32_t y = std::max(y1, 0); y < std::min(y2, 80); ++y)
            for (int32_t x = std::max(x1, 0); x < std::min(x2, 70); ++x)
                picture->ScanLine(y)[x] = rnd.Next() % 3 == 0 ? 0u : rnd.Next();
    };
    // Frame by frame: one area, two areas, an area reaching past the
    // picture's edges, a plain change, nothing, many areas.
    const auto change = [&](int f) {
        const int32_t x = static_cast<int32_t>(rnd.Next() % 60), y = static_cast<int32_t>(rnd.Next() % 70);
        switch (f % 6) {
            case 0: paint(x, y, x + 9, y + 11); picture->TouchArea({x, y, x + 9, y + 11}); break;
            case 1:
                paint(x, y, x + 5, y + 5);
                picture->TouchArea({x, y, x + 5, y + 5});
                paint(60 - x, 70 - y, 65 - x, 78 - y);
                picture->TouchArea({60 - x, 70 - y, 65 - x, 78 - y});
                break;
            case 2: paint(-4, y, 6, y + 20); picture->TouchArea({-4, y, 6, y + 20}); break;
            case 3: paint(x, y, x + 3, y + 3); picture->Touch(); break;
            case 4: break;
            default:
                for (int i = 0; i < 10; ++i) {
                    paint(x + i, y, x + i + 1, y + 1);
                    picture->TouchArea({x + i, y, x + i + 1, y + 1});
                }
                break;
        }
    };
    const Element backdropImage = [=](TARGB8888CellDraw& cd, int) {
        cd.AddImage(backdrop, 0, 2, 0xFFFFFF, 0, 255, 0, 0, 0, 203, 130, 0, 0);
    };
    const Element plain = [=](TARGB8888CellDraw& cd, int) {
        cd.AddImage(picture, 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 70, 80, 40, 25);
    };
    const Element edges = [=](TARGB8888CellDraw& cd, int) {
        cd.AddImage(picture, 0, 2, 0xC0FFFF, 0x101010, 200, 6, 0, 0, 70, 80, -31, 70);
        cd.AddImage(picture, 0, 3, 0xFFFFFF, 0, 255, 6, 10, 5, 70, 80, 160, -20);
    };
    const Element drawnOtherwise = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddQuad(Turned(120, 65, 105, 80, 0, 70, 80), picture, 2, 0xFFFFFF, 0, 255, 7, 0);
        cd.AddQuad(Turned(60, 90, 50, 60, static_cast<float>(f % 2 * 20), 70, 80), picture, 2, 0xFFFFFF, 0, 255, 8,
                   0);
    };
    const Element moving = [=](TARGB8888CellDraw& cd, int f) {
        cd.AddImage(picture, 0, 2, 0xFFFFFF, 0, 255, 9, 0, 0, 70, 80, static_cast<float>(f * 7 % 150), 30);
    };
    const struct {
        const char* name;
        std::vector<Element> scene;
    } cases[] = {
        {"one to one", {backdropImage, plain}},
        {"screen edges", {backdropImage, edges}},
        {"stretched and turned", {backdropImage, plain, drawnOtherwise}},
        {"changing while it moves", {backdropImage, moving, plain}},
    };
    for (const auto& c : cases) {
        ExpectSameAsFullRecompose(c.name, c.scene, 30, false, change);
        ExpectSameAsFullRecompose(std::string(c.name) + ", interlaced", c.scene, 30, true, change);
    }
}

// A picture's areas since an older serial: the union of the areas touched
// since, as long as every change since named its area and is still kept.
TEST(CellDrawColumns, APictureTellsTheAreaChangedSinceAnEarlierSerial) {
    TARGB8888 picture;
    picture.SetSize(50, 50);
    const uint32_t start = picture.Serial;
    TPictureArea area;
    ASSERT_TRUE(picture.ChangedSince(start, area));
    EXPECT_TRUE(area.Empty());
    picture.TouchArea({10, 10, 12, 14});
    const uint32_t second = picture.Serial;
    picture.TouchArea({20, 5, 22, 6});
    picture.TouchArea({});  // a change of no pixels
    ASSERT_TRUE(picture.ChangedSince(start, area));
    EXPECT_EQ((std::vector<int32_t>{area.X1, area.Y1, area.X2, area.Y2}), (std::vector<int32_t>{10, 5, 22, 14}));
    ASSERT_TRUE(picture.ChangedSince(second, area));
    EXPECT_EQ((std::vector<int32_t>{area.X1, area.Y1, area.X2, area.Y2}), (std::vector<int32_t>{20, 5, 22, 6}));
    EXPECT_FALSE(picture.ChangedSince(second - 100, area));  // never this picture's
    // A plain change, a serial set by hand, a new size or more changes than
    // are kept: not known.
    const struct {
        const char* name;
        std::function<void()> step;
    } breaks[] = {
        {"touch", [&] { picture.Touch(); }},
        {"serial set", [&] { picture.Serial = NextSerial(); }},
        {"new size", [&] { picture.SetSize(40, 40); }},
        {"many changes",
         [&] {
             for (int i = 0; i < 20; ++i) picture.TouchArea({i, 0, i + 1, 1});
         }},
    };
    for (const auto& b : breaks) {
        picture.TouchArea({1, 1, 2, 2});
        const uint32_t before = picture.Serial;
        b.step();
        picture.TouchArea({3, 3, 4, 4});
        EXPECT_FALSE(picture.ChangedSince(before, area)) << b.name;
        const uint32_t after = picture.Serial;
        picture.TouchArea({5, 5, 6, 6});
        EXPECT_TRUE(picture.ChangedSince(after, area)) << b.name;
    }
}

// The point of the columns: a small sprite moving in a wide band redraws and
// presents its own columns, old and new, not the band.
TEST(CellDrawColumns, AMovingSpriteRedrawsAndPresentsOnlyItsColumns) {
    TARGB8888CellDraw cd;
    cd.SetSize(400, 60);
    auto sprite = MakeImage(20, 20, 0xFF00FF00u);
    RecordingTarget target(400, 60);
    const auto frame = [&](float x) {
        cd.AddImage(sprite.get(), 0, 2, 0xFFFFFF, 0, 255, 1, 0, 0, 20, 20, x, 10);
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        cd.PresentToSurface(target, 0, false, false, 0);
    };
    for (int i = 0; i < 4; ++i) frame(100);
    ASSERT_TRUE(cd.PendingArea(0).Empty());
    target.pixels.assign(target.pixels.size(), 0);
    frame(130);
    const TARGB8888CellDraw::TBandArea c = cd.PendingArea(0);
    EXPECT_LE(c.left, 100);
    EXPECT_GE(c.right, 150);
    EXPECT_LT(c.right - c.left, 70);
    EXPECT_EQ(target.At(135, 15), 0xFF00FF00u);
    EXPECT_EQ(target.At(105, 15), 0xFF000000u);  // where it was, presented again
    EXPECT_EQ(target.At(300, 15), 0u);           // far from it: not converted
    // The next two frames carry the change on (other buffers, other field).
    frame(130);
    EXPECT_EQ(cd.PendingArea(0).left, c.left);
    frame(130);
    frame(130);
    EXPECT_TRUE(cd.PendingArea(0).Empty());
}

// A typed character in a window picture spanning two bands redraws its own
// box in the one band it reaches; the display is shown that and the moving
// sprite's columns and rows as two rectangles, not the box around both.
TEST(CellDrawColumns, ATypedCharacterRedrawsAndPresentsOnlyItsBox) {
    TARGB8888CellDraw cd;
    cd.SetSize(400, 180);
    auto sprite = MakeImage(20, 20, 0xFF00FF00u);
    auto window = MakeImage(380, 100, 0x80102030u);
    RecordingTarget target(400, 180);
    const auto frame = [&](float spriteX) {
        cd.AddImage(sprite.get(), 0, 2, 0xFFFFFF, 0, 255, 1, 0, 0, 20, 20, spriteX, 10);
        cd.AddImage(window.get(), 0, 2, 0xFFFFFF, 0, 255, 2, 0, 0, 380, 100, 10, 70);
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        cd.PresentToSurface(target, 0, false, false, 0);
    };
    for (int i = 0; i < 4; ++i) frame(30);
    for (int32_t y = 5; y < 17; ++y)
        for (int32_t x = 200; x < 210; ++x) window->ScanLine(y)[x] = 0xFFFFFFFFu;
    window->TouchArea({200, 5, 210, 17});
    target.pixels.assign(target.pixels.size(), 0);
    frame(34);
    const TARGB8888CellDraw::TBandArea typed = cd.PendingArea(1);
    EXPECT_LE(typed.left, 210);
    EXPECT_GE(typed.right, 220);
    EXPECT_LT(typed.right - typed.left, 20);
    EXPECT_TRUE(cd.PendingArea(2).Empty());
    EXPECT_EQ(cd.BandsRedrawn(), 2);
    EXPECT_EQ(target.At(215, 80), 0xFFFFFFFFu);
    // Each rectangle is its change's rows too, not its band's.
    ASSERT_EQ(target.rects.size(), 2u);
    EXPECT_LE(target.rects[0].y1, 10);
    EXPECT_GE(target.rects[0].y2, 30);
    EXPECT_LT(target.rects[0].y2 - target.rects[0].y1, 30);
    EXPECT_LT(target.rects[0].x2, 100);
    EXPECT_EQ(target.rects[1].x1, typed.left);
    EXPECT_EQ(target.rects[1].x2, typed.right);
    EXPECT_GE(target.rects[1].y1, 60);
    EXPECT_LE(target.rects[1].y1, 75);
    EXPECT_GE(target.rects[1].y2, 87);
    EXPECT_LT(target.rects[1].y2 - target.rects[1].y1, 20);
    EXPECT_EQ(target.rects[1].y1, cd.PendingArea(1).top);
    EXPECT_EQ(target.rects[1].y2, cd.PendingArea(1).bottom);
    EXPECT_EQ(target.At(215, 100), 0u);  // below the character: not converted
}

// A picture's ink rows are known only once its pixels have stood still for
// some frames, and then give each row's first and last column with alpha.
TEST(CellDrawColumns, APictureKnowsItsInkRowsOnceItStandsStill) {
    auto p = MakeImage(6, 3, 0u);
    p->ScanLine(0)[2] = 0x01000000u;
    p->ScanLine(0)[4] = 0xFF123456u;
    p->ScanLine(2)[0] = 0x80FFFFFFu;
    p->Touch();
    uint64_t frame = 100;
    EXPECT_EQ(p->InkRows(frame), nullptr);
    EXPECT_EQ(p->InkRows(frame + TARGB8888::kInkStill - 1), nullptr);
    const auto* ink = p->InkRows(frame + TARGB8888::kInkStill);
    ASSERT_NE(ink, nullptr);
    ASSERT_EQ(ink->size(), 3u);
    EXPECT_EQ((*ink)[0], std::make_pair(2, 5));
    EXPECT_EQ((*ink)[1].first, (*ink)[1].second);  // no ink
    EXPECT_EQ((*ink)[2], std::make_pair(0, 1));
    // A change of the pixels: unknown again until they stand still.
    frame += 50;
    p->ScanLine(1)[3] = 0xFF000000u;
    p->Touch();
    EXPECT_EQ(p->InkRows(frame), nullptr);
    ink = p->InkRows(frame + TARGB8888::kInkStill);
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ((*ink)[1], std::make_pair(3, 4));
}

// Two changes far apart in one band are redrawn and presented as two boxes:
// the columns between them are neither redrawn nor converted.
TEST(CellDrawColumns, ChangesFarApartInABandAreTwoBoxes) {
    TARGB8888CellDraw cd;
    cd.SetSize(400, 60);
    auto left = MakeImage(20, 20, 0xFF00FF00u), right = MakeImage(20, 20, 0xFFFF0000u);
    RecordingTarget target(400, 60);
    const auto frame = [&](float leftX, uint8_t rightOpacity) {
        cd.AddImage(left.get(), 0, 2, 0xFFFFFF, 0, 255, 1, 0, 0, 20, 20, leftX, 10);
        cd.AddImage(right.get(), 0, 2, 0xFFFFFF, 0, rightOpacity, 1, 0, 0, 20, 20, 300, 30);
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        cd.PresentToSurface(target, 0, false, false, 0);
    };
    for (int i = 0; i < 4; ++i) frame(30, 255);
    target.pixels.assign(target.pixels.size(), 0);
    frame(33, 128);
    const TARGB8888CellDraw::TBandAreas& areas = cd.PendingAreas(0);
    ASSERT_FALSE(areas.box[0].Empty());
    ASSERT_FALSE(areas.box[1].Empty());
    const TARGB8888CellDraw::TBandArea a = areas.box[0].left < areas.box[1].left ? areas.box[0] : areas.box[1];
    const TARGB8888CellDraw::TBandArea b = areas.box[0].left < areas.box[1].left ? areas.box[1] : areas.box[0];
    EXPECT_LT(a.right, 60);
    EXPECT_GT(b.left, 290);
    EXPECT_EQ(cd.PendingArea(0).left, a.left);
    EXPECT_EQ(cd.PendingArea(0).right, b.right);
    EXPECT_EQ(target.At(40, 15), 0xFF00FF00u);
    EXPECT_EQ(target.At(310, 35), 0xFF7F0000u);
    EXPECT_EQ(target.At(150, 15), 0u);  // between them: not converted
    EXPECT_EQ(target.rects.size(), 2u);
}

// An opaque picture one column or one row short of a band hides nothing in
// the column or row it leaves: what lies below must still show there.
TEST(CellDrawColumns, AnOpaquePictureShortOfTheBandsEdgeHidesNothingBeyondIt) {
    constexpr int32_t kW = 203, kH = 130;
    constexpr uint32_t kRed = 0xFFFF0000u;
    const auto cover = MakeImage(kW, kH, 0xFF203040u);
    const struct {
        const char* name;
        float x, y, w, h;  // the picture's place and size
        int32_t px, py;    // a pixel it leaves
    } cases[] = {
        {"a column short on the right", 0, 0, kW - 1, kH, kW - 1, 10},
        {"a column short on the left", 1, 0, kW - 1, kH, 0, 10},
        {"a row short of the last band", 0, 0, kW, kH - 1, 100, kH - 1},
        {"a row short of the first band's bottom", 0, 0, kW, 59, 100, 59},
    };
    for (const auto& c : cases) {
        TARGB8888CellDraw cd;
        cd.SetSize(kW, kH);
        cd.AddFill(kRed, 1, 1, 0, 0, kW, kH);
        cd.AddImage(cover.get(), 0, 1, 0xFFFFFF, 0, 255, 2, 0, 0, c.w, c.h, c.x, c.y);
        cd.Render(0xFF000000u, false, 65535, 1, 1);
        EXPECT_EQ(cd.Screen().ScanLine(c.py)[c.px], kRed) << c.name;
        EXPECT_EQ(cd.Screen().ScanLine(5)[100], 0xFF203040u) << c.name;
    }
}

}  // namespace
}  // namespace vek
