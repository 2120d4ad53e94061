// Reading ".b" files of every version, the conversions of older keys, the
// shared motion data and damaged files.
#include <gtest/gtest.h>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationConvert.h"
#include "animation/MotionDataManager.h"
#include "base/ByteStream.h"
#include "storage/BpeLib.h"
#include "graphics/uARGB8888Manager.h"
#include "AnimationTestUtil.h"

namespace vek {
namespace {

using namespace vek::test;

// Serializes a key through its own Write at the full TABMPKey::kSize, so two keys compare equal
// only when every written field matches.
std::vector<uint8_t> KeyBytes(const TABMPKey& k) {
    ByteWriter w;
    k.Write(w, TABMPKey::kSize);
    return w.Take();
}

// Content every version can hold: fills and pictures with corner-free
// rectangles, curves, events.
TAnimationFile PortableFile() {
    // Key sets Blend to 1; this fill key overrides it with 3, and a second fill key b follows at
    // 500 ms.
    TABMPKey a = Key(0, 1);
    // W and H here are sizes, 30 by 40, not right and bottom corners.
    a.X = 10, a.Y = 20, a.W = 30, a.H = 40;
    a.Tint = 0x123456;
    a.Opacity = 200;
    a.GeoCurve = 1;
    a.Blend = 3;
    TABMPKey b = Key(500, 1);
    b.X = 50, b.Y = 60, b.W = 70, b.H = 80;
    b.Tint = 0x654321;
    // Event 1 with argument 0 sends the layer back to key 0.
    b.Event = 1;
    b.Arg[0] = 0;
    TABMPKey c = Key(0, 2);
    c.SrcX = 1, c.SrcY = 2, c.SrcW = 3, c.SrcH = 4, c.X = -5, c.Y = 7, c.Depth = 3;
    c.SrcCurve = 1;
    TABMPKey d = Key(250, 0);
    // d is a type 0 key at 250 ms that carries event 6 with argument 2.
    d.Event = 6;
    d.Arg[0] = 2;
    // The "fill" layer sits in group 1 and the "pic" layer keeps the default group 0.
    TAnimationFile f = OneMotion({Layer({a, b}, "fill", 1), Layer({c, d}, "pic")});
    // One PNG picture of kind 2, 4 by 3 pixels, and one four-byte sound of kind 1, so every
    // version also has to carry a picture table and a sound table.
    f.Pictures.push_back({"bg", "", 2, MakePng(4, 3, 0xFF00FF00)});
    f.Sounds.push_back({"se", "", 1, {1, 2, 3, 4}});
    // Clears the 64 by 48 size that OneMotion sets.
    f.Data.Width = f.Data.Height = 0;
    return f;
}

// Version 12 is the reference, and versions 11, 10 and 7 must give the same motion, layers and
// keys; only version 7 is compared field by field.
TEST(AnimationFile, EveryVersionLoadsToTheSameMotionsAndKeys) {
    const TAnimationFile f = PortableFile();
    TAnimationBMP ref;
    // The player's Name is the given name without its ".b" extension.
    ASSERT_TRUE(LoadBytes(ref, WriteFile(f, 12), "ver\\all12.b"));
    EXPECT_EQ(ref.Version, 12);
    EXPECT_EQ(ref.Name, "ver\\all12");
    for (int version : {11, 10, 7}) {
        // Tags each failure inside the loop with the version being checked.
        SCOPED_TRACE(version);
        TAnimationBMP a;
        // Each version loads under its own name, so no cached data from an earlier load can be
        // reused.
        ASSERT_TRUE(LoadBytes(a, WriteFile(f, version), "ver\\all" + std::to_string(version) + ".b")) << a.LastError();
        EXPECT_EQ(a.Version, version);
        const TABMPData10& got = a.MotionData();
        ASSERT_EQ(got.Motions.size(), 1u);
        EXPECT_EQ(got.Motions[0].Label, "*Normal");
        ASSERT_EQ(got.Motions[0].Layers.size(), 2u);
        for (size_t l = 0; l < 2; ++l) {
            const TABMPLayer10& want = ref.MotionData().Motions[0].Layers[l];
            const TABMPLayer10& have = got.Motions[0].Layers[l];
            EXPECT_EQ(have.Label, want.Label);
            EXPECT_EQ(have.Group, want.Group);
            for (size_t k = 0; k < want.Keys.size(); ++k) {
                const TABMPKey& w = want.Keys[k];
                const TABMPKey& h = have.Keys[k];
                // From version 10 upward every key must round-trip byte for byte.
                if (version != 7) {
                    EXPECT_EQ(KeyBytes(h), KeyBytes(w)) << "layer " << l << " key " << k;
                    continue;
                }
                // The oldest keys hold the main fields only.
                EXPECT_EQ(h.Time, w.Time);
                EXPECT_EQ(h.Type, w.Type);
                EXPECT_EQ(h.Blend, w.Blend);
                // Compares the nine geometry fields as one vector, so a mismatch shows all of them
                // at once.
                EXPECT_EQ(std::vector<int>({h.SrcX, h.SrcY, h.SrcW, h.SrcH, h.X, h.Y, h.W, h.H, h.Depth}),
                          std::vector<int>({w.SrcX, w.SrcY, w.SrcW, w.SrcH, w.X, w.Y, w.W, w.H, w.Depth}));
                EXPECT_EQ(h.Tint, w.Tint);
                EXPECT_EQ(h.Opacity, w.Opacity);
                EXPECT_EQ(h.Event, w.Event);
                EXPECT_EQ(h.Arg[0], w.Arg[0]);
            }
        }
        ASSERT_EQ(a.Pictures.size(), 1u);
        // A non-null Picture means the PNG was decoded and not just stored.
        ASSERT_NE(a.Pictures[0]->Picture(), nullptr);
        EXPECT_EQ(a.Pictures[0]->Width(), 4);
        ASSERT_EQ(a.Sounds.size(), 1u);
        EXPECT_EQ(*a.Sounds[0]->File, std::vector<uint8_t>({1, 2, 3, 4}));
    }
}

// Raw keys written to old layer records are converted on load: corners become sizes, the blend
// rises by one, and tensions become 100.
TEST(AnimationFile, OldLayersTurnCornersIntoSizesAndRaiseTheBlend) {
    TABMPKey fill = Key(0, 1);
    // These are corners: the size is 40 - 10 = 30 wide and 60 - 20 = 40 high.
    fill.X = 10, fill.Y = 20, fill.W = 40, fill.H = 60;  // corners
    fill.Blend = 0;
    fill.SrcTension = fill.GeoTension = 7;
    TABMPKey pic = Key(100, 2);
    pic.SrcX = 2, pic.SrcY = 3, pic.SrcW = 10, pic.SrcH = 13;
    // The source rectangle becomes 10 - 2 = 8 by 13 - 3 = 10, while W stays 1 as the comment says.
    pic.X = 5, pic.W = 1;  // type 2 after a fill without geometry curve: geometry stays
    TABMPKey stretched = Key(200, 3);
    // The corner 20 lies left of X = 50, so the width 20 - 50 is negative and is expected as 0,
    // while the height is 9 - 0 = 9.
    stretched.X = 50, stretched.W = 20;  // corner left of the origin: width 0
    stretched.Y = 0, stretched.H = 9;
    const TAnimationFile f = OneMotion({Layer({fill, pic, stretched})});

    TAnimationBMP a;
    // File version 11 with layer version 12 and raw keys, so the loader rather than the writer
    // must do the conversion.
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 11, 12, true), "conv\\old12.b"));
    const auto& k = a.MotionData().Motions[0].Layers[0].Keys;
    EXPECT_EQ(std::vector<int>({k[0].X, k[0].Y, k[0].W, k[0].H}), std::vector<int>({10, 20, 30, 40}));
    // Blend 0 becomes 1; the picture key's blend 1 from Key becomes 2 a few lines below.
    EXPECT_EQ(k[0].Blend, 1);
    EXPECT_EQ(k[0].SrcTension, 100);
    EXPECT_EQ(k[0].GeoTension, 100);
    EXPECT_EQ(std::vector<int>({k[1].SrcW, k[1].SrcH, k[1].W}), std::vector<int>({8, 10, 1}));
    EXPECT_EQ(k[1].Blend, 2);
    EXPECT_EQ(std::vector<int>({k[2].W, k[2].H}), std::vector<int>({0, 9}));

    // "ablayer13" keys are taken as they stand.
    TAnimationBMP b;
    // Layer version 13 is read unconverted: corners 40 and 60, blend 0 and tension 7 stay as
    // written.
    ASSERT_TRUE(LoadBytes(b, WriteFile(f, 11, 13, true), "conv\\old13.b"));
    const auto& r = b.MotionData().Motions[0].Layers[0].Keys;
    EXPECT_EQ(std::vector<int>({r[0].W, r[0].H, r[0].Blend, r[0].GeoTension}), std::vector<int>({40, 60, 0, 7}));

    // "abmp12" keeps its blend bytes even with old layers.
    TAnimationBMP c;
    // With file version 12 the blend byte is kept at 0, but the corner is still turned into the
    // width 30.
    ASSERT_TRUE(LoadBytes(c, WriteFile(f, 12, 12, true), "conv\\old12v12.b"));
    EXPECT_EQ(c.MotionData().Motions[0].Layers[0].Keys[0].Blend, 0);
    EXPECT_EQ(c.MotionData().Motions[0].Layers[0].Keys[0].W, 30);
}

// Keys are written without raw, so the round trip through layer versions 10 and 11 must give back
// types 5 and 6.
TEST(AnimationFile, OldLayerTagsRenumberAfterimageAndHitRectangle) {
    TABMPKey after = Key(0, 5), hit = Key(10, 6);
    const TAnimationFile f = OneMotion({Layer({after, hit})});
    for (int lv : {10, 11}) {
        TAnimationBMP a;
        ASSERT_TRUE(LoadBytes(a, WriteFile(f, 11, lv), "conv\\renumber" + std::to_string(lv) + ".b"));
        const auto& k = a.MotionData().Motions[0].Layers[0].Keys;
        EXPECT_EQ(k[0].Type, 5);
        EXPECT_EQ(k[1].Type, 6);
    }
}

// In files before version 12, a scale of 0 means 100 and top-left anchors move to the centre of
// the 8 by 6 picture.
TEST(AnimationFile, ScaledKeysOfOlderFilesAreCentredAndGetFullScale) {
    TABMPKey tl = Key(0, 4);
    // Anchor 0 at (100, 50) moves by half the picture, 4 and 3, to (104, 53), and is expected with
    // anchor 4 and scales 100 by 100.
    tl.DstAnchor = 0, tl.X = 100, tl.Y = 50, tl.W = 0, tl.H = 0, tl.GeoCurve = 1;
    TABMPKey follow = Key(100, 0);
    follow.X = 10, follow.Y = 10, follow.W = 0, follow.H = 0;
    TABMPKey br = Key(0, 4);
    // Width scale 50 makes the picture 4 wide; moving anchor 8 to the centre gives 100 - 2 = 98,
    // and height 0 keeps Y at 50.
    br.DstAnchor = 8, br.X = 100, br.Y = 50, br.W = 50, br.H = 0;
    TAnimationFile f = OneMotion({Layer({tl, follow}), Layer({br})});
    f.Pictures.push_back({"p", "", 2, MakePng(8, 6, 0xFFFFFFFF)});

    TAnimationBMP a;
    // File version 11 triggers this even with layer version 13, which leaves corners alone.
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 11, 13, true), "conv\\scaled11.b"));
    const auto& k = a.MotionData().Motions[0].Layers[0].Keys;
    EXPECT_EQ(std::vector<int>({k[0].X, k[0].Y, k[0].DstAnchor, k[0].W, k[0].H}),
              std::vector<int>({104, 53, 4, 100, 100}));
    // The key after a moving scaled key follows its anchor and scale.
    EXPECT_EQ(std::vector<int>({k[1].X, k[1].Y, k[1].DstAnchor, k[1].W, k[1].H}),
              std::vector<int>({14, 13, 4, 100, 100}));
    // A width scale without a height scale: 50 % of 8 wide, 0 high.
    const auto& m = a.MotionData().Motions[0].Layers[1].Keys;
    EXPECT_EQ(std::vector<int>({m[0].X, m[0].Y, m[0].W, m[0].H}), std::vector<int>({98, 50, 50, 0}));

    TAnimationBMP b;
    // File version 12 with layer version 14 keeps the scaled key exactly as written.
    ASSERT_TRUE(LoadBytes(b, WriteFile(f, 12, 14, true), "conv\\scaled12.b"));
    const auto& n = b.MotionData().Motions[0].Layers[0].Keys;
    EXPECT_EQ(std::vector<int>({n[0].X, n[0].Y, n[0].DstAnchor, n[0].W, n[0].H}),
              std::vector<int>({100, 50, 0, 0, 0}));
}

// A "*rep,motion,layer" label copies the keys of another layer; the motion and the layer are given
// by index or by label, in any case.
TEST(AnimationFile, GroupOpenersAndRepLayers) {
    TAnimationFile f = OneMotion({Layer({Key(0)}, "a"), Layer({Key(0), Key(7)}, "b", 2), Layer({Key(5)}, "c"),
                                  Layer({Key(9)}, "*REP,0,2"), Layer({Key(9)}, "x*rep,*normal,b"),
                                  Layer({Key(9)}, "*rep,3,0"), Layer({Key(9)}, "*rep,0,zz")});
    TAnimationBMP a;
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 12), "conv\\rep.b"));
    const auto& l = a.MotionData().Motions[0].Layers;
    EXPECT_EQ(l[0].Group, 0);
    // The copying layer keeps its own label, takes the keys of layer 2 (key time 5) and, as the
    // lines below show, also takes the group.
    EXPECT_EQ(l[3].Label, "*REP,0,2");
    EXPECT_EQ(l[3].Keys[0].Time, 5);
    // "*normal" finds motion "*Normal" and "b" finds layer 1, which gives two keys and group 2.
    EXPECT_EQ(l[4].Keys.size(), 2u);
    EXPECT_EQ(l[4].Group, 2);
    EXPECT_EQ(l[5].Keys[0].Time, 9);  // no motion 3
    EXPECT_EQ(l[6].Keys[0].Time, 9);  // no layer "zz"

    TAnimationBMP b;
    ASSERT_TRUE(LoadBytes(b, WriteFile(f, 10), "conv\\rep10.b"));
    // In a version 10 file the first layer reports group 1, while in version 12 it reports group
    // 0.
    EXPECT_EQ(b.MotionData().Motions[0].Layers[0].Group, 1);
    EXPECT_EQ(b.MotionData().Motions[0].Layers[3].Keys[0].Time, 9);  // "abdata10" has no copies
}

TEST(AnimationFile, OldKeysMapTypesBlendsAndColours) {
    // Old key layout: time, nine 16-bit values (SrcX, SrcY, SrcW, SrcH, X, Y, W, H, Depth),
    // colour, type, source curve, geometry curve, colour curve, event, first argument.
    auto raw = [](uint8_t type, uint32_t color, uint8_t colorCurve) {
        ByteWriter w;
        w.U32(100);
        for (int i = 0; i < 9; ++i) w.I16(static_cast<int16_t>(i + 1));
        w.U32(color);
        w.U8(type);
        w.U8(1);
        w.U8(2);
        w.U8(colorCurve);
        w.U8(6);
        w.U8(9);
        return w.Take();
    };
    // Each case maps an old type byte to the expected new type and blend; 21 is out of the table
    // and gives type 0 and blend 0.
    struct Case {
        uint8_t old, type, blend;
    } cases[] = {{0, 0, 1}, {20, 0, 1}, {2, 2, 2}, {4, 2, 4}, {8, 1, 1}, {14, 1, 1}, {17, 1, 4}, {9, 3, 1},
                 {13, 3, 1}, {12, 3, 4}, {18, 5, 1}, {19, 6, 1}, {1, 2, 1}, {7, 2, 1}, {21, 0, 0}};
    for (const Case& c : cases) {
        const auto r = raw(c.old, 0x80112233, 0);
        // The key is passed as its own previous key, so no colour curve is inherited.
        const TABMPKey k = ConvertOldKey(r, r);
        EXPECT_EQ(k.Type, c.type) << int(c.old);
        // 18 and 19 keep the blend byte of a new key (0).
        EXPECT_EQ(k.Blend, c.old == 18 || c.old == 19 ? 0 : c.blend) << int(c.old);
    }
    // Old type 5 puts the colour's RGB into AddColor, a white Tint and its top byte 0x80 into
    // Opacity.
    const auto add = raw(5, 0x80112233, 0);
    TABMPKey k = ConvertOldKey(add, add);
    EXPECT_EQ(k.AddColor, 0x112233u);
    EXPECT_EQ(k.Tint, 0xFFFFFFu);
    EXPECT_EQ(k.Opacity, 0x80);
    EXPECT_EQ(std::vector<int>({k.Time, k.SrcX, k.SrcH, k.X, k.H, k.Depth, k.SrcCurve, k.GeoCurve, k.Event, k.Arg[0]}),
              std::vector<int>({100, 1, 4, 5, 8, 9, 1, 2, 6, 9}));
    // Old type 15 keeps its RGB as the tint: 0xFF445566 gives 0x445566.
    const auto fill = raw(15, 0xFF445566, 0);
    EXPECT_EQ(ConvertOldKey(fill, fill).Tint, 0x445566u);
    // A previous key with a colour curve lends its type: a picture (1) means no colour.
    const auto prev = raw(1, 0xFF000000, 3);
    k = ConvertOldKey(fill, prev);
    EXPECT_EQ(k.Tint, 0xFFFFFFu);
    EXPECT_EQ(k.AddColor, 0u);
    // ... but a fill before it does not.
    const auto prevFill = raw(16, 0xFF000000, 3);
    EXPECT_EQ(ConvertOldKey(fill, prevFill).Tint, 0x445566u);
}

// Players that share caches decode and convert a file once per path, and the path is compared
// without regard to case.
TEST(AnimationFile, PlayersOfOneFileShareDataDecodedAndConvertedOnce) {
    TABMPKey fill = Key(0, 1);
    fill.X = 10, fill.W = 40;
    TAnimationFile f = OneMotion({Layer({fill})});
    f.Pictures.push_back({"p", "", 2, MakePng(2, 2, 0xFF0000FF)});
    const auto bytes = WriteFile(f, 11, 12, true);
    TMotionDataManager motions;
    TARGB8888Manager images;
    TAnimationBMP a, b, c;
    // Each player must receive the caches before it loads.
    for (TAnimationBMP* p : {&a, &b, &c}) p->UseCaches(&motions, &images);
    ASSERT_TRUE(LoadBytes(a, bytes, "share\\x.b"));
    // Differs from the first name only in case, so the second player reuses the first one's data.
    ASSERT_TRUE(LoadBytes(b, bytes, "SHARE\\X.b"));
    EXPECT_FALSE(a.DataWasShared());
    EXPECT_TRUE(b.DataWasShared());
    EXPECT_EQ(&a.MotionData(), &b.MotionData());
    EXPECT_EQ(motions.DecodeCount(), 1u);
    EXPECT_EQ(images.DecodeCount(), 1u);
    // The shared data is converted once: 40 - 10 = 30 and blend 1 raised to 2, not converted a
    // second time.
    EXPECT_EQ(b.MotionData().Motions[0].Layers[0].Keys[0].W, 30);
    EXPECT_EQ(b.MotionData().Motions[0].Layers[0].Keys[0].Blend, 2);
    // The same file name in another folder is another animation.
    ASSERT_TRUE(LoadBytes(c, bytes, "other\\x.b"));
    // The other folder makes a new entry, which is converted on its own.
    EXPECT_FALSE(c.DataWasShared());
    EXPECT_EQ(c.MotionData().Motions[0].Layers[0].Keys[0].W, 30);
}

// Every cut of a valid file must fail to load, and the failed player must still take Advance and
// Draw.
TEST(AnimationFile, DamagedFilesFailOrYieldEmptyDataWithoutCrashing) {
    TAnimationFile f = PortableFile();
    for (int version : {12, 11, 10, 7}) {
        const auto bytes = WriteFile(f, version);
        // Checks each prefix length from 0 to 63, then every 7th length (64, 71, 78 and so on) up
        // to the file size.
        for (size_t n = 0; n < bytes.size(); n += (n < 64 ? 1 : 7)) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
            TAnimationBMP a;
            // Each cut has its own name, so no cached data from a longer cut is reused.
            EXPECT_FALSE(LoadBytes(a, cut, "bad\\cut" + std::to_string(version) + "_" + std::to_string(n) + ".b"));
            TRecordingDraw draw;
            a.Advance(100, false, 0, {});
            a.Draw(&draw, 255, 0, {}, 0, 0xFFFFFF, -1);
        }
    }
    // An unknown tag leaves the player as it was.
    TAnimationBMP a;
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 12), "bad\\keep.b"));
    // 64 'x' bytes carry no known tag, and loading fails without touching the name or data loaded
    // before.
    const std::vector<uint8_t> junk(64, 'x');
    EXPECT_FALSE(LoadBytes(a, junk, "bad\\junk.b"));
    EXPECT_EQ(a.Name, "bad\\keep");
    EXPECT_EQ(a.MotionData().Motions.size(), 1u);
    // The same bytes under a ".txt" name fail as well.
    EXPECT_FALSE(LoadBytes(a, junk, "bad\\junk.txt"));
}

// An ABMP7 body announcing 256 layers or 3 layers while holding only two layers of 1056 bytes
// still loads, but with no motions and an error set.
TEST(AnimationFile, Abmp7LayerCountsBeyondTheTablesOrTheDataAreRefused) {
    for (uint32_t layers : {256u, 3u}) {
        ByteWriter body;
        body.ShortString("m", 32);
        body.U32(layers);
        // 2 × 1056 = 2112 zero bytes, which is less than three layers need.
        body.Zeros(1056 * 2);  // two layers' worth only
        const auto packed = BpeCompress(body.Data());
        ByteWriter w;
        // Header tag, padding, four fixed bytes, the packed length and the BPE-packed body,
        // followed by a zero word.
        w.Bytes("ABMP7", 5);
        w.Zeros(3);
        w.U8(1), w.U8(0), w.U8(2), w.U8(0);
        w.U32(static_cast<uint32_t>(packed.size()));
        w.Bytes(packed.data(), packed.size());
        w.U32(0);
        TAnimationBMP a;
        // Load reports success here; the refusal shows in the empty motions and LastError.
        EXPECT_TRUE(LoadBytes(a, w.Take(), "bad\\layers" + std::to_string(layers) + ".b"));
        EXPECT_TRUE(a.MotionData().Motions.empty());
        EXPECT_FALSE(a.LastError().empty());
    }
}

// When motion 0 has no layers, the corner conversion does not run, so the fill in motion 1 keeps W
// 40 instead of 30.
TEST(AnimationFile, OldFileWithoutAFirstLayerSkipsTheCornerConversion) {
    TABMPKey fill = Key(0, 1);
    fill.X = 10, fill.W = 40;
    TAnimationFile f = OneMotion({});
    f.Data.Motions.emplace_back().Layers.push_back(Layer({fill}));
    TAnimationBMP a;
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 11, 12, true), "bad\\nofirst.b"));
    EXPECT_EQ(a.MotionData().Motions[1].Layers[0].Keys[0].W, 40);
}

TEST(AnimationFile, NestedAnimationsStopAtTheDepthLimit) {
    // Each of 12 rounds wraps the previous file as a kind 6 picture of a new file, inside a type 7
    // key.
    std::vector<uint8_t> inner = WriteFile(OneMotion({Layer({Key(0, 1)})}), 12);
    for (int i = 0; i < 12; ++i) {
        TAnimationFile f = OneMotion({Layer({Key(0, 7)})});
        f.Pictures.push_back({"n", "", 6, inner});
        inner = WriteFile(f, 12);
    }
    TAnimationBMP a;
    ASSERT_TRUE(LoadBytes(a, inner, "deep\\top.b"));
    int depth = 0;
    // Follows the first picture's Nested pointer down until a level has no nested animation.
    for (const TAnimationBMP* p = &a; !p->Pictures.empty() && p->Pictures[0]->Nested; p = p->Pictures[0]->Nested.get())
        ++depth;
    // Loading stops below kMaxNesting levels, however many are written.
    EXPECT_EQ(depth, TAnimationBMP::kMaxNesting - 1);
    // A nested animation is named after its parent plus "_Image_ImgDat" and the picture index.
    EXPECT_EQ(a.Pictures[0]->Nested->Name, "deep\\top_Image_ImgDat0");
    TRecordingDraw draw;
    a.Advance(10, false, 0, {});
    a.Draw(&draw, 255, 0, {}, 0, 0xFFFFFF, -1);
}

// With a budget of 150 pixels, a picture loads only if it fits the running total.
TEST(AnimationFile, PicturesBeyondTheLoadBudgetStayEmpty) {
    TAnimationFile inner = OneMotion({Layer({Key(0)})});
    inner.Pictures.push_back({"i", "", 2, MakePng(10, 10, 0xFF000000)});
    TAnimationFile f = OneMotion({Layer({Key(0)})});
    // 10 × 10 = 100 pixels load, and 8 × 8 = 64 would reach 164.
    f.Pictures.push_back({"a", "", 2, MakePng(10, 10, 0xFF000000)});
    f.Pictures.push_back({"b", "", 2, MakePng(8, 8, 0xFF000000)});
    // The nested file's own 10 × 10 picture counts against the same budget and is skipped.
    f.Pictures.push_back({"n", "", 6, WriteFile(inner, 12)});
    // 5 × 5 = 25 brings the total to 125, which still fits.
    f.Pictures.push_back({"c", "", 2, MakePng(5, 5, 0xFF000000)});
    const int64_t keep = TAnimationBMP::MaxLoadPixels;
    TAnimationBMP::MaxLoadPixels = 150;
    TAnimationBMP a;
    const bool loaded = LoadBytes(a, WriteFile(f, 12), "budget\\many.b");
    // MaxLoadPixels is static and is restored before the ASSERT, which could return early and
    // leave 150 for later tests.
    TAnimationBMP::MaxLoadPixels = keep;
    ASSERT_TRUE(loaded);
    EXPECT_NE(a.Pictures[0]->Picture(), nullptr);
    EXPECT_EQ(a.Pictures[1]->Picture(), nullptr);  // 100 + 64 > 150
    ASSERT_NE(a.Pictures[2]->Nested, nullptr);
    EXPECT_EQ(a.Pictures[2]->Nested->Pictures[0]->Picture(), nullptr);  // the nested file counts too
    EXPECT_NE(a.Pictures[3]->Picture(), nullptr);                        // 125 fits
    EXPECT_FALSE(a.LastError().empty());
}

// A PNG loads as a one-layer motion of four keys, with a loop event at 1000 ms.
TEST(AnimationFile, PicturesAndFillsBecomeOneLayerLoops) {
    const auto png = MakePng(5, 4, 0xFF336699);
    TMemoryStream s(png);
    TAnimationBMP a;
    ASSERT_TRUE(a.Load(s, "pic\\still.png"));
    EXPECT_EQ(a.Width(), 5);
    EXPECT_EQ(a.Height(), 4);
    const auto& keys = a.MotionData().Motions[0].Layers[0].Keys;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].Type, 2);
    EXPECT_EQ(keys[1].Time, 1000);
    EXPECT_EQ(keys[1].Event, 1);
    EXPECT_EQ(keys[1].FrameTime, 1);
    EXPECT_EQ(keys[2].Time, 2000);
    EXPECT_EQ(keys[3].Time, 3000);

    // 16 zero bytes under ".m" fail to load, and the picture is left empty.
    TMemoryStream m(std::vector<uint8_t>(16, 0));
    EXPECT_FALSE(a.Load(m, "pic\\movie.m"));
    EXPECT_EQ(a.Pictures[0]->Picture(), nullptr);

    // The right and bottom corners 40 and 25 become the sizes 30 and 5, alpha 0x80 becomes the
    // opacity and RGB 0xFF0000 the tint.
    a.SetFillRect(10, 20, 40, 25, 0x80FF0000);
    const auto& f = a.MotionData().Motions[0].Layers[0].Keys;
    EXPECT_EQ(std::vector<int>({f[0].Type, f[0].X, f[0].Y, f[0].W, f[0].H, f[0].Opacity}),
              std::vector<int>({1, 10, 20, 30, 5, 0x80}));
    EXPECT_EQ(f[0].Tint, 0xFF0000u);
    EXPECT_EQ(std::vector<int>({f[1].Time, f[1].Event, f[1].Arg[0]}), std::vector<int>({1000, 1, 0}));
}

// Moved keys are clamped between their neighbours, and passing true shifts the later keys along.
TEST(AnimationFile, MovingKeysKeepTheirOrder) {
    TABMPLayer10 l = DefaultLayer();
    // Key 0 cannot go below 0.
    MoveKey(l, 0, -50, false);
    EXPECT_EQ(l.Keys[0].Time, 0);
    // Key 2 stops one millisecond after key 1, at 1001.
    MoveKey(l, 2, -5000, false);
    EXPECT_EQ(l.Keys[2].Time, 1001);
    // With true, keys 2 and 3 move 1500 too: 1001 to 2501 and 3000 to 4500.
    MoveKey(l, 1, 1500, true);
    EXPECT_EQ(std::vector<int>({l.Keys[0].Time, l.Keys[1].Time, l.Keys[2].Time, l.Keys[3].Time}),
              std::vector<int>({0, 2500, 2501, 4500}));
}

}  // namespace
}  // namespace vek
