// Drawing layers into the compositor, groups, special names, nested
// animations, links and hit tests.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/AnimationBmpLib.h"
#include "AnimationTestUtil.h"

namespace vek {
namespace {

using namespace vek::test;

// Adds an 8 x 6 picture named "pic" as picture 0 of the file.
TAnimationFile WithPicture(std::vector<TABMPLayer10> layers, int w = 8, int h = 6) {
    TAnimationFile f = OneMotion(std::move(layers));
    f.Pictures.push_back({"pic", "", 2, MakePng(w, h, 0xFFFFFFFF, 0x00FFFFFF)});
    return f;
}

// Sets every layer (index -1) to the time, then records the commands of one draw with the caller's
// opacity, placement and tint.
std::vector<TRecordedDraw> DrawAt(TAnimationBMP& a, double time, const TAnimationPlacement& pl = {},
                                  uint32_t tint = 0xFFFFFF, int32_t opacity = 255) {
    a.SetLayerTime(-1, time);
    TRecordingDraw draw;
    a.Draw(&draw, opacity, 0, pl, 0, tint, -1);
    return draw.draws;
}

void Load(TAnimationBMP& a, const TAnimationFile& f, const std::string& name) {
    // An ASSERT only leaves this helper, so after a failed load the calling test still runs on.
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 12), "draw\\" + name + ".b")) << a.LastError();
}

// The corners in quad order, as vectors so that one EXPECT_EQ compares all four.
std::vector<float> Xs(const TQuad& q) { return {q.X[0], q.X[1], q.X[2], q.X[3]}; }
std::vector<float> Ys(const TQuad& q) { return {q.Y[0], q.Y[1], q.Y[2], q.Y[3]}; }

TEST(AnimationDraw, PictureLayerIsOneQuadAtItsAnchor) {
    TABMPKey k = Key(0, 2);
    k.X = 10, k.Y = 20, k.Depth = 5, k.Blend = 3, k.Tint = 0x808080, k.Opacity = 200;
    TABMPKey moved = Key(1000, 2);
    moved.X = 110, moved.Y = 20, moved.GeoCurve = 0;
    k.GeoCurve = 1;
    moved.Depth = 5, moved.Blend = 3, moved.Tint = 0x808080, moved.Opacity = 200;
    TAnimationBMP a;
    Load(a, WithPicture({Layer({k, moved})}), "one");
    // Time -1 comes before the first key at 0, so the layer draws nothing.
    EXPECT_TRUE(DrawAt(a, -1).empty());  // before the first key
    // At 250 of 1000 the linear key has moved X a quarter of the way from 10 to 110, to 35. The
    // quad spans the picture's 8 x 6, and the priority is depth 5 plus the placement's 100.
    auto d = DrawAt(a, 250, {0, 1, 1, 100, 0, 0});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].image, a.Pictures[0]->Picture());
    EXPECT_EQ(Xs(d[0].quad), std::vector<float>({35, 43, 43, 35}));
    EXPECT_EQ(Ys(d[0].quad), std::vector<float>({20, 20, 26, 26}));
    EXPECT_EQ(std::vector<float>(d[0].quad.U, d[0].quad.U + 4), std::vector<float>({0, 8, 8, 0}));
    EXPECT_EQ(std::vector<float>(d[0].quad.V, d[0].quad.V + 4), std::vector<float>({0, 0, 6, 6}));
    // Key blend 3 is recorded as mode 4.
    EXPECT_EQ(d[0].mode, 4u);
    EXPECT_EQ(d[0].tint, 0x808080u);
    EXPECT_EQ(d[0].opacity, 200);
    EXPECT_FLOAT_EQ(d[0].priority, 105);
    // Caller's tint, opacity and placement.
    d = DrawAt(a, 5000, {0, 2, 3, 0, 1, 7}, 0x80FF40, 128);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(Xs(d[0].quad), std::vector<float>({337, 361, 361, 337}));
    EXPECT_EQ(Ys(d[0].quad), std::vector<float>({41, 41, 53, 53}));
    EXPECT_EQ(d[0].tint, 0x408020u);
    EXPECT_EQ(d[0].opacity, 100);
}

TEST(AnimationDraw, RotationsTurnAboutTheAnchor) {
    TABMPKey k = Key(0, 2);
    // Anchor 4 centres the 8 x 6 picture on (50, 40): 46 to 54 across and 37 to 43 down.
    k.X = 50, k.Y = 40, k.DstAnchor = 4;
    TAnimationBMP a;
    for (int16_t degrees : {0, 360, 720}) {
        k.Rotation = degrees;
        Load(a, WithPicture({Layer({k})}), "rot" + std::to_string(degrees));
        auto d = DrawAt(a, 0);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(Xs(d[0].quad), std::vector<float>({46, 54, 54, 46}));
        EXPECT_EQ(Ys(d[0].quad), std::vector<float>({37, 37, 43, 43}));
    }
    // A quarter turn about (50, 40) moves corner (46, 37), which sits 4 left and 3 up of the
    // anchor, to (53, 36). Float error needs EXPECT_NEAR.
    k.Rotation = 90;
    Load(a, WithPicture({Layer({k})}), "rot90");
    auto d = DrawAt(a, 0);
    ASSERT_EQ(d.size(), 1u);
    const float wantX[4] = {53, 53, 47, 47}, wantY[4] = {36, 44, 44, 36};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(d[0].quad.X[c], wantX[c], 1e-4);
        EXPECT_NEAR(d[0].quad.Y[c], wantY[c], 1e-4);
    }
}

TEST(AnimationDraw, GroupsCombineTheirTransforms) {
    TABMPKey opener = Key(0, 1);
    opener.X = 5, opener.Y = 1, opener.W = 4, opener.H = 4, opener.Opacity = 128, opener.Tint = 0xFF8000;
    opener.Depth = 2;
    TABMPKey child = Key(0, 2);
    child.X = 10, child.Y = 10, child.Opacity = 255;
    TABMPKey closer = Key(0, 0);
    TABMPKey after = Key(0, 2);
    after.X = 10, after.Y = 10;
    TAnimationBMP a;
    // The "g" layer opens a group and the "end" layer closes it; the closer draws nothing, which
    // leaves three commands.
    Load(a, WithPicture({Layer({opener}, "g", 1), Layer({child}), Layer({closer}, "end", 2), Layer({after})}),
         "groups");
    auto d = DrawAt(a, 0);
    ASSERT_EQ(d.size(), 3u);
    // The opener's own offsets count twice.
    EXPECT_EQ(Xs(d[0].quad)[0], 10);
    EXPECT_EQ(Ys(d[0].quad)[0], 2);
    EXPECT_EQ(d[0].opacity, 64);
    EXPECT_FLOAT_EQ(d[0].priority, 4);
    // The child takes the group's offset, opacity, tint and depth once each: 10 + 5, 10 + 1, 128,
    // 0xFF8000 and 2.
    EXPECT_EQ(Xs(d[1].quad)[0], 15);
    EXPECT_EQ(Ys(d[1].quad)[0], 11);
    EXPECT_EQ(d[1].opacity, 128);
    EXPECT_EQ(d[1].tint, 0xFF8000u);
    EXPECT_FLOAT_EQ(d[1].priority, 2);
    EXPECT_EQ(Xs(d[2].quad)[0], 10);  // after the closer
    EXPECT_EQ(d[2].opacity, 255);
}

TEST(AnimationDraw, KeyTypesIssueTheirCommands) {
    TABMPKey fill = Key(0, 1);
    fill.X = 1, fill.Y = 2, fill.W = 3, fill.H = 4, fill.Tint = 0x112233, fill.AddColor = 0x010101;
    TABMPKey smooth = Key(0, 5);
    TABMPKey scaled = Key(0, 4);
    scaled.W = 50, scaled.H = 200, scaled.FrameTime = 7;
    TABMPKey zero = Key(0, 4);
    zero.W = 0, zero.H = 0;
    TABMPKey fade = Key(0, 9);
    fade.Image2 = 1, fade.Progress = 77;
    TABMPKey rule = Key(0, 10);
    rule.Image2 = 1, rule.Progress = 66, rule.Vague = 3, rule.Src2W = 2, rule.Src2H = 2, rule.Src2X = 1;
    TABMPKey mask = Key(0, 11);
    mask.Image2 = 1, mask.Progress = 55;
    TABMPKey missing = Key(0, 2);
    missing.Image1 = 9;
    TAnimationFile f = WithPicture({Layer({fill}), Layer({smooth}), Layer({scaled}), Layer({zero}), Layer({fade}),
                                    Layer({rule}), Layer({mask}), Layer({missing})});
    f.Pictures.push_back({"second", "", 2, MakePng(4, 4, 0xFF000000)});
    TAnimationBMP a;
    Load(a, f, "types");
    auto d = DrawAt(a, 0);
    // Eight layers give six commands, because the 0 % scale and the key that names missing picture
    // 9 draw nothing.
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0].kind, "quad");
    EXPECT_EQ(d[0].image, nullptr);
    EXPECT_EQ(Xs(d[0].quad), std::vector<float>({1, 4, 4, 1}));
    EXPECT_EQ(Ys(d[0].quad), std::vector<float>({2, 2, 6, 6}));
    EXPECT_EQ(d[0].tint, 0x112233u);
    EXPECT_EQ(d[0].addColor, 0x010101u);
    EXPECT_EQ(d[1].kind, "smooth");
    // W 50 and H 200 are percentages of the 8 x 6 picture, giving 4 x 12.
    EXPECT_EQ(Xs(d[2].quad), std::vector<float>({0, 4, 4, 0}));
    EXPECT_EQ(Ys(d[2].quad), std::vector<float>({0, 0, 12, 12}));
    EXPECT_EQ(d[2].frame, 7);
    EXPECT_EQ(d[3].kind, "crossfade");  // the 0 % scale drew nothing
    EXPECT_EQ(d[3].second, a.Pictures[1]->Picture());
    EXPECT_EQ(d[3].progress, 77);
    // MU spans the width of the second picture, the 4 x 4 one.
    EXPECT_EQ(std::vector<float>(d[3].quad.MU, d[3].quad.MU + 4), std::vector<float>({0, 4, 4, 0}));
    EXPECT_EQ(d[4].kind, "rule");
    EXPECT_EQ(d[4].vague, 3);
    // Src2X 1 and Src2W 2 take columns 1 to 3 of the second picture.
    EXPECT_EQ(std::vector<float>(d[4].quad.MU, d[4].quad.MU + 4), std::vector<float>({1, 3, 3, 1}));
    EXPECT_EQ(d[5].kind, "mask");
    EXPECT_EQ(d[5].progress, 55);
}

TEST(AnimationDraw, MessageNamesFadeWithTheMessageAlpha) {
    TABMPKey k = Key(0, 2);
    TABMPKey surface = Key(0, 2);
    surface.Image1 = 1;
    // Only the starred names follow the message alpha, while the plain "message" layer keeps full
    // opacity. The layer that draws "*messurface" gets the message surface while MessageSurfaceOn
    // is set.
    TAnimationFile f = WithPicture({Layer({k}, "*message"), Layer({k}, "*MES"), Layer({k}, "message"),
                                    Layer({surface}, "text")});
    f.Pictures.push_back({"*messurface", "", 2, MakePng(2, 2, 0xFFFFFFFF)});
    TAnimationBMP a;
    const int32_t alpha = 128;
    a.FollowMessageAlpha(&alpha);
    Load(a, f, "message");
    TARGB8888 text;
    text.SetSize(20, 10);
    a.SetMessageSurface(&text);
    a.MessageSurfaceOn = true;
    auto d = DrawAt(a, 0);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].opacity, 128);
    EXPECT_EQ(d[1].opacity, 128);
    EXPECT_EQ(d[2].opacity, 255);
    EXPECT_EQ(d[3].image, &text);
    EXPECT_EQ(Xs(d[3].quad), std::vector<float>({0, 20, 20, 0}));
}

TEST(AnimationDraw, NestedAnimationsAndLinks) {
    TABMPKey innerKey = Key(0, 1);
    innerKey.X = 1, innerKey.Y = 1, innerKey.W = 2, innerKey.H = 2;
    TABMPKey innerEnd = Key(100, 1);
    innerEnd.X = 101, innerEnd.Y = 1, innerEnd.W = 2, innerEnd.H = 2;
    innerKey.GeoCurve = 1;
    TAnimationFile inner = OneMotion({Layer({innerKey, innerEnd})});
    inner.Data.Width = 10, inner.Data.Height = 10, inner.Data.Length = 100;
    TABMPKey nest = Key(0, 7);
    nest.X = 20, nest.Y = 30, nest.W = 200, nest.H = 100, nest.FrameTime = 150, nest.Depth = 4;
    TABMPKey link = Key(0, 2);
    link.Image1 = 1;
    TAnimationFile f = OneMotion({Layer({nest}), Layer({link})});
    f.Pictures.push_back({"@anim", "", 6, WriteFile(inner, 12)});
    f.Pictures.push_back({"*link,@ANIM", "", 2, {}});
    TAnimationBMP a;
    Load(a, f, "nested");
    ASSERT_NE(a.Pictures[0]->Nested, nullptr);
    auto d = DrawAt(a, 0);
    ASSERT_EQ(d.size(), 1u);  // the link names a nested animation: no picture to draw
    // Nested time 150 wraps to 50: the inner fill is at x 51, scaled by 2 and 1.
    EXPECT_EQ(Xs(d[0].quad), std::vector<float>({122, 126, 126, 122}));
    EXPECT_EQ(Ys(d[0].quad), std::vector<float>({31, 31, 33, 33}));
    EXPECT_FLOAT_EQ(d[0].priority, 4);
    // The link "*link,@ANIM" finds the entry "@anim" despite the different case, and draws nothing
    // itself.
    EXPECT_EQ(a.Pictures[1]->Link, a.Pictures[0].get());
}

TEST(AnimationDraw, LinksThatLeadBackToTheirOwnAnimationStopAtTheDepthLimit) {
    // The nested animation draws a fill and then, through a link, the root's
    // entry that holds the nested animation itself.
    TABMPKey fill = Key(0, 1);
    fill.W = fill.H = 4;
    TABMPKey again = Key(0, 7);
    TAnimationFile inner = OneMotion({Layer({fill}), Layer({again})});
    inner.Pictures.push_back({"*link,@loop", "", 2, {}});
    TAnimationFile f = OneMotion({Layer({again})});
    f.Pictures.push_back({"@loop", "", 6, WriteFile(inner, 12)});
    TAnimationBMP a;
    Load(a, f, "cycle");
    ASSERT_NE(a.Pictures[0]->Nested, nullptr);
    EXPECT_EQ(a.Pictures[0]->Nested->Pictures[0]->Link, a.Pictures[0].get());
    const auto d = DrawAt(a, 0);
    // Each nesting level draws its fill once before the link starts the cycle again, so the count
    // equals kMaxNesting. The Advance that follows runs the same cycle and must return too.
    EXPECT_EQ(d.size(), static_cast<size_t>(TAnimationBMP::kMaxNesting));
    a.Advance(10, false, 0, {});
}

TEST(AnimationDraw, HitTestsRectanglesAndOpaquePixels) {
    TABMPKey rect = Key(0, 6);
    rect.X = 10, rect.Y = 20, rect.W = 30, rect.H = 40;
    TABMPKey pic = Key(0, 8);
    pic.X = 100, pic.Y = 100, pic.W = 200, pic.H = 200;  // 8 x 6 at 200 %
    TAnimationBMP a;
    Load(a, WithPicture({Layer({rect}), Layer({pic})}), "hit");
    // Advancing with the flag set builds the hit areas, one for each hit-test layer.
    a.Advance(0, true, 0, {});
    EXPECT_EQ(a.CollisionList.Count(), 2);
    EXPECT_TRUE(a.HitTest(10, 20));
    // Edges count as hits: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_TRUE(a.HitTest(40, 60));  // on the edge
    EXPECT_FALSE(a.HitTest(41, 30));
    EXPECT_FALSE(a.HitTest(9, 30));
    // At 200 % each picture pixel covers 2 x 2, so (101, 101) reads pixel (0, 0) and (103, 101)
    // reads pixel (1, 0). x 117 lies past the area, which is 16 wide.
    EXPECT_FALSE(a.HitTest(101, 101));  // pixel (0, 0) is transparent
    EXPECT_TRUE(a.HitTest(103, 101));
    EXPECT_TRUE(a.HitTest(115, 111));
    EXPECT_FALSE(a.HitTest(117, 111));
    // Hit areas are not drawn unless asked for.
    EXPECT_TRUE(DrawAt(a, 0).empty());
    a.ShowCollision = true;
    auto d = DrawAt(a, 0);
    ASSERT_EQ(d.size(), 2u);
    // Shown hit areas draw at opacity 96 with red added, above everything else at priority 10000.
    EXPECT_EQ(d[0].opacity, 96);
    EXPECT_EQ(d[0].addColor, 0xFF0000u);
    EXPECT_FLOAT_EQ(d[0].priority, 10000);
}

}  // namespace
}  // namespace vek
