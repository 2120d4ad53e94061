// The graphic's transitions with exact pixels (freeze, cross-fade, rule
// wipe, colour fade), their ends, the saved block and its damaged forms, and
// the mended faults: zero-time fades, long fades, the freeze above 60000,
// odd widths, screens taller than 1024 rows, the live snapshot kept intact
// by a save.
#include <gtest/gtest.h>

#include <vector>

#include "ImageTestUtil.h"
#include "graphics/VekGraphicLib.h"

namespace vek {
namespace {

constexpr uint32_t kBlue = 0xFF336699u, kRed = 0xFFFF0000u;

// from + (((to - from) * w) >> 7) per channel, arithmetic shift.
uint32_t MixLanes(uint32_t from, uint32_t to, int32_t w) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int32_t f = (from >> s) & 255, t = (to >> s) & 255;
        out |= static_cast<uint32_t>(f + (((t - f) * w) >> 7)) << s;
    }
    return out;
}

uint32_t Shown(const TVekGraphic& g, int x = 0, int y = 0) { return g.PresentedImage().ScanLine(y)[x]; }

// A graphic showing `before` frozen and `after` live.
void FreezeOver(TVekGraphic& g, uint32_t before, uint32_t after) {
    g.SetBackground(before);
    g.Compose(false, 65535, 1, 1);
    g.Freeze(65535);
    g.SetBackground(after);
}

TEST(VekGraphic, FreezeHoldsTheOldPictureWhileTheSceneChanges) {
    TVekGraphic g;
    g.SetSize(8, 8);
    FreezeOver(g, kBlue, kRed);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(g.TransitionType(), 1);
    EXPECT_EQ(Shown(g), kBlue);
    g.UpdateTransition(1000);  // a freeze has no end of its own
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kBlue);
    g.EndTransition();
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kRed);
}

TEST(VekGraphic, CrossFadeShowsTheMixOfTheGivenFrame) {
    TVekGraphic g;
    g.SetSize(8, 8);
    FreezeOver(g, kBlue, kRed);
    g.FadeIn(1000, 65535, -1, "");
    EXPECT_EQ(g.TransitionType(), 2);
    const struct {
        int32_t step;
        int32_t p;
    } frames[] = {{0, 0}, {250, 63}, {250, 127}, {499, 254}};
    for (const auto& f : frames) {
        g.UpdateTransition(f.step);
        g.Compose(false, 65535, 1, 1);
        ASSERT_EQ(g.Progress(), f.p);
        // Fade in: the snapshot's share is 255 - p.
        EXPECT_EQ(Shown(g, 3, 3), MixLanes(kBlue, kRed, (255 - (255 - f.p)) >> 1)) << f.p;
    }
    g.UpdateTransition(1);
    EXPECT_EQ(g.TransitionType(), 0);
    EXPECT_TRUE(g.PresentAllPending());
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kRed);
}

TEST(VekGraphic, FadeOutWithoutAFileEndsFrozenOnTheSnapshot) {
    TVekGraphic g;
    g.SetSize(8, 8);
    FreezeOver(g, kBlue, kRed);
    g.FadeOut(100, 65535, -1, "");
    EXPECT_EQ(g.TransitionType(), 3);
    g.UpdateTransition(100);
    EXPECT_EQ(g.TransitionType(), 1);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kBlue);
}

TEST(VekGraphic, ColourFadesHoldAnOpaqueColourAndEndOnAClearOne) {
    TVekGraphic g;
    g.SetSize(8, 8);
    g.SetBackground(kBlue);
    // Fade in from white, as \fdi,2 does: covered at first, clear at the end.
    g.ColorFade(0, 65535, 0, 0xFFFFFFFFu);
    g.ColorFade(1000, 65535, 0, 0x00FFFFFFu);
    g.UpdateTransition(500);
    g.Compose(false, 65535, 1, 1);
    // Mix(0xFFFFFFFF, 0x00FFFFFF, 127): alpha 128; blend weight (255-128)>>1.
    EXPECT_EQ(Shown(g), MixLanes(0x80FFFFFFu, kBlue, 63));
    g.UpdateTransition(500);
    EXPECT_EQ(g.TransitionType(), 0);
    // Fade out to red: holds the colour after its time.
    g.ColorFade(400, 65535, 0, 0x00FF0000u);
    g.ColorFade(400, 65535, 0, kRed);
    g.UpdateTransition(400);
    g.UpdateTransition(400);
    EXPECT_EQ(g.TransitionType(), 8);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kRed);
}

TEST(VekGraphic, AZeroTimeColourFadeCoversAtOnce) {
    TVekGraphic g;
    g.SetSize(8, 8);
    g.SetBackground(kBlue);
    g.ColorFade(0, 65535, 0, 0x00000000u);
    g.ColorFade(0, 65535, 0, 0xFF000000u);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), 0xFF000000u);
    // The same below the top priority, as a draw command.
    g.EndTransition();
    g.ColorFade(0, 1000, 0, 0xFF00FF00u);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), 0xFF00FF00u);
}

TEST(VekGraphic, VeryLongFadesKeepTheirProgress) {
    TVekGraphic g;
    g.SetSize(8, 8);
    g.FadeIn(2147483647, 65535, -1, "");
    g.UpdateTransition(1073741824);
    EXPECT_EQ(g.Progress(), 127);
    g.UpdateTransition(2147483647);
    EXPECT_EQ(g.TransitionType(), 0);
}

TEST(VekGraphic, RuleWipeRevealsThroughTheRulePicturesBlueChannel) {
    TVekGraphic g;
    g.SetSize(8, 1);
    std::string asked;
    g.LoadPicture = [&](std::string_view name, TARGB8888& into) {
        asked = name;
        into.SetSize(8, 1);
        for (int x = 0; x < 8; ++x) into.ScanLine(0)[x] = 0xFF000000u | static_cast<uint32_t>(x * 32);
        return true;
    };
    FreezeOver(g, kBlue, kRed);
    g.FadeIn(1000, 65535, 9, "rule.png");  // softness out of range: 3
    EXPECT_EQ(asked, "rule.png");
    EXPECT_EQ(g.TransitionType(), 4);
    EXPECT_EQ(g.Vague(), 3);
    EXPECT_EQ(g.Snapshot().ScanLine(0)[5] >> 24, 160u);
    g.UpdateTransition(500);
    g.Compose(false, 65535, 1, 1);
    // progress 255 - 127 = 128; e = 8; h = (32 + 255) * 128 / 255 - 32 = 112.
    for (int x = 0; x < 8; ++x) {
        const int32_t weight = std::clamp((x * 32 - 112) * 8, 0, 255);
        EXPECT_EQ(Shown(g, x), MixLanes((kBlue & 0xFFFFFF) | static_cast<uint32_t>(x * 32) << 24, kRed, weight >> 1))
            << x;
    }
}

TEST(VekGraphic, AnAnimationTransitionWithoutAPlayerEndsAtOnce) {
    TVekGraphic g;
    g.SetSize(8, 8);
    FreezeOver(g, kBlue, kRed);
    g.FadeIn(500, 65535, 0, "wipe.B");
    EXPECT_EQ(g.TransitionType(), 0);
    g.FadeOut(500, 65535, 0, "wipe.b");  // fading out through an animation does nothing
    EXPECT_EQ(g.TransitionType(), 0);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), kRed);
}

TEST(VekGraphic, AFreezeAboveItsDrawingPlaceLeavesTheLiveObjectsOutOfTheSnapshot) {
    TVekGraphic g;
    g.SetSize(8, 8);
    std::vector<int32_t> asked;
    g.RedrawScene = [&](int32_t maxPriority) {
        asked.push_back(maxPriority);
        g.CellDraw().AddFill(0x80FFFFFFu, 2, 61000, 0, 0, 8, 8);  // a live object above 60000
        g.Compose(false, maxPriority, 1, 1);
    };
    g.SetBackground(kBlue);
    g.Freeze(62000);
    EXPECT_EQ(asked, (std::vector<int32_t>{60000, 65535}));
    EXPECT_EQ(g.Snapshot().ScanLine(0)[0], kBlue);
    // Drawn once, over the frozen picture: not twice.
    g.CellDraw().AddFill(0x80FFFFFFu, 2, 61000, 0, 0, 8, 8);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g), MixLanes(0x80FFFFFFu, kBlue, 63));
}

TEST(VekGraphic, OddWidthsAndTallScreensAreCoveredToTheEdge) {
    TVekGraphic g;
    g.SetSize(7, 1100);
    FreezeOver(g, kBlue, kRed);
    g.FadeIn(1000, 65535, -1, "");
    g.UpdateTransition(500);
    g.Compose(false, 65535, 1, 1);
    EXPECT_EQ(Shown(g, 6, 1099), Shown(g, 0, 0));
    EXPECT_EQ(Shown(g, 6, 0), MixLanes(kBlue, kRed, 127 >> 1));
    // Ending a freeze copies the snapshot over the whole screen.
    g.EndTransition();
    FreezeOver(g, kBlue, kRed);
    g.CellDraw().Screen().FillRect(kRed, 1, TClipWindow{0, 2000}, 0, 0, 7, 1100);
    g.EndTransition();
    EXPECT_EQ(g.CellDraw().Screen().ScanLine(1099)[6], kBlue);
}

// A transition frame is presented whole: the last column of an odd width
// too, which the pair-wise display conversion alone would leave.
TEST(VekGraphic, ATransitionFrameOfOddWidthIsPresentedToItsLastColumn) {
    TVekGraphic g;
    g.SetSize(7, 4);
    FreezeOver(g, kBlue, kRed);
    g.FadeIn(1000, 65535, -1, "");
    g.UpdateTransition(500);
    g.Compose(false, 65535, 1, 1);
    test::RecordingTarget target(7, 4);
    ASSERT_TRUE(g.Present(target, 0, false, false, 0));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(target.At(6, y), Shown(g, 6, y) | 0xFF000000u) << "row " << y;
    EXPECT_EQ(target.At(6, 3), MixLanes(kBlue, kRed, 127 >> 1));
}

// ---- saved block -------------------------------------------------------------

TEST(VekGraphic, SavedStateComesBackAndLeavesTheLiveSnapshotAlone) {
    TVekGraphic g;
    g.SetSize(16, 16);
    g.LoadPicture = [](std::string_view, TARGB8888& into) {
        into.SetSize(16, 16);
        into.Clear(0, 0, 16, 16, 0xFF000080u);
        return true;
    };
    FreezeOver(g, kBlue, kRed);
    g.FadeOut(1000, 3000, 5, "rule.png");
    g.UpdateTransition(300);
    g.SetSmooth(true);
    g.SetEffectSoundChannel(4);
    g.Compose(false, 65535, 1, 1);
    ByteWriter out;
    g.SaveState(out);
    EXPECT_EQ(g.Snapshot().ScanLine(0)[0] >> 24, 0x80u);  // the rule is still in place

    TVekGraphic h;
    h.SetSize(16, 16);
    h.LoadPicture = g.LoadPicture;
    std::string error;
    ByteReader in(out.Data());
    ASSERT_TRUE(h.LoadState(in, error)) << error;
    EXPECT_EQ(h.TransitionType(), 5);
    EXPECT_EQ(h.Elapsed(), 300);
    EXPECT_EQ(h.Duration(), 1000);
    EXPECT_EQ(h.TransitionPriority(), 3000);
    EXPECT_EQ(h.Vague(), 5);
    EXPECT_EQ(h.RuleFileName(), "rule.png");
    EXPECT_EQ(h.Background(), kRed);
    EXPECT_TRUE(h.Smooth());
    EXPECT_EQ(h.EffectSoundChannel(), 4);
    // Pictures come back through JPEG: close, with the rule reloaded.
    const uint32_t snap = h.Snapshot().ScanLine(8)[8];
    EXPECT_EQ(snap >> 24, 0x80u);
    EXPECT_NEAR(static_cast<int>((snap >> 8) & 255), 0x66, 3);
}

TEST(VekGraphic, ADamagedSavedBlockFailsAndChangesNothing) {
    TVekGraphic g;
    g.SetSize(8, 8);
    FreezeOver(g, kBlue, kRed);
    ByteWriter good;
    g.SaveState(good);
    const std::vector<uint8_t> data = good.Data();
    const struct {
        const char* what;
        size_t at;  // byte changed (or the cut, for a short block)
        int value;  // -1: cut the data here
    } cases[] = {
        {"block cut short", 1000, -1},
        {"name longer than 127", 5, 200},
        {"transition type 12", 133, 12},
        {"picture cut short", data.size() - 10, -1},
        {"picture length past the end", 2209 + 4776 + 32 + 2 + 11 + 3, 0x7F},
        {"picture that is not a JPEG", data.size() - 200, 0x00},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = data;
        if (c.value < 0)
            bad.resize(c.at);
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        if (std::string(c.what) == "picture that is not a JPEG")
            std::fill(bad.begin() + 2209 + 4776 + 32 + 2 + 11 + 4, bad.end(), 0);
        TVekGraphic h;
        h.SetSize(8, 8);
        h.SetBackground(0xFF010203u);
        h.ColorFade(100, 65535, 0, 0xFF00FF00u);
        std::string error;
        ByteReader in(bad);
        EXPECT_FALSE(h.LoadState(in, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(h.Background(), 0xFF010203u) << c.what;
        EXPECT_EQ(h.TransitionType(), 8) << c.what;
    }
}

}  // namespace
}  // namespace vek
