// The band compositor: changed-band detection and the three-frame present,
// priority order, opaque covering, zoom, smoothing, presentation of pending
// bands, and the mended faults (band-bound quads, both serials compared,
// reserved command slots, clamped dirty marks, wide sort keys, frame numbers
// of pictures that select no frames).
#include <gtest/gtest.h>

#include <vector>

#include "ImageTestUtil.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Kernels.h"

namespace vek {
namespace {

using test::MakeImage;
using test::RecordingTarget;

constexpr uint32_t kBlack = 0xFF000000u;

TEST(CellDraw, RoundPriorityRoundsNegativeHalvesUp) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{999.5, 1000}, {-0.5, 0}, {-1.5, -1}, {-1.6, -2}, {2.5, 3}, {1e20, INT32_MAX}, {-1e20, INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(RoundPriority(c.in), c.out) << c.in;
    // Corners are made whole the same way when a command is added.
    TARGB8888CellDraw cd;
    TQuad q;
    const float xs[4] = {-0.5f, 2.5f, 0.49999997f, -1.5f}, ys[4] = {-70000.5f, 1e10f, 3.5f, -2.5f};
    for (int i = 0; i < 4; ++i) q.X[i] = xs[i], q.Y[i] = ys[i];
    cd.AddQuad(q, nullptr, 1, 0, 0, 255, 0, 0);
    const TQuad& r = cd.Command(0).Quad;
    EXPECT_EQ(std::vector<float>(r.X, r.X + 4), (std::vector<float>{0, 3, 0, -1}));
    EXPECT_EQ(std::vector<float>(r.Y, r.Y + 4), (std::vector<float>{-70001, 2147483647.0f, 4, -2}));
}

TEST(CellDraw, AChangeIsRedrawnAndPresentedOnExactlyThreeFrames) {
    TARGB8888CellDraw cd;
    cd.SetSize(64, 150);  // three bands, the last one 30 rows
    RecordingTarget target(64, 150);
    std::vector<int> redrawn, presented;
    for (int frame = 0; frame < 8; ++frame) {
        // The fill moves into band 1 at frame 4 (changing bands 0 and 1).
        const float y = frame < 4 ? 10.f : 70.f;
        cd.AddFill(0xFFFF0000u, 1, 5, 0, y, 8, y + 8);
        cd.Render(kBlack, false, 65535, 1, 1);
        redrawn.push_back(cd.BandsRedrawn());
        const int before = target.presents;
        cd.PresentToSurface(target, 0, false, false, 0);
        presented.push_back(target.presents - before);
    }
    // First frame: every band is new; later only the changed two.
    EXPECT_EQ(redrawn, (std::vector<int>{3, 3, 3, 0, 2, 2, 2, 0}));
    EXPECT_EQ(presented, (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(target.At(0, 70), 0xFFFF0000u);
    EXPECT_EQ(target.At(0, 10), kBlack);
}

TEST(CellDraw, ChangedPixelsWithoutANewSerialStayStale) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 8);
    auto img = MakeImage(4, 4, 0xFF00FF00u);
    for (int i = 0; i < 4; ++i) {
        cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 0, 0, 0, 4, 4, 0, 0);
        cd.Render(kBlack, false, 65535, 1, 1);
    }
    img->Clear(0, 0, 4, 4, 0xFF0000FFu);
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 0, 0, 0, 4, 4, 0, 0);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], 0xFF00FF00u);
    img->Touch();
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 0, 0, 0, 4, 4, 0, 0);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], 0xFF0000FFu);
}

TEST(CellDraw, BothSerialsOfATwoPictureCommandAreCompared) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 8);
    auto a = MakeImage(8, 8, 0xFF102030u), b = MakeImage(8, 8, 0xFF405060u);
    TQuad q;
    const float xs[4] = {0, 8, 8, 0}, ys[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; ++i) q.X[i] = q.U[i] = q.MU[i] = xs[i], q.Y[i] = q.V[i] = q.MV[i] = ys[i];
    auto frame = [&](uint32_t sa, uint32_t sb) {
        a->Serial = sa;
        b->Serial = sb;
        cd.AddCrossFadeQuad(q, a.get(), b.get(), 1, 0xFFFFFF, 0, 255, 128, 0, 0);
        cd.Render(kBlack, false, 65535, 1, 1);
    };
    for (int i = 0; i < 4; ++i) frame(1, 2);
    ASSERT_EQ(cd.BandsRedrawn(), 0);
    // 2 | 1 == 1 | 2: ORed serials would call this unchanged.
    frame(2, 1);
    EXPECT_EQ(cd.BandsRedrawn(), 1);
}

TEST(CellDraw, EqualPrioritiesDrawInTheOrderAdded) {
    TARGB8888CellDraw cd;
    cd.SetSize(4, 4);
    cd.AddFill(0xFF0000FFu, 1, 7, 0, 0, 4, 4);
    cd.AddFill(0xFF00FF00u, 1, 3, 0, 0, 4, 4);  // lower priority: drawn first
    cd.AddFill(0xFFFF0000u, 1, 7, 0, 0, 2, 4);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], 0xFFFF0000u);
    EXPECT_EQ(cd.Screen().ScanLine(0)[3], 0xFF0000FFu);
}

TEST(CellDraw, AnOpaqueCoverEmptiesTheBandAndTranslucentCommandsDoNot) {
    TARGB8888CellDraw cd;
    cd.SetSize(16, 120);
    auto opaque = MakeImage(16, 120, 0xFF808080u);
    cd.AddFill(0x80FF0000u, 2, 1, 0, 0, 16, 120);
    cd.AddImage(opaque.get(), 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 16, 120, 0, 0);
    cd.AddFill(0x80FFFFFFu, 3, 9, 0, 0, 16, 120);  // screen mode: translucent
    cd.Render(kBlack, false, 65535, 1, 1);
    for (int band = 0; band < 2; ++band) {
        ASSERT_EQ(cd.BandListCount(band), 2) << band;
        EXPECT_EQ(cd.BandEntry(band, 0).Image, opaque.get());
        EXPECT_EQ(cd.BandEntry(band, 1).Mode, 3u);
    }
    // A white screen-mode fill depends on what is below: it hides nothing.
    cd.AddImage(opaque.get(), 0, 2, 0xFFFFFF, 0, 255, 5, 0, 0, 16, 120, 0, 0);
    cd.AddFill(0xFFFFFFFFu, 8, 9, 0, 0, 16, 120);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.BandListCount(0), 2);
}

TEST(CellDraw, MaxPriorityAndZoomLimit) {
    TARGB8888CellDraw cd;
    cd.SetSize(20, 20);
    cd.ZoomLimit = 1000;
    cd.AddFill(0xFF00FF00u, 1, 10, 5, 5, 15, 15);       // zoomed x2 about the centre: covers all
    cd.AddFill(0xFFFF0000u, 1, 999.5f, 0, 0, 2, 2);     // sorts as 1000: not zoomed
    cd.AddFill(0xFF0000FFu, 1, 70000, 18, 18, 20, 20);  // at or above MaxPriority: left out
    cd.Render(kBlack, false, 60000, 2, 2);
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], 0xFFFF0000u);
    EXPECT_EQ(cd.Screen().ScanLine(0)[5], 0xFF00FF00u);
    EXPECT_EQ(cd.Screen().ScanLine(19)[19], 0xFF00FF00u);
}

TEST(CellDraw, HugePrioritiesKeepTheirOrder) {
    TARGB8888CellDraw cd;
    cd.SetSize(4, 4);
    // Keys of int32 priorities times 256 need more than 32 bits: wrapped,
    // the top priority would sort low and pass the MaxPriority test.
    cd.AddFill(0xFFFF0000u, 1, 2147483647.0f, 0, 0, 4, 4);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], kBlack);
    cd.AddFill(0xFF00FF00u, 1, 16777214.0f, 0, 0, 4, 4);
    cd.AddFill(0xFFFF0000u, 1, 100, 0, 0, 4, 4);
    cd.AddFill(0xFF0000FFu, 1, 2147483647.0f, 0, 0, 4, 4);
    cd.Render(kBlack, false, -1, 1, 1);  // -1 & 0xFFFFFF: everything below 16777215
    EXPECT_EQ(cd.Screen().ScanLine(0)[0], 0xFF00FF00u);
}

TEST(CellDraw, TheBackgroundAndTransitionKeepTheirSlotsWhenTheSceneFloodsTheList) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 8);
    // Invisible fills take command slots without reaching any band.
    for (int i = 0; i < 400; ++i) cd.AddFill(0x00FF0000u, 2, 1, 0, 0, 1, 1);
    cd.SetReservedOpen(true);
    cd.AddFill(0x80FFFFFFu, 2, 60000, 4, 0, 8, 8);  // the graphic's transition
    cd.SetReservedOpen(false);
    EXPECT_EQ(cd.CommandCount(), 255);
    cd.Render(0xFF123456u, false, 65535, 1, 1);
    EXPECT_EQ(cd.Screen().ScanLine(7)[0], 0xFF123456u);
    EXPECT_NE(cd.Screen().ScanLine(7)[6], 0xFF123456u);
}

TEST(CellDraw, AQuadDrawnIntoABandLeavesTheNextBandAlone) {
    // A skewed quad crossing row 60, drawn through band 0's window.
    auto screen = MakeImage(32, 120, kBlack);
    TQuad q;
    const float xs[4] = {2, 30, 28, 0}, ys[4] = {40, 40, 80, 80};
    for (int i = 0; i < 4; ++i) q.X[i] = xs[i], q.Y[i] = ys[i];
    screen->FillQuad(q, 0xFFFFFF, 0, 255, 1, TClipWindow{0, 60});
    EXPECT_EQ(screen->ScanLine(59)[10], 0xFFFFFFFFu);
    EXPECT_EQ(screen->ScanLine(60)[10], kBlack);
    auto src = MakeImage(32, 40, 0xFF00FF00u);
    for (int i = 0; i < 4; ++i) q.U[i] = xs[i], q.V[i] = ys[i] - 40;
    src->DrawQuad(screen.get(), q, TDrawStyle{1, 255, 0xFFFFFF, 0}, TClipWindow{0, 60});
    EXPECT_EQ(screen->ScanLine(60)[10], kBlack);
}

// A frame number changes what a picture with a frame hook (a movie) shows,
// and nothing for any other picture: only the first redraws its band.
TEST(CellDraw, AFrameNumberRedrawsOnlyPicturesThatSelectFrames) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 120);
    auto still = MakeImage(8, 8, 0xFF102030u), movie = MakeImage(8, 8, 0xFF405060u);
    std::vector<int32_t> selected;
    movie->OnSelectFrame = [&](int32_t f) { selected.push_back(f); };
    TQuad top, bottom;
    const float xs[4] = {0, 8, 8, 0}, ys[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; ++i) {
        top.X[i] = bottom.X[i] = top.U[i] = bottom.U[i] = xs[i];
        top.Y[i] = top.V[i] = bottom.V[i] = ys[i];
        bottom.Y[i] = ys[i] + 60;
    }
    auto frame = [&](int32_t stillFrame, int32_t movieFrame) {
        cd.AddQuad(top, still.get(), 1, 0xFFFFFF, 0, 255, 0, stillFrame);
        cd.AddQuad(bottom, movie.get(), 1, 0xFFFFFF, 0, 255, 0, movieFrame);
        cd.Render(kBlack, false, 65535, 1, 1);
    };
    for (int i = 0; i < 4; ++i) frame(0, 0);
    ASSERT_EQ(cd.BandsRedrawn(), 0);
    frame(1, 0);
    EXPECT_EQ(cd.BandsRedrawn(), 0);
    selected.clear();
    frame(1, 1);
    EXPECT_EQ(cd.BandsRedrawn(), 1);
    EXPECT_EQ(selected, std::vector<int32_t>{1});
}

TEST(CellDraw, MarkDirtyClampsRowsOutsideTheScreen) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 120);
    for (int i = 0; i < 4; ++i) cd.Render(kBlack, false, 65535, 1, 1);
    cd.MarkDirty(-100000, -5);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.BandsRedrawn(), 1);
    cd.MarkDirty(INT32_MAX - 10, INT32_MAX);
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.BandsRedrawn(), 2);  // band 0 still pending, band 1 new
}

TEST(CellDraw, SmoothingLeavesATrailThatHalvesEachFrame) {
    TARGB8888CellDraw cd;
    cd.SetSize(40, 4);
    cd.AddFill(0xFFFFFFFFu, 1, 1, 0, 0, 10, 4);
    cd.Render(kBlack, false, 65535, 1, 1);
    std::vector<uint32_t> trail;
    for (int frame = 0; frame < 4; ++frame) {
        cd.AddFill(0xFFFFFFFFu, 1, 1, 20, 0, 30, 4);
        if (frame == 0) cd.SetSmoothRequest();
        cd.Render(kBlack, false, 65535, 1, 1);
        trail.push_back(cd.Screen().ScanLine(0)[5]);
    }
    // Alpha averages too: 255 and 255 give 127 + 127.
    EXPECT_EQ(trail, (std::vector<uint32_t>{0xFE7F7F7Fu, 0xFE3F3F3Fu, 0xFE1F1F1Fu, 0xFE0F0F0Fu}));
    EXPECT_EQ(cd.SmoothCount(0), 13);
}

TEST(CellDraw, PresentCopiesPendingBandsOrEverythingWhenForced) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 130);
    RecordingTarget target(8, 130);
    for (int i = 0; i < 4; ++i) {
        cd.Render(kBlack, false, 65535, 1, 1);
        cd.PresentToSurface(target, 0, false, false, 0);
    }
    target.pixels.assign(target.pixels.size(), 0);
    cd.AddFill(0xFF00FF00u, 1, 1, 0, 70, 8, 80);  // band 1 only
    cd.Render(kBlack, false, 65535, 1, 1);
    ASSERT_TRUE(cd.PresentToSurface(target, 0, false, false, 0));
    EXPECT_EQ(target.At(0, 0), 0u);  // band 0 not copied
    EXPECT_EQ(target.At(0, 75), 0xFF00FF00u);
    EXPECT_EQ(target.At(0, 125), 0u);
    // Forced: every row, even in the interlaced mode.
    ASSERT_TRUE(cd.PresentToSurface(target, 0, true, true, 0));
    EXPECT_EQ(target.At(0, 125), kBlack);
    EXPECT_EQ(target.At(0, 124), kBlack);
    target.failLock = true;
    EXPECT_FALSE(cd.PresentToSurface(target, 0, false, true, 0));
}

// The interlace field travels with each frame's Render and present: only
// the rows of that field are drawn and converted, whether a band is drawn
// straight onto the screen or through the band buffer (afterimage), and a
// frame that does not interlace afterwards draws every row again.
TEST(CellDraw, InterlacedFramesDrawAndPresentOnlyTheirField) {
    constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;
    TARGB8888CellDraw cd;
    cd.SetSize(8, 130);
    RecordingTarget target(8, 130);
    auto rowsOf = [&](auto&& pixel) {
        std::vector<uint32_t> rows;
        for (int y = 0; y < 130; ++y) rows.push_back(pixel(y));
        return rows;
    };
    auto fields = [](uint32_t even, uint32_t odd) {
        std::vector<uint32_t> rows;
        for (int y = 0; y < 130; ++y) rows.push_back(y & 1 ? odd : even);
        return rows;
    };
    auto screen = [&](int y) { return cd.Screen().ScanLine(y)[7]; };
    auto shown = [&](int y) { return target.At(7, y); };

    cd.Render(kRed, TInterlace{true, 1}, 65535, 1, 1);
    EXPECT_EQ(rowsOf(screen), fields(0, kRed));
    ASSERT_TRUE(cd.PresentToSurface(target, 0, TInterlace{true, 1}, false, 0));
    EXPECT_EQ(rowsOf(shown), fields(0, kRed));

    cd.SetSmoothRequest();  // this frame goes through the band buffer
    cd.Render(kBlue, TInterlace{true, 0}, 65535, 1, 1);
    ASSERT_TRUE(cd.PresentToSurface(target, 0, TInterlace{true, 0}, false, 0));
    // The afterimage averages the new even rows with the old (transparent)
    // ones; the odd rows keep the red of the last frame.
    const uint32_t halfBlue = 0x7F00007Fu;
    EXPECT_EQ(rowsOf(screen), fields(halfBlue, kRed));
    EXPECT_EQ(rowsOf(shown), fields(halfBlue | 0xFF000000u, kRed));

    cd.ClearSmooth();
    cd.Render(kGreen, false, 65535, 1, 1);
    ASSERT_TRUE(cd.PresentToSurface(target, 0, false, false, 0));
    EXPECT_EQ(rowsOf(screen), fields(kGreen, kGreen));
    EXPECT_EQ(rowsOf(shown), fields(kGreen, kGreen));
}

// The display conversion works on pairs of columns (fours on a 5-6-5
// surface); presenting still converts every column of a screen whose width
// is not a multiple of that, band by band and when forced.
TEST(CellDraw, AnOddWidthScreenIsPresentedToItsLastColumn) {
    TARGB8888CellDraw cd;
    cd.SetSize(7, 130);
    RecordingTarget target(7, 130);
    cd.AddFill(0xFF00FF00u, 1, 1, 0, 70, 7, 80);
    cd.Render(0xFF123456u, false, 65535, 1, 1);
    ASSERT_TRUE(cd.PresentToSurface(target, 0, false, false, 0));
    for (int y : {0, 69, 70, 79, 129}) EXPECT_EQ(target.At(6, y), target.At(0, y)) << "row " << y;
    EXPECT_EQ(target.At(6, 75), 0xFF00FF00u);
    target.pixels.assign(target.pixels.size(), 0);
    ASSERT_TRUE(cd.PresentToSurface(target, 0, false, true, 0));
    EXPECT_EQ(target.At(6, 129), 0xFF123456u);

    // Every surface format, every width: no column is left unconverted.
    const struct {
        int32_t bits;
        uint32_t green;
        int32_t width;
    } cases[] = {{32, 0xFF00, 7}, {32, 0xFF00, 6}, {32, 0xFF00, 2}, {16, 0x07E0, 7},
                 {16, 0x07E0, 5}, {16, 0x07E0, 8}, {16, 0x03E0, 7}, {24, 0, 5}};
    for (const auto& c : cases) {
        auto picture = MakeImage(c.width, 3, 0xFFFFFFFFu);
        const int32_t bytes = c.bits / 8;
        std::vector<uint8_t> surface(static_cast<size_t>(c.width * bytes * 3), 0);
        const TSurfaceDesc desc{c.width, 3, c.width * bytes, surface.data(), c.bits, c.green};
        PresentRows(*picture, desc, 1, 3, 0, 0, TInterlace{});
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t* p = &surface[static_cast<size_t>((y * c.width + x) * bytes)];
                EXPECT_EQ(p[0] != 0, y > 0) << c.bits << "-bit, width " << c.width << ", (" << x << ", " << y << ")";
            }
    }
}

TEST(CellDraw, CommandsWithoutAreaOrOffScreenAreSkipped) {
    TARGB8888CellDraw cd;
    cd.SetSize(8, 8);
    auto img = MakeImage(4, 4, 0xFF00FF00u);
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 1, 0, 0, 0, 4, 3, 3);       // no width
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 1, 0, 0, 4, 4, 8, 0);       // right of the screen
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 0, 1, 0, 0, 4, 4, 0, 0);         // invisible
    cd.AddImage(img.get(), 0, 1, 0xFFFFFF, 0, 255, 1, 0, 0, 4, 4, -1e30f, 0);  // far away
    cd.Render(kBlack, false, 65535, 1, 1);
    EXPECT_EQ(cd.BandListCount(0), 1);  // only the background
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// The full-screen passes of the transitions against their per-pixel
// formulas, on random pixels and widths that are not a multiple of four.
TEST(TransitionPasses, MatchThePixelFormulas) {
    test::TTestRandom rnd;
    auto random = [&](int32_t w, int32_t h) {
        auto img = MakeImage(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) img->ScanLine(y)[x] = rnd.Next();
        return img;
    };
    auto mix = [](uint32_t f, uint32_t t, int32_t w) {
        uint32_t r = 0;
        for (int i = 0; i < 32; i += 8) {
            const int32_t a = (f >> i) & 255, b = (t >> i) & 255;
            r |= static_cast<uint32_t>(a + (((b - a) * w) >> 7)) << i;
        }
        return r;
    };
    for (int32_t w : {2, 7, 13}) {
        auto from = random(w, 3), to = random(w, 3), out = MakeImage(w, 3);
        const int32_t pairs = w & ~1;
        from->CrossFade(out.get(), to.get(), 77, 0, 0, w, 3, 0, 0);
        for (int32_t x = 0; x < pairs; ++x)
            EXPECT_EQ(out->ScanLine(1)[x], mix(from->ScanLine(1)[x], to->ScanLine(1)[x], (255 - 77) >> 1)) << w;
        from->RuleFade(out.get(), to.get(), 2, 100, 0, 0, w, 3, 0, 0);
        const int32_t e = 4, h = (256 / e + 255) * 100 / 255 - 256 / e;
        for (int32_t x = 0; x < pairs; ++x) {
            const uint32_t f = from->ScanLine(2)[x];
            const int32_t weight = std::clamp((static_cast<int32_t>(f >> 24) - h) * e, 0, 255);
            EXPECT_EQ(out->ScanLine(2)[x], mix(f, to->ScanLine(2)[x], weight >> 1)) << w;
        }
        for (uint32_t mode = 2; mode <= 9; ++mode)
            for (uint32_t alpha : {0u, 1u, 128u, 254u}) {
                const uint32_t color = alpha << 24 | 0x4080C0u;
                from->ColorBlend(out.get(), mode, color, 0, 0, w, 3);
                for (int32_t x = 0; x < pairs; ++x)
                    EXPECT_EQ(out->ScanLine(0)[x], BlendPixel(static_cast<uint8_t>(mode), color, from->ScanLine(0)[x]))
                        << mode << " " << alpha;
            }
    }
}

}  // namespace
}  // namespace vek
