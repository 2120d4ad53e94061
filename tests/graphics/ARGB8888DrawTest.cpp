#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ImageTestUtil.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {
namespace {

using test::MakeImage;
using test::Pixels;

TEST(ARGB8888Draw, RoundCoordRoundsHalvesAwayFromZeroAndSaturates) {
    EXPECT_EQ(RoundCoord(2.5), 3);
    EXPECT_EQ(RoundCoord(-2.5), -3);
    EXPECT_EQ(RoundCoord(2.4999), 2);
    EXPECT_EQ(RoundCoord(1e300), INT32_MAX);
    EXPECT_EQ(RoundCoord(-1e300), INT32_MIN);
    EXPECT_EQ(TruncCoord(-2.7), -2);
}

// The clipping of a 1:1 draw is the intersection of the source rectangle
// with the source picture, moved to (dx, dy) and cut to the destination:
// checked against that definition over many random placements.
TEST(ARGB8888Draw, DrawRectClipsToBothPicturesLikeTheirIntersection) {
    test::TTestRandom rnd;
    auto src = MakeImage(7, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) src->ScanLine(y)[x] = 0xFF000000u | static_cast<uint32_t>(y * 16 + x + 1);
    for (int trial = 0; trial < 400; ++trial) {
        auto dst = MakeImage(6, 6, 0xFFFFFFFF);
        const int32_t dx = rnd.Range(-8, 8), dy = rnd.Range(-8, 8);
        int32_t sx1 = rnd.Range(-3, 9), sy1 = rnd.Range(-3, 7), sx2 = rnd.Range(-3, 9), sy2 = rnd.Range(-3, 7);
        src->DrawRect(dst.get(), dx, dy, sx1, sy1, sx2, sy2, TDrawStyle{});
        if (sx2 < sx1) std::swap(sx1, sx2);
        if (sy2 < sy1) std::swap(sy1, sy2);
        for (int32_t y = 0; y < 6; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                const int32_t sx = x - dx + sx1, sy = y - dy + sy1;
                const bool inside =
                    sx >= sx1 && sx < sx2 && sy >= sy1 && sy < sy2 && sx >= 0 && sy >= 0 && sx < 7 && sy < 5;
                const uint32_t expect = inside ? src->ScanLine(sy)[sx] : 0xFFFFFFFF;
                ASSERT_EQ(dst->ScanLine(y)[x], expect) << "dx " << dx << " dy " << dy << " rect " << sx1 << "," << sy1
                                                       << "," << sx2 << "," << sy2 << " at " << x << "," << y;
            }
        }
    }
}

TEST(ARGB8888Draw, ShortcutsAndModulationFollowTheAlphaRules) {
    auto src = MakeImage(2, 1, {0x00000000, 0x00123456});
    // An opaque picture (as its flag says) drawn in Blend at full opacity is
    // copied, transparent black included.
    src->AlphaFlag = false;
    auto dst = MakeImage(2, 1, 0xFFFFFFFF);
    src->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kBlend, 255, 0xFFFFFF, 0});
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0x00000000, 0x00123456}));

    // Mode 1 without modulation copies transparent pixels; with a tint it
    // skips a pair of them.
    src->UpdateAlphaFlag();
    dst = MakeImage(2, 1, 0xFFFFFFFF);
    src->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kCopy, 255, 0xFFFFFF, 0});
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0x00000000, 0x00123456}));
    dst = MakeImage(2, 1, 0xFFFFFFFF);
    src->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kCopy, 255, 0x808080, 0});
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));

    // Opacity 255 without tint keeps alpha 255; tint 0xFFFFFE makes it 254.
    auto opaque = MakeImage(2, 1, 0xFF808080);
    dst = MakeImage(2, 1);
    opaque->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kCopy, 255, 0xFFFFFF, 0});
    EXPECT_EQ(dst->ScanLine(0)[0], 0xFF808080u);
    opaque->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kCopy, 255, 0xFFFFFE, 0});
    EXPECT_EQ(dst->ScanLine(0)[0], 0xFE7F7F7Fu);

    // Opacity 0 draws nothing.
    dst = MakeImage(2, 1, 0xFF000000);
    opaque->DrawRect(dst.get(), 0, 0, 0, 0, 2, 1, TDrawStyle{kBlend, 0, 0xFFFFFF, 0});
    EXPECT_EQ(dst->ScanLine(0)[1], 0xFF000000u);
}

TEST(ARGB8888Draw, FillRectTransparentColourAndWindow) {
    auto img = MakeImage(4, 2, 0xFF102030);
    img->FillRect(0x00FFFFFF, kBlend, TClipWindow{}, 0, 0, 4, 2);
    EXPECT_EQ(img->ScanLine(1)[3], 0xFF102030u);
    img->FillRect(0x00FFFFFF, kCopy, TClipWindow{}, 0, 0, 4, 2);
    EXPECT_EQ(img->ScanLine(1)[3], 0x00FFFFFFu);
    // A translucent colour blends through the kernel; the window cuts rows.
    img = MakeImage(4, 3, 0xFFFFFFFF);
    img->FillRect(0x80000000, kBlend, TClipWindow{1, 2}, 0, 0, 4, 3);
    EXPECT_EQ(img->ScanLine(0)[0], 0xFFFFFFFFu);
    EXPECT_EQ(img->ScanLine(1)[0], 0xBE7D7D7Du);
    EXPECT_EQ(img->ScanLine(2)[0], 0xFFFFFFFFu);

    // Clear never writes rows at or below 1024.
    auto tall = MakeImage(2, 1030);
    for (int32_t y = 0; y < 1030; ++y) tall->ScanLine(y)[0] = 0xFF0000FF;
    tall->Clear(0, 0, 2, 1030, 0);
    EXPECT_EQ(tall->ScanLine(1023)[0], 0u);
    EXPECT_EQ(tall->ScanLine(1024)[0], 0xFF0000FFu);
}

TEST(ARGB8888Draw, InterlaceWritesOnlyRowsOfTheActiveParity) {
    auto src = MakeImage(2, 4, 0xFF00FF00);
    auto dst = MakeImage(2, 6);
    src->DrawRect(dst.get(), 0, 1, 0, 0, 2, 4, TDrawStyle{}, TClipWindow{0, 1024, TInterlace{true, 0}});
    for (int32_t y = 0; y < 6; ++y)
        EXPECT_EQ(dst->ScanLine(y)[0], (y == 2 || y == 4) ? 0xFF00FF00u : 0u) << "row " << y;
}

// Every operation that writes a destination keeps to the interlace field
// it is handed and writes every row when it is handed none: the state
// travels with the call, so one interlaced draw leaves nothing behind for
// the next.
TEST(ARGB8888Draw, EveryOperationKeepsToTheInterlaceFieldItIsGiven) {
    constexpr uint32_t kSource = 0xFF4080C0u;
    auto src = MakeImage(4, 6, kSource);
    auto second = MakeImage(4, 6, 0xFF102030u);
    TQuad turned;  // a quarter turn: the span path of the textured draws
    const float xs[4] = {4, 4, 0, 0}, ys[4] = {0, 4, 4, 0}, us[4] = {0, 4, 4, 0}, vs[4] = {0, 0, 4, 4};
    for (int i = 0; i < 4; ++i) {
        turned.X[i] = xs[i], turned.Y[i] = ys[i], turned.U[i] = us[i], turned.V[i] = vs[i];
        turned.MU[i] = us[i], turned.MV[i] = vs[i];
    }
    TQuad whole = turned;
    const float wx[4] = {0, 4, 4, 0}, wy[4] = {0, 0, 6, 6};
    for (int i = 0; i < 4; ++i) whole.X[i] = wx[i], whole.Y[i] = wy[i], whole.U[i] = wx[i], whole.V[i] = wy[i];
    const TDrawStyle copy{};
    const TDrawStyle blend{kBlend, 200, 0xFFFFFF, 0};
    const struct {
        const char* name;
        std::function<void(TARGB8888& dst, TInterlace field)> draw;
    } ops[] = {
        {"DrawRect",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawRect(&d, 0, 0, 0, 0, 4, 6, copy, {0, 1024, f});
         }},
        {"DrawRect blended",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawRect(&d, 0, 0, 0, 0, 4, 6, blend, {0, 1024, f});
         }},
        {"DrawStretch",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawStretch(&d, 0, 0, 4, 6, 0, 0, 2, 3, copy, {0, 1024, f});
         }},
        {"DrawQuad",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawQuad(&d, turned, copy, {0, 1024, f});
         }},
        {"DrawCrossFadeQuad",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawCrossFadeQuad(&d, second.get(), turned, 100, copy, {0, 1024, f});
         }},
        {"DrawRuleQuad",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawRuleQuad(&d, second.get(), turned, 200, 0, copy, {0, 1024, f});
         }},
        {"DrawAlphaMaskQuad",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawAlphaMaskQuad(&d, second.get(), turned, 100, copy, {0, 1024, f});
         }},
        {"DrawRuleRect",
         [&](TARGB8888& d, TInterlace f) {
             src->DrawRuleRect(&d, 0, 0, 0, 0, 4, 6, 255, 0, {0, 1024, f});
         }},
        {"FillRect",
         [&](TARGB8888& d, TInterlace f) {
             d.FillRect(kSource, kCopy, {0, 1024, f}, 0, 0, 4, 6);
         }},
        {"FillQuad",
         [&](TARGB8888& d, TInterlace f) {
             d.FillQuad(whole, 0x4080C0, 0, 255, kCopy, {0, 1024, f});
         }},
        {"FillQuad turned",
         [&](TARGB8888& d, TInterlace f) {
             TQuad diamond;
             const float dx[4] = {2, 4, 2, 0}, dy[4] = {0, 3, 6, 3};
             for (int i = 0; i < 4; ++i) diamond.X[i] = dx[i], diamond.Y[i] = dy[i];
             d.FillQuad(diamond, 0x4080C0, 0, 255, kCopy, {0, 1024, f});
         }},
        {"AverageOnto", [&](TARGB8888& d, TInterlace f) { src->AverageOnto(&d, 0, 0, 0, 0, 4, 6, f); }},
        {"CrossFade", [&](TARGB8888& d, TInterlace f) { src->CrossFade(&d, second.get(), 100, 0, 0, 4, 6, 0, 0, f); }},
        {"RuleFade", [&](TARGB8888& d, TInterlace f) { src->RuleFade(&d, second.get(), 0, 100, 0, 0, 4, 6, 0, 0, f); }},
        {"ColorBlend", [&](TARGB8888& d, TInterlace f) { src->ColorBlend(&d, kAdd, 0xFF101010u, 0, 0, 4, 6, f); }},
        {"CopyToSurface",
         [&](TARGB8888& d, TInterlace f) {
             src->CopyToSurface(TSurfaceDesc{4, 6, 16, d.ScanLine(0), 32, 0xFF00}, 0, 0, 4, 6, 0, 0, f);
         }},
    };
    for (const auto& op : ops) {
        auto all = MakeImage(4, 6, 0xFF000000u);
        op.draw(*all, TInterlace{});
        for (int32_t parity : {0, 1}) {
            auto field = MakeImage(4, 6, 0xFF000000u);
            op.draw(*field, TInterlace{true, parity});
            for (int32_t y = 0; y < 6; ++y) {
                const std::vector<uint32_t> got(field->ScanLine(y), field->ScanLine(y) + 4);
                const std::vector<uint32_t> want = (y & 1) == parity
                                                       ? std::vector<uint32_t>(all->ScanLine(y), all->ScanLine(y) + 4)
                                                       : std::vector<uint32_t>(4, 0xFF000000u);
                EXPECT_EQ(got, want) << op.name << ", parity " << parity << ", row " << y;
            }
        }
        // The untouched rows of the whole draw show that it drew something.
        EXPECT_NE(Pixels(*all), Pixels(*MakeImage(4, 6, 0xFF000000u))) << op.name;
    }
}

TEST(ARGB8888Draw, DrawStretchSamplesFirstAndLastSourcePixels) {
    auto src = MakeImage(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    auto dst = MakeImage(4, 4);
    src->DrawStretch(dst.get(), 0, 0, 4, 4, 0, 0, 2, 2, TDrawStyle{});
    // Columns step by (1.3 - 0.2) / 3 in 12-bit fixed point from 0.2: the
    // first three land in column 0 and only the last in column 1.
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002,  //
                                                   0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002,  //
                                                   0xFF000001, 0xFF000001, 0xFF000001, 0xFF000002,  //
                                                   0xFF000003, 0xFF000003, 0xFF000003, 0xFF000004}));
    // Equal sizes take the 1:1 path.
    auto same = MakeImage(2, 2);
    src->DrawStretch(same.get(), 0, 0, 2, 2, 0, 0, 2, 2, TDrawStyle{});
    EXPECT_EQ(Pixels(*same), Pixels(*src));
}

TQuad RectQuad(float x1, float y1, float x2, float y2, float u1, float v1, float u2, float v2) {
    TQuad q;
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    const float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = xs[i];
        q.Y[i] = ys[i];
        q.U[i] = us[i];
        q.V[i] = vs[i];
    }
    return q;
}

std::unique_ptr<TARGB8888> Numbered(int32_t w, int32_t h) {
    auto img = MakeImage(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img->ScanLine(y)[x] = 0xFF000000u | static_cast<uint32_t>(y << 8 | x);
    img->UpdateAlphaFlag();
    return img;
}

TEST(ARGB8888Draw, QuadOfARectangleMatchesDrawRect) {
    auto src = Numbered(4, 3);
    auto viaQuad = MakeImage(8, 8), viaRect = MakeImage(8, 8);
    src->DrawQuad(viaQuad.get(), RectQuad(2, 1, 6, 4, 0, 0, 4, 3), TDrawStyle{});
    src->DrawRect(viaRect.get(), 2, 1, 0, 0, 4, 3, TDrawStyle{});
    EXPECT_EQ(Pixels(*viaQuad), Pixels(*viaRect));
}

TEST(ARGB8888Draw, MirroredQuadWalksSpansAndCoversExactlyItsRectangle) {
    // Texture running right to left: no rectangle shortcut, so the spans
    // are built and must cover exactly 4 x 3 pixels, mirrored.
    auto src = Numbered(4, 3);
    auto dst = MakeImage(8, 8);
    src->DrawQuad(dst.get(), RectQuad(2, 1, 6, 4, 4, 0, 0, 3), TDrawStyle{});
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            const uint32_t expect = inside ? src->ScanLine(y - 1)[3 - (x - 2)] : 0u;
            ASSERT_EQ(dst->ScanLine(y)[x], expect) << x << "," << y;
        }
}

TEST(ARGB8888Draw, QuarterTurnQuadCoversExactlyWTimesHPixels) {
    auto src = Numbered(4, 2);
    auto dst = MakeImage(16, 16);
    TQuad q;
    // A 4 x 2 source turned a quarter clockwise: corner 0 at (12, 10).
    const float xs[4] = {12, 12, 10, 10}, ys[4] = {10, 14, 14, 10};
    const float us[4] = {0, 4, 4, 0}, vs[4] = {0, 0, 2, 2};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = xs[i];
        q.Y[i] = ys[i];
        q.U[i] = us[i];
        q.V[i] = vs[i];
    }
    src->DrawQuad(dst.get(), q, TDrawStyle{});
    // The spans are inclusive and pulled towards corner 0, so the 2 x 4
    // block lies against corner 0's column: no extra row or column.
    int written = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            if (dst->ScanLine(y)[x] == 0) continue;
            ++written;
            EXPECT_TRUE(x >= 11 && x <= 12 && y >= 10 && y < 14) << x << "," << y;
        }
    EXPECT_EQ(written, 8);
    EXPECT_EQ(dst->ScanLine(10)[12], src->ScanLine(0)[0]);
    EXPECT_EQ(dst->ScanLine(10)[11], src->ScanLine(1)[0]);
    EXPECT_EQ(dst->ScanLine(13)[11], src->ScanLine(1)[3]);
}

TEST(ARGB8888Draw, TwoPictureQuadsFormTheirSourcePixel) {
    auto a = MakeImage(2, 1, 0xFF0000FF);
    auto b = MakeImage(2, 1, 0xFFFF0000);
    auto rule = MakeImage(2, 1, {0xFF000000, 0xFF0000FF});
    TQuad q = RectQuad(0, 0, 2, 1, 0, 0, 2, 1);
    for (int i = 0; i < 4; ++i) {
        q.MU[i] = q.U[i];
        q.MV[i] = q.V[i];
    }
    // Half-way cross fade: b + ((a - b) * 63 >> 7) per lane.
    auto dst = MakeImage(2, 1);
    a->DrawCrossFadeQuad(dst.get(), b.get(), q, 128, TDrawStyle{});
    EXPECT_EQ(dst->ScanLine(0)[0], 0xFF81007Du);
    // Rule at progress 128: mask 0 leaves alpha (255 * 1) >> 7 = 1, mask
    // 255 leaves (255 * 127) >> 7 = 253; then Blend onto green.
    dst = MakeImage(2, 1, 0xFF00FF00);
    a->DrawRuleQuad(dst.get(), rule.get(), q, 128, 0, TDrawStyle{kBlend, 255, 0xFFFFFF, 0});
    EXPECT_EQ(dst->ScanLine(0)[0], 0xFD00FD01u);
    EXPECT_EQ(dst->ScanLine(0)[1], 0xFD0001FDu);
    // Alpha mask at full strength: alpha = alpha * mask >> 8.
    dst = MakeImage(2, 1);
    a->DrawAlphaMaskQuad(dst.get(), rule.get(), q, 255, TDrawStyle{kCopy0, 255, 0xFFFFFF, 0});
    EXPECT_EQ(dst->ScanLine(0)[1], 0xFE0000FFu);
    EXPECT_EQ(dst->ScanLine(0)[0], 0x000000FFu);  // written: its partner is visible
}

TEST(ARGB8888Draw, FillQuadFillsSpansToTheRightEdgeExclusive) {
    auto img = MakeImage(6, 6);
    TQuad q;
    // A diamond; row 3 spans from x 1 to 5.
    const float xs[4] = {3, 5, 3, 1}, ys[4] = {1, 3, 5, 3};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = xs[i];
        q.Y[i] = ys[i];
    }
    img->FillQuad(q, 0x112233, 0x000001, 255, kCopy);
    EXPECT_EQ(img->ScanLine(3)[1], 0xFF112234u);
    EXPECT_EQ(img->ScanLine(3)[4], 0xFF112234u);
    EXPECT_EQ(img->ScanLine(3)[5], 0u);
    EXPECT_EQ(img->ScanLine(0)[3], 0u);
    // A quad holding every corner of the picture fills all of it.
    const float big[4][2] = {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = big[i][0] + (i == 1 ? 1.0f : 0);  // not a rectangle
        q.Y[i] = big[i][1];
    }
    img->FillQuad(q, 0x000000, 0, 255, kCopy);
    EXPECT_EQ(img->ScanLine(5)[5], 0xFF000000u);
}

// A fill whose quad is an axis-aligned rectangle fills exactly that
// rectangle whichever way it was turned or mirrored, as the animation
// player hands it over: a 20 x 6 layer covers 20 x 6 pixels unturned and 6 x
// 20 turned a quarter, never a row more.
TEST(ARGB8888Draw, FillQuadsTurnedByQuarterTurnsFillExactlyTheirRectangle) {
    const struct {
        int32_t quarters;
        bool mirrored;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false},
                 {0, true},  {1, true},  {2, true},  {3, true}};
    for (const auto& c : cases) {
        // A 20 x 6 box about its centre (30, 30), corners in the player's
        // order (top-left, top-right, bottom-right, bottom-left of the
        // unturned box), turned clockwise on the screen.
        TQuad q;
        const int32_t bx[4] = {-10, 10, 10, -10}, by[4] = {-3, -3, 3, 3};
        for (int i = 0; i < 4; ++i) {
            int32_t x = c.mirrored ? -bx[i] : bx[i], y = by[i];
            for (int32_t k = 0; k < c.quarters; ++k) {
                const int32_t t = x;
                x = -y;
                y = t;
            }
            q.X[i] = static_cast<float>(30 + x);
            q.Y[i] = static_cast<float>(30 + y);
        }
        auto img = MakeImage(60, 60);
        img->FillQuad(q, 0xFFFFFF, 0, 255, kCopy);
        int32_t count = 0, left = 60, right = -1, top = 60, bottom = -1;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 60; ++x)
                if (img->ScanLine(y)[x]) {
                    ++count;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        const bool across = c.quarters % 2 == 0;
        const int32_t w = across ? 20 : 6, h = across ? 6 : 20;
        EXPECT_EQ(count, 120) << c.quarters << " quarter turns" << (c.mirrored ? ", mirrored" : "");
        EXPECT_EQ(right - left + 1, w) << c.quarters << " quarter turns" << (c.mirrored ? ", mirrored" : "");
        EXPECT_EQ(bottom - top + 1, h) << c.quarters << " quarter turns" << (c.mirrored ? ", mirrored" : "");
        EXPECT_EQ(left, 30 - w / 2);
        EXPECT_EQ(top, 30 - h / 2);
    }
}

TEST(ARGB8888Draw, RuleRectAndRegionOperationsWorkInPairs) {
    auto src = MakeImage(3, 1, {0xFF0000FF, 0x00FF0000, 0xFF00FF00});
    auto dst = MakeImage(3, 1, 0xFFFFFFFF);
    src->DrawRuleRect(dst.get(), 0, 0, 0, 0, 3, 1, 255, 0);
    // Progress 255 shows the source; the odd last column is left alone.
    EXPECT_EQ(Pixels(*dst), (std::vector<uint32_t>{0xFF0000FF, 0x00FF0000, 0xFFFFFFFF}));

    auto from = MakeImage(2, 1, 0xFF000000), to = MakeImage(2, 1, 0xFFFFFFFF), out = MakeImage(2, 1);
    from->CrossFade(out.get(), to.get(), 0, 0, 0, 2, 1, 0, 0);
    EXPECT_EQ(out->ScanLine(0)[0], 0xFFFDFDFDu);  // alpha 0 gives "to" at 127/128
    from->RuleFade(out.get(), to.get(), 0, 0, 0, 0, 2, 1, 0, 0);
    EXPECT_EQ(out->ScanLine(0)[0], 0xFFFDFDFDu);
    from->AverageOnto(to.get(), 0, 0, 0, 0, 2, 1);
    EXPECT_EQ(to->ScanLine(0)[1], 0xFE7F7F7Fu);
    from->ColorBlend(out.get(), kAdd, 0xFF204060, 0, 0, 2, 1);
    EXPECT_EQ(out->ScanLine(0)[0], 0xFF1F3F5Fu);
}

TEST(ARGB8888Draw, AlphaOperationsAndFlag) {
    auto img = MakeImage(4, 2, 0xFF112233);
    EXPECT_FALSE(img->AlphaFlag);
    img->SetAlphaRect(0, 0, 4, 2, 300);  // above 255 taken as 255
    EXPECT_FALSE(img->AlphaFlag);
    img->SetAlphaRect(1, 0, 3, 1, 0x40);
    EXPECT_TRUE(img->AlphaFlag);
    EXPECT_EQ(Pixels(*img)[1], 0x40112233u);
    img->SetAlphaRect(0, 0, 4, 2, 255);
    EXPECT_FALSE(img->AlphaFlag);
    // An odd width leaves the last column: the flag then looks at the pixels.
    auto odd = MakeImage(3, 1, {0xFF000000, 0xFF000000, 0x10000000});
    odd->SetAlphaRect(0, 0, 3, 1, 255);
    EXPECT_TRUE(odd->AlphaFlag);

    auto rule = MakeImage(2, 1, {0x000000AB, 0xFFFFFF01});
    img->CopyAlphaFrom(rule.get());
    EXPECT_EQ(img->ScanLine(0)[0], 0xAB112233u);
    EXPECT_EQ(img->ScanLine(0)[1], 0x01112233u);
    EXPECT_EQ(img->ScanLine(0)[2], 0xFF112233u);
}

TEST(ARGB8888Draw, LifecycleTakesSerialsAndKeepsAttachedBitmaps) {
    TARGB8888 img;
    const uint32_t first = img.Serial;
    img.SetSize(3, 2);
    EXPECT_NE(img.Serial, first);
    EXPECT_TRUE(img.AlphaFlag);  // transparent black
    TBitmap frame(5, 4);
    img.Attach(&frame);
    EXPECT_EQ(img.Width(), 5);
    img.Attach(nullptr);
    EXPECT_EQ(img.Width(), 3);
    img.OnQueryAlpha = [] { return false; };
    EXPECT_FALSE(img.HasAlpha());
    img.Reset();
    EXPECT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_FALSE(img.SetSize(100000, 100000));
    EXPECT_EQ(img.GetPixel(0, 0), 0u);
}

}  // namespace
}  // namespace vek
