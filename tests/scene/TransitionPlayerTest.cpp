// ".b" screen transitions: the graphic plays the animation through its
// image object at frames / duration speed, draws it at priority 65500, ends
// when the animation has finished, ignores ".b" fade-outs, and keeps the
// running animation through a save.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "scene/TransitionPlayer.h"

namespace vek {
namespace {

using test::MemoryFiles;
using test::RecordingDraw;

// A 1000 ms animation: a red fill over the screen whose opacity rises
// linearly from 0 to 255, no loop.
std::vector<uint8_t> WipeFile() {
    TAnimationFile file;
    file.Data.Width = 8;
    file.Data.Height = 4;
    file.Data.Length = 1000;
    TABMPMotion10& m = file.Data.Motions.emplace_back();
    m.Label = "wipe";
    TABMPKey a = TABMPKey::NewKey(0);
    a.Type = 1;
    a.Blend = 1;
    a.W = 8;
    a.H = 4;
    a.Tint = 0xFF0000;
    a.Opacity = 0;
    a.ColorCurve = 1;
    a.GeoCurve = 0;
    TABMPKey b = a;
    b.Time = 1000;
    b.Opacity = 255;
    m.Layers.emplace_back().Keys = {a, b};
    file.Data.Prepare();
    TAnimationFileEntry& e = file.Pictures.emplace_back();
    e.Name = "none";
    e.Kind = 2;
    e.Bytes = test::PngFile(8, 4, 0xFF00FF00);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error)) << error;
    return out;
}

struct Transition {
    MemoryFiles files;
    TTransitionPlayer player;
    TVekGraphic graphic;
    Transition() {
        player.Image().UseDataFiles(&files.Files());
        files.Put("wipe.b", WipeFile());
        graphic.SetSize(8, 4);
        graphic.TransitionAnimation = &player;
    }
    // The fill's opacity and priority as drawn now (-1 when nothing is).
    std::pair<int32_t, float> Drawn() {
        RecordingDraw draw;
        player.Draw(draw);
        if (draw.quads.empty()) return {-1, 0.f};
        return {draw.quads[0].opacity, draw.quads[0].priority};
    }
};

TEST(TransitionPlayer, PlaysTheAnimationInTheFadesDurationAndEnds) {
    Transition t;
    t.graphic.FadeIn(500, TVekGraphic::kTopPriority, 0, "WIPE.B");
    ASSERT_EQ(t.graphic.TransitionType(), 9);
    EXPECT_EQ(t.graphic.RuleFileName(), "WIPE.B");
    // 1000 ms of animation in 500 ms: twice as fast.
    struct Step {
        int32_t elapsed;
        int32_t opacity;
    } steps[] = {{100, 51}, {150, 128}, {125, 191}};
    for (const Step& s : steps) {
        t.graphic.UpdateTransition(s.elapsed);
        ASSERT_EQ(t.graphic.TransitionType(), 9);
        const auto [opacity, priority] = t.Drawn();
        EXPECT_EQ(opacity, s.opacity) << s.elapsed;
        EXPECT_EQ(priority, 65500.f);
    }
    t.graphic.UpdateTransition(125);
    EXPECT_EQ(t.graphic.TransitionType(), 0);
}

TEST(TransitionPlayer, FadeOutWithAnAnimationAndMissingFilesDoNothing) {
    Transition t;
    t.graphic.FadeOut(500, TVekGraphic::kTopPriority, 0, "wipe.b");
    EXPECT_EQ(t.graphic.TransitionType(), 0);
    t.graphic.FadeIn(500, TVekGraphic::kTopPriority, 0, "missing.b");
    EXPECT_EQ(t.graphic.TransitionType(), 0);
    EXPECT_EQ(t.Drawn().first, -1);
}

TEST(TransitionPlayer, ARunningAnimationComesBackFromASave) {
    Transition t;
    t.graphic.FadeIn(500, TVekGraphic::kTopPriority, 0, "wipe.b");
    t.graphic.UpdateTransition(150);
    ByteWriter out;
    t.graphic.SaveState(out);

    Transition back;
    ByteReader in(out.Data());
    std::string error;
    ASSERT_TRUE(back.graphic.LoadState(in, error)) << error;
    EXPECT_EQ(back.graphic.TransitionType(), 9);
    // 300 ms into the animation when saved.
    EXPECT_EQ(back.Drawn().first, 77);
    back.graphic.UpdateTransition(100);
    EXPECT_EQ(back.Drawn().first, 128);
    back.graphic.UpdateTransition(250);
    EXPECT_EQ(back.graphic.TransitionType(), 0);

    // A graphic without a player reads the same save and ends the
    // transition it cannot show.
    TVekGraphic alone;
    alone.SetSize(8, 4);
    ByteReader again(out.Data());
    ASSERT_TRUE(alone.LoadState(again, error)) << error;
    EXPECT_EQ(alone.TransitionType(), 0);
}

}  // namespace
}  // namespace vek
