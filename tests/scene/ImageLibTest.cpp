// Image objects: moves and fades at given times, rectangles, loading and its
// failures, alignment, edges and the view transform, hit tests while shown
// and hidden, the appearing and pointer motions, flipbooks, filter texts,
// and saving and restoring.
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "graphics/uARGB8888Manager.h"
#include "scene/ImageLib.h"
#include "scene/ImageObject.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

using test::AnimationFile;
using test::PictureKey;

// The fixture holds one TImageLib that reads from an in-memory file store, and each test puts the
// files it needs before loading them.
class ImageLibTest : public ::testing::Test {
protected:
    // Points the object at the memory store, so every Load in these tests reads what files.Put
    // stored.
    ImageLibTest() { image.UseDataFiles(&files.Files()); }

    test::MemoryFiles files;
    TImageLib image;

    // The quads of one frame.
    std::vector<test::TRecordedQuad> Frame(uint32_t showMask = 0xFFFFFFFF) {
        // Draws one frame with every show bit set, no offset, unit scale and no turn, and returns
        // the quads that RecordingDraw captured.
        test::RecordingDraw draw;
        image.Draw(draw, showMask, 0, 0, 1, 1, 0);
        return draw.quads;
    }
    // Advances the clock by ms for each step and records X after each one, so a move's easing can
    // be compared step by step.
    std::vector<int32_t> XAfterSteps(int steps, int32_t ms) {
        std::vector<int32_t> xs;
        for (int i = 0; i < steps; ++i) {
            image.Update(0xFF, ms);
            xs.push_back(image.X);
        }
        return xs;
    }
    // Serialises the object's state through SaveState and returns the bytes.
    std::vector<uint8_t> Saved() {
        ByteWriter w;
        image.SaveState(w);
        return w.Take();
    }
};

// Returns the first pixel of a quad's picture, or 0 for an untextured quad such as a filled
// rectangle.
uint32_t Color(const test::TRecordedQuad& q) { return q.image ? q.image->ScanLine(0)[0] : 0; }

TEST_F(ImageLibTest, MovesInStepsWithTheDefaultCurveAndSmoothlyWithStrength) {
    // This is a 1000 ms move from 0 to 250. With the default strength-0 curve, X moves in steps of
    // 100 and only reaches 250 when the move ends.
    image.SetPlacement(250, 0, 0, 100, 100, 1000);
    EXPECT_EQ(XAfterSteps(10, 100), (std::vector<int32_t>{0, 0, 0, 100, 100, 100, 100, 200, 200, 250}));
    // Strength 100 is plain linear, so moving back from 250 to 0 loses 25 every 100 ms.
    image.SetEaseMode(1, 100);
    image.SetPlacement(0, 0, 0, 100, 100, 1000);
    EXPECT_EQ(XAfterSteps(4, 100), (std::vector<int32_t>{225, 200, 175, 150}));
    image.SetEaseMode(1, 50);
    // The zero-time placement jumps to 0 at once, so the following move starts there. Strength 50
    // then moves in steps of 50.
    image.SetPlacement(0, 0, 0, 100, 100, 0);
    image.SetPlacement(250, 0, 0, 100, 100, 1000);
    EXPECT_EQ(XAfterSteps(4, 100), (std::vector<int32_t>{0, 50, 50, 100}));
    EXPECT_EQ(image.EaseStrength, 50);
    // The strength is clamped, so 500 is kept as 200.
    image.SetEaseMode(1, 500);
    EXPECT_EQ(image.EaseStrength, 200);
}

TEST_F(ImageLibTest, AHiddenObjectKeepsMovingAndFading) {
    // The object is never shown, yet Update still runs the 100 ms move and fade to their targets.
    image.SetPlacement(0, 40, 3, 200, 100, 100);
    image.FadeTo(55, 100);
    image.Update(0xFF, 100);
    EXPECT_EQ(image.Y, 40);
    EXPECT_EQ(image.Z, 3);
    EXPECT_EQ(image.ScaleX, 4000);
    EXPECT_EQ(image.Alpha, 55);
}

TEST_F(ImageLibTest, AFadeDuringAFadeStartsFromTheOldTarget) {
    image.FadeTo(0, 1000);
    image.Update(0xFF, 500);
    // The fade starts from alpha 255, so half of a 1000 ms fade to 0 gives 127.5, which rounds to
    // 128.
    EXPECT_EQ(image.Alpha, 128);  // 127.5, ties to even
    // The new fade starts from the old target 0, not from the current 128, as the 0 ms update
    // shows.
    image.FadeTo(255, 1000);
    image.Update(0xFF, 0);
    EXPECT_EQ(image.Alpha, 0);
    image.Update(0xFF, 250);
    // A quarter of the way from 0 to 255 is 63.75, which rounds to 64.
    EXPECT_EQ(image.Alpha, 64);
    image.Update(0xFF, 750);
    EXPECT_EQ(image.Alpha, 255);
}

TEST_F(ImageLibTest, HugeScalesSaturate) {
    // Scales that overflow saturate at the int32 limits instead of wrapping.
    image.SetPlacement(0, 0, 0, INT32_MAX, -200000000, 0);
    EXPECT_EQ(image.TargetScaleX, INT32_MAX);
    EXPECT_EQ(image.TargetScaleY, INT32_MIN);
}

TEST_F(ImageLibTest, ARectNameGivesAFilledRectangleInAnyLetterCase) {
    // A RECT name loads without any file. It draws one untextured quad whose tint is the RGB part
    // of $AARRGGBB and whose opacity is the top byte, here 0x80 = 128.
    ASSERT_TRUE(image.Load("RECT,10,10,110,60,$80FF0000"));
    EXPECT_EQ(image.PictureNames[0], "RECT,10,10,110,60,$80FF0000");
    image.Show();
    const auto quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].image, nullptr);
    EXPECT_EQ(quads[0].tint, 0xFF0000u);
    EXPECT_EQ(quads[0].opacity, 128);
    EXPECT_FLOAT_EQ(quads[0].quad.X[0], 10);
    EXPECT_FLOAT_EQ(quads[0].quad.X[2], 110);
    EXPECT_FLOAT_EQ(quads[0].quad.Y[0], 10);
    EXPECT_FLOAT_EQ(quads[0].quad.Y[2], 60);
    // RectName writes the name in lower case, with the colour in hex after a $.
    EXPECT_EQ(TImageLib::RectName(1, 2, 3, 4, 0x80FF0000u), "rect,1,2,3,4,$80ff0000");

    // Three parts are a file name, which does not exist.
    EXPECT_FALSE(image.Load("rect,1,2"));
    // A failed load also clears the picture name.
    EXPECT_TRUE(image.PictureNames[0].empty());
}

TEST_F(ImageLibTest, MissingAndDamagedPicturesLeaveTheObjectEmpty) {
    files.Put("good.png", test::PngFile(20, 20, 0xFF00FF00));
    // bad.png starts like a PNG but holds no valid image.
    files.Put("bad.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    ASSERT_TRUE(image.Load("good.png"));
    image.SetHitRect(0, 0, 30, 30);
    image.Show();
    image.Update(0xFF, 10);
    ASSERT_TRUE(image.HitTest(0xFF, 5, 5));

    // A missing file leaves the object empty: no name, and nothing drawn.
    EXPECT_FALSE(image.Load("missing.png"));
    EXPECT_TRUE(image.PictureNames[0].empty());
    EXPECT_TRUE(Frame().empty());

    ASSERT_TRUE(image.Load("good.png"));
    image.Show();
    image.Update(0xFF, 10);
    // A damaged file also hides the object.
    EXPECT_FALSE(image.Load("bad.png"));
    EXPECT_EQ(image.Visible, 0);
    EXPECT_TRUE(image.PictureNames[0].empty());
    EXPECT_EQ(image.Animation().Pictures.size(), 0u);  // nothing half-read stays
    EXPECT_EQ(image.Animation().CollisionList.Count(), 0);
    // Showing it again still draws nothing, because no picture remains.
    image.Show();
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ImageLibTest, TheSameNamesLoadNothingAgainUnlessForced) {
    files.Put("a.png", test::PngFile(4, 4, 0xFFFFFFFF));
    ASSERT_TRUE(image.Load("a.png"));
    // files.opens counts the reads. Loading the same name again reads nothing, while the overload
    // called with true reads the file once more.
    const int opens = files.opens;
    ASSERT_TRUE(image.Load("a.png"));
    EXPECT_EQ(files.opens, opens);
    ASSERT_TRUE(image.Load({"a.png"}, true, false));
    EXPECT_EQ(files.opens, opens + 1);
}

TEST_F(ImageLibTest, AlignmentEdgesAndTheViewTransform) {
    files.Put("w.png", test::PngFile(101, 50, 0xFFFFFFFF));
    ASSERT_TRUE(image.Load("w.png"));
    image.Show();
    // The expectations put X at the horizontal centre and Y at the bottom. With a width of 101,
    // the left edge is 200 - 101 / 2 = 150 in integer division, and the right edge is 150 + 101 =
    // 251.
    image.SetAlign(1, 2);
    image.SetPlacement(200, 100, 5, 100, 100, 0);
    auto quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Left(), 150);  // 101 div 2 to the left
    EXPECT_FLOAT_EQ(quads[0].Top(), 50);
    EXPECT_FLOAT_EQ(quads[0].priority, 5);
    EXPECT_EQ(image.EdgeX(0), 150);
    EXPECT_EQ(image.EdgeX(1), 200);
    EXPECT_EQ(image.EdgeX(2), 251);
    EXPECT_EQ(image.EdgeY(0), 50);
    EXPECT_EQ(image.EdgeY(2), 100);
    // Edges are taken at the move's target.
    image.SetPlacement(0, 0, 5, 200, 100, 1000);
    // At the target scale of 200 the width is 202, so the edges are centred on 0 at -101 and 101,
    // while the move itself has not started yet.
    EXPECT_EQ(image.EdgeX(0), -101);
    EXPECT_EQ(image.EdgeX(2), 101);

    float sx = 0, sy = 0;
    image.TransformPoint(500, 300, 0, 0, 1, 1, 0.25f, sx, sy);  // a quarter turn about (400, 300)
    EXPECT_NEAR(sx, 400, 1e-3);
    EXPECT_NEAR(sy, 400, 1e-3);
    // Turn 1.0 rotates nothing, leaving the shift of -10 and the x scale of 2 about x = 400: 400 +
    // (490 - 400) * 2 = 580.
    image.TransformPoint(500, 300, -10, 0, 2, 1, 1.0f, sx, sy);  // whole turns rotate nothing
    EXPECT_FLOAT_EQ(sx, 580);
    EXPECT_FLOAT_EQ(sy, 300);
}

TEST_F(ImageLibTest, HitTestsAnswerOnlyWhileShown) {
    files.Put("a.png", test::PngFile(20, 20, 0xFFFFFFFF));
    ASSERT_TRUE(image.Load("a.png"));
    // The hit rectangle covers 100..120 on both axes, so 110 is inside and 130 is outside.
    image.SetHitRect(100, 100, 120, 120);
    image.Show();
    image.Update(0xFF, 10);
    EXPECT_TRUE(image.HitTest(0xFF, 110, 110));
    EXPECT_FALSE(image.HitTest(0xFF, 130, 110));
    EXPECT_FALSE(image.HitTest(0x100, 110, 110));  // input groups do not meet
    image.Hide();
    // Once the object is hidden, the same point no longer hits.
    EXPECT_FALSE(image.HitTest(0xFF, 110, 110));
}

TEST_F(ImageLibTest, AHiddenBlockingObjectNoLongerBlocks) {
    const TEngineContext engine;
    test::MemoryFiles served(engine.files);
    served.Put("a.png", test::PngFile(20, 20, 0xFFFFFFFF));
    TVekObjectManager scene;
    for (const char* name : {"below", "cover"}) {
        // Both objects share one picture and hit rectangle. The object named cover sits at Z 10
        // against Z 1 and is the only one marked Blocking.
        auto o = std::make_unique<TVekObjectDataImage>(engine, name, 6, 1);
        ASSERT_TRUE(o->Image().Load("a.png"));
        o->Image().SetHitRect(0, 0, 20, 20);
        o->Image().SetPlacement(0, 0, name[0] == 'c' ? 10 : 1, 100, 100, 0);
        o->Image().Blocking = name[0] == 'c';
        o->Image().Show();
        o->Update(0xFF, 10);
        scene.Add(std::move(o));
    }
    auto names = [&] {
        std::string s;
        // Joins the names of the objects the scene reports at (5, 5), each followed by a space.
        for (TVekObjectDataCustom* o : scene.ObjectsAt(0xFF, 5, 5, 2)) s += o->Name + " ";
        return s;
    };
    // The shown blocking cover hides below from the query. Once cover is hidden it neither answers
    // nor blocks.
    EXPECT_EQ(names(), "cover ");
    static_cast<TVekObjectDataImage*>(scene.Find("cover"))->Image().Hide();
    EXPECT_EQ(names(), "below ");
}

TEST_F(ImageLibTest, AViewRectShowsTheObjectOnlyUnderThePointer) {
    files.Put("a.png", test::PngFile(100, 100, 0xFFFFFFFF));
    ASSERT_TRUE(image.Load("a.png"));
    image.Show();
    image.SetPlacement(10, 10, 0, 100, 100, 0);
    // Going by the expectations, the view rect follows the (10, 10) placement: the pointer at 59
    // is inside and at 60 outside. The object is drawn only while the pointer is inside.
    image.SetViewRect(0, 0, 50, 50);
    image.PointerEvent(0xFF, 0, 20, 20);
    EXPECT_EQ(Frame().size(), 1u);
    image.PointerEvent(0xFF, 0, 60, 20);
    EXPECT_TRUE(Frame().empty());
    image.PointerEvent(0xFF, 0, 59, 59);
    EXPECT_EQ(Frame().size(), 1u);
}

// Loads an animation with six motions, each a single 10x10 key, whose labels are the ones the
// object switches to. It also puts a plain picture that has none of them.
class ImageMotionTest : public ImageLibTest {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::vector<TABMPKey>>> motions;
        const char* labels[] = {"Default", "*Enable", "*Disable", "*OnMouse", "*OnMouseDown", "*OffMouse"};
        for (int i = 0; i < 6; ++i) motions.push_back({labels[i], {PictureKey(0, 0, 10, 10)}});
        files.Put("m.b", AnimationFile(motions, {0xFFFF0000}, 10, 10, true));
        files.Put("plain.png", test::PngFile(10, 10, 0xFFFFFFFF));
        ASSERT_TRUE(image.Load("m.b"));
    }
    std::string Motion() { return image.CurrentMotionName(); }
};

TEST_F(ImageMotionTest, AppearingAndDisappearingMotions) {
    image.FadeIn();
    // FadeIn plays *Enable and marks the object enabled.
    EXPECT_EQ(Motion(), "*Enable");
    EXPECT_TRUE(image.IsEnabled());
    image.FadeIn();  // already shown: the motion is not restarted
    EXPECT_EQ(Motion(), "*Enable");
    image.FadeOut();
    EXPECT_EQ(Motion(), "*Disable");
    EXPECT_EQ(image.Visible, 1);  // still drawn while it disappears
    EXPECT_FALSE(image.IsEnabled());
    EXPECT_EQ(Frame().size(), 1u);
    image.SetMotion(0, false);  // the next motion change hides it
    EXPECT_EQ(image.Visible, 0);
    EXPECT_EQ(image.CurrentMotion, 0);

    // Without a "*Disable" motion FadeOut hides at once.
    ASSERT_TRUE(image.Load("plain.png"));
    image.Show();
    image.FadeOut();
    EXPECT_EQ(image.Visible, 0);
}

TEST_F(ImageMotionTest, PointerMotions) {
    image.Show();
    image.Update(0xFF, 10);
    // A pointer value of 8 at a point on the picture selects *OnMouseDown, and 0 at the same point
    // selects *OnMouse.
    image.PointerEvent(0xFF, 8, 5, 5);
    EXPECT_EQ(Motion(), "*OnMouseDown");
    image.PointerEvent(0xFF, 0, 5, 5);
    EXPECT_EQ(Motion(), "*OnMouse");
    image.Update(0xFF, 10);
    image.PointerEvent(0xFF, 0, 50, 50);
    // Moving the pointer off the picture after it was over it selects *OffMouse.
    EXPECT_EQ(Motion(), "*OffMouse");
    image.PointerEvent(0xFF, 0, 60, 60);  // leaving again changes nothing
    EXPECT_EQ(Motion(), "*OffMouse");
    // Far away, as under a blocking object, counts as leaving.
    image.Update(0xFF, 10);
    image.PointerEvent(0xFF, 0, 5, 5);
    image.Update(0xFF, 10);
    // 65536 lies far outside any picture.
    image.PointerEvent(0xFF, 0, 65536, 65536);
    EXPECT_EQ(Motion(), "*OffMouse");
}

TEST_F(ImageLibTest, AFlipbookSwitchesPicturesAtItsKeysAndLoops) {
    // The third key, at 200 ms, jumps back to key 0. Red shows from 0 ms and blue from 100 ms, so
    // 50 ms steps give two frames of each colour before the loop repeats.
    TABMPKey last = PictureKey(200, 0, 8, 8);
    last.Event = 1;  // jump back to key 0
    last.Arg[0] = 0;
    files.Put("flip.b",
              AnimationFile({{"Default", {PictureKey(0, 0, 8, 8), PictureKey(100, 1, 8, 8), last}}},
                            {0xFFFF0000, 0xFF0000FF}, 8, 8));
    ASSERT_TRUE(image.Load("flip.b"));
    image.Show();
    std::vector<uint32_t> colors;
    for (int i = 0; i < 8; ++i) {
        image.Update(0xFF, i == 0 ? 0 : 50);
        const auto quads = Frame();
        colors.push_back(quads.size() == 1 ? Color(quads[0]) : 0);
    }
    const uint32_t r = 0xFFFF0000, b = 0xFF0000FF;
    EXPECT_EQ(colors, (std::vector<uint32_t>{r, r, b, b, r, r, b, b}));
}

TEST_F(ImageLibTest, FilterTextsDrawAFilteredCopyAndLeaveTheSharedPicture) {
    TBitmap two(2, 1);
    two.ScanLine(0)[0] = 0xFFFF0000;
    two.ScanLine(0)[1] = 0xFF0000FF;
    files.Put("two.png", EncodePng(two, TPngKind::Rgba));
    ASSERT_TRUE(image.Load("two.png"));
    image.Show();
    // Mirror swaps the two pixels, so the first drawn pixel turns blue, and the comment after //
    // is kept as part of the text.
    image.SetFilterText(0, "Mirror,1 // flipped");
    EXPECT_EQ(Color(Frame()[0]), 0xFF0000FFu);
    image.SetFilterText(16, "mirror,1");  // ignored
    EXPECT_EQ(image.FilterText(0), "Mirror,1 // flipped");

    TImageLib other;
    other.UseDataFiles(&files.Files());
    ASSERT_TRUE(other.Load("two.png"));
    // A second object loading the same file still sees red first, so the filter worked on a copy
    // and not on the shared picture.
    EXPECT_EQ(other.Animation().Pictures[0]->Picture()->ScanLine(0)[0], 0xFFFF0000u);
    // An empty filter text brings back the unfiltered picture.
    image.SetFilterText(0, "");
    EXPECT_EQ(Color(Frame()[0]), 0xFFFF0000u);
}

TEST_F(ImageLibTest, SavedStateComesBackWhole) {
    files.Put("a.png", test::PngFile(16, 8, 0xFF336699));
    ASSERT_TRUE(image.Load("a.png"));
    image.SetPlacement(12, 34, 5, 150, 50, 0);
    // The second placement starts a 400 ms move from 12 to 20, so after the 100 ms update 300 ms
    // remain.
    image.SetPlacement(20, 34, 5, 150, 50, 400);
    image.Update(0xFF, 100);
    image.FadeTo(100, 0);
    image.SetEaseMode(3, 0);
    image.UserInts[2] = -7;
    image.UserTexts[1] = "note";
    image.SetFilterText(3, "blur,2");
    image.SetAlign(1, 1);
    image.SetHitRect(1, 2, 3, 4);
    image.Show();
    image.Animation().Speed = 2.5f;
    const std::vector<uint8_t> bytes = Saved();
    // The save is the fixed record plus 38 bytes of variable data for this state.
    EXPECT_EQ(bytes.size(), TImageRecord::kSize + 16 * 2 + 6);

    TImageLib back;
    back.UseDataFiles(&files.Files());
    ByteReader in(bytes);
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.PictureNames[0], "a.png");
    EXPECT_EQ(back.Width(), 16);
    EXPECT_EQ(back.X, image.X);
    EXPECT_EQ(back.TargetX, 20);
    // The move goes on from where it stood at save time.
    EXPECT_EQ(back.MoveRemaining, 300);
    EXPECT_EQ(back.ScaleX, 3000);
    EXPECT_EQ(back.Alpha, 100);
    EXPECT_EQ(back.EaseType, 3);
    EXPECT_EQ(back.EaseStrength, 0);  // a real 0 survives the stored-as rule
    EXPECT_EQ(back.UserInts[2], -7);
    EXPECT_EQ(back.UserTexts[1], "note");
    EXPECT_EQ(back.FilterText(3), "blur,2");
    EXPECT_EQ(back.HitRect[3], 4);
    EXPECT_EQ(back.Visible, 1);
    EXPECT_EQ(back.Enabled, 1);
    EXPECT_FLOAT_EQ(back.Animation().Speed, 2.5f);
    // An animation speed of 2.5 is expected back in Speed as 250.
    EXPECT_EQ(back.Speed, 250);
}

TEST_F(ImageLibTest, KeptGeneratedPicturesComeBackWhateverTheirExtension) {
    files.Put("$$$shot.png", test::PngFile(8, 4, 0xFF00FF00));
    files.Put("$$$bad.png", {1, 2, 3});
    // The $$$ names are kept pictures carried inside the save, and the second one does not decode.
    ASSERT_TRUE(image.Load({"$$$shot.png", "$$$bad.png"}, false, false));
    EXPECT_EQ(image.KeptName(0), "$$$shot.png");
    EXPECT_GT(image.KeptPicture(1).Size(), 0u);
    // The replacement that does not decode is saved as absent; the save goes on.
    const std::vector<uint8_t> bytes = Saved();
    // Bytes 3112 and 3113 are expected to read 1 then 0: the first kept picture stored, the second
    // absent.
    EXPECT_EQ(bytes[3112], 1);
    EXPECT_EQ(bytes[3113], 0);

    // With the files removed, the restore has to rebuild the pictures from the save alone.
    files.Remove("$$$shot.png");
    files.Remove("$$$bad.png");
    TImageLib back;
    back.UseDataFiles(&files.Files());
    ByteReader in(bytes);
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(back.PictureNames[0], "$$$shot.png");
    // The restored kept name ends in .bmp, and the pixel data passed through JPEG, so the colour
    // is checked against tolerances.
    EXPECT_EQ(back.KeptName(0), "$$$shot.bmp");
    EXPECT_EQ(back.Width(), 8);
    ASSERT_EQ(back.Animation().Pictures.size(), 1u);
    ASSERT_NE(back.Animation().Pictures[0]->Picture(), nullptr);
    const uint32_t pixel = back.Animation().Pictures[0]->Picture()->ScanLine(0)[0];
    EXPECT_GT((pixel >> 8) & 0xFF, 0xF0u);  // green, through a JPEG
    EXPECT_LT((pixel >> 16) & 0xFF, 0x10u);
}

TEST_F(ImageLibTest, DamagedSavesFailCleanlyWithTheObjectReset) {
    files.Put("$$$shot.png", test::PngFile(8, 4, 0xFF00FF00));
    ASSERT_TRUE(image.Load("$$$shot.png"));
    image.SetPlacement(5, 6, 7, 100, 100, 0);
    const std::vector<uint8_t> bytes = Saved();
    // Each cut must fail: empty, inside the fixed record, right at its end, and one byte short of
    // the whole save. Every time, the object is reset even though it was first placed at (1, 1).
    for (size_t cut : {size_t{0}, size_t{100}, TImageRecord::kSize, bytes.size() - 1}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        TImageLib back;
        back.SetPlacement(1, 1, 1, 100, 100, 0);
        ByteReader in(part);
        EXPECT_FALSE(back.LoadState(in)) << cut;
        EXPECT_EQ(back.X, 0) << cut;
        EXPECT_TRUE(back.PictureNames[0].empty()) << cut;
    }
    // A kept picture claiming more bytes than follow.
    std::vector<uint8_t> lying = bytes;
    // This is the offset of the kept picture's size: the record, 32 bytes, 2 bytes and the stored
    // name. Setting byte 3 from there to 0x7F makes the size claim far more bytes than remain.
    const size_t count = TImageRecord::kSize + 32 + 2 + std::string("$$$shot.jpg").size();
    lying[count + 3] = 0x7F;
    TImageLib back;
    ByteReader in(lying);
    EXPECT_FALSE(back.LoadState(in));
}

TEST_F(ImageLibTest, RememberAndReloadRestoreTheMotionAndState) {
    files.Put("m.b", AnimationFile({{"Default", {PictureKey(0, 0, 4, 4)}}, {"second", {PictureKey(0, 0, 4, 4)}},
                                    {"", {PictureKey(0, 0, 4, 4)}}},
                                   {0xFFFFFFFF}, 4, 4));
    ASSERT_TRUE(image.Load("m.b"));
    image.Show();
    // Motion names match in any letter case, and the stored name keeps the file's own case.
    image.SetMotionByName("SECOND", false);
    image.Remember();
    image.Hide();
    // Remember keeps the motion and the shown state, so Reload brings both back after Hide.
    image.Reload();
    EXPECT_EQ(image.CurrentMotionName(), "second");
    EXPECT_TRUE(image.IsEnabled());
    // A motion without a label is remembered by its number.
    image.SetMotion(2, false);
    image.Remember();
    image.Reload();
    EXPECT_EQ(image.CurrentMotionNumber(), 2);
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// A sound and stream clock whose only live answer is channel 14's position, which the test sets
// through position. Every other channel reads -1.
class FakeSound final : public IAnimationSound, public IStreamClock {
public:
    double position = 0;
    std::shared_ptr<void> DecodeWave(std::span<const uint8_t>, uint8_t, std::string_view) override { return nullptr; }
    void ReleaseWave(const std::shared_ptr<void>&) override {}
    int32_t StaticChannelCount() const override { return 15; }
    void LoadFromMemory(int32_t, const std::shared_ptr<void>&, bool, int32_t, std::string_view) override {}
    void SetVolume(int32_t, int32_t) override {}
    void Play(int32_t, bool, int32_t) override {}
    void Stop(int32_t) override {}
    double Level(int32_t) const override { return 0; }
    int32_t StreamChannelCount() const override { return 16; }
    double StreamPositionMs(int32_t channel) const override { return channel == 14 ? position : -1; }
};

TEST(ImageLibSound, TheClockFollowsTheStreamAndPausesHoldIt) {
    test::MemoryFiles files;
    files.Put("long.b", test::AnimationFile({{"Default", {test::PictureKey(0, 0, 4, 4), test::PictureKey(5000, 0, 4, 4)}}},
                                            {0xFFFFFFFF}, 4, 4));
    FakeSound sound;
    TImageLib image(&sound, &sound);
    image.UseDataFiles(&files.Files());
    // With 15 static and 16 stream channels, the object is expected to use stream channel 14 and
    // cue channel 11.
    EXPECT_EQ(image.StreamChannel, 14);
    EXPECT_EQ(image.CueChannel, 11);
    ASSERT_TRUE(image.Load("long.b"));
    image.Show();
    image.SoundSync = 1;
    image.SoundSyncStart = 100;
    image.SoundSyncLength = 1000;
    const struct {
        double position;
        float time;
    } cases[] = {{2350.4, 350}, {50, 50}, {-500, 0}, {99.6, 100}};
    for (const auto& c : cases) {
        sound.position = c.position;
        image.Update(0xFF, 25);
        EXPECT_FLOAT_EQ(image.Animation().LayerTime[0], c.time) << c.position;
    }
    image.SetStreamChannel(16);  // out of range: the clock reads 0
    image.Update(0xFF, 25);
    EXPECT_FLOAT_EQ(image.Animation().LayerTime[0], 0);
    image.SoundSync = 0;
    // With sync off, a paused object's layer time stays at 0. Once unpaused, it advances by the 25
    // ms of the update.
    image.Paused = 1;
    image.Update(0xFF, 25);
    EXPECT_FLOAT_EQ(image.Animation().LayerTime[0], 0);
    image.Paused = 0;
    image.Update(0xFF, 25);
    EXPECT_FLOAT_EQ(image.Animation().LayerTime[0], 25);
}

}  // namespace
}  // namespace vek
