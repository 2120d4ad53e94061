// A still scene composes nothing: when no object, indicator, transition or
// overlay would draw anything else, the thread's Compose leaves last frame's
// picture as it stands (no Render, no present). Every change, made through a
// script's commands, the engine's settings, a load, an object's own clock or
// a picture's pixels, shows on the next frame exactly as a full recompose of
// the scene draws it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptThread.h"
#include "../scene/ImageTestSupport.h"
#include "animation/AnimationBmpWriter.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageTestUtil.h"
#include "host/EngineSettingsTarget.h"
#include "scene/ImageObject.h"

namespace vek {
namespace {

constexpr int32_t kW = 160, kH = 130;


// A w x h PNG: opaque `colour`, or with a soft-edged hole when `hole`.
std::string Png(int32_t w, int32_t h, uint32_t colour, bool hole = false) {
    TBitmap b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t dx = x - w / 2, dy = y - h / 2;
            b.ScanLine(y)[x] = hole && dx * dx + dy * dy < w * w / 9 ? (colour & 0xFFFFFF) | 0x60000000u : colour;
        }
    const std::vector<uint8_t> png = EncodePng(b, TPngKind::Rgba);
    return std::string(png.begin(), png.end());
}

// A 24 x 20 ".b" picture of one layer labelled `label`: picture 0 (blue)
// from 0 ms and, when `next` > 0, picture 1 (green) from `next` ms on; every
// curve holds, so it draws the same between the two.
std::string Animation(const std::string& label, int32_t next) {
    TAnimationFile file;
    file.Data.Width = 24;
    file.Data.Height = 20;
    TABMPMotion10& motion = file.Data.Motions.emplace_back();
    motion.Label = "*Normal";
    TABMPLayer10& layer = motion.Layers.emplace_back();
    layer.Label = label;
    layer.Keys = {test::PictureKey(0, 0, 24, 20)};
    if (next > 0) layer.Keys.push_back(test::PictureKey(next, 1, 24, 20));
    file.Data.Length = layer.LastTime();
    file.Data.Prepare();
    const uint32_t colours[2] = {0xFF2040E0u, 0xFF20C040u};
    for (int i = 0; i < 2; ++i) {
        TAnimationFileEntry& e = file.Pictures.emplace_back();
        e.Name = "p" + std::to_string(i);
        e.FileName = e.Name + ".png";
        e.Bytes = test::PngFile(24, 20, colours[i]);
    }
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(WriteAnimationFile(file, TAnimationWriteOptions{}, out, &error)) << error;
    return std::string(out.begin(), out.end());
}

std::vector<uint32_t> Pixels(const TARGB8888& p) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < p.Height(); ++y) out.insert(out.end(), p.ScanLine(y), p.ScanLine(y) + p.Width());
    return out;
}

// Three pictures on a black screen, composed until nothing is pending: one
// with a translucent hole, an opaque one over it at the same depth (drawn
// after it), and a translucent fill.
class Scene {
public:
    // `more`: commands run after the three pictures are set up.
    explicit Scene(const std::vector<std::string>& more = {}) {
        s.AddFile("a.png", Png(40, 30, 0xFF3060C0u, true));
        s.AddFile("b.png", Png(24, 48, 0xFFC04020u));
        s.AddFile("clock.b", Animation("layer", 300));
        s.AddFile("mes.b", Animation("*mesa", 0));
        s.Start("@@top\n");
        Run({"\\gvar,img,a,b,c", "\\scp,a", "\\l,\"a.png\"", "\\p,10,20,5,0", "\\e,1", "\\scp,b", "\\l,\"b.png\"",
             "\\p,30,30,5,0", "\\e,1", "\\scp,c", "\\fr,0,0,30,20,$C000A000", "\\p,100,70,4,0", "\\e,1"});
        Run(more);
        // The step after a load runs no time (a load's own time is not
        // given to the animations).
        s.Steps(1);
        // What a holder of a's picture other than the scene sees of it.
        TVekObjectDataCustom* a = s.thread.Objects().Find(s.Str("a"));
        EXPECT_TRUE(a && ImageOf(*a) && !ImageOf(*a)->Animation().Pictures.empty());
        if (a && ImageOf(*a) && !ImageOf(*a)->Animation().Pictures.empty())
            aPicture = ImageOf(*a)->Animation().Pictures[0]->Picture();
        for (int i = 0; i < 4; ++i) Frame();
    }
    void Run(const std::vector<std::string>& commands) {
        for (const std::string& c : commands) s.Command(c);
    }
    TVekGraphic& Graphic() { return s.thread.ThreadGraphic(); }
    // One frame after the step: compose and present.
    void Frame() {
        s.thread.Compose(TInterlace{}, true);
        Graphic().Present(target, 0, TInterlace{}, false, 0);
    }
    std::vector<uint32_t> Shown() { return Pixels(Graphic().PresentedImage()); }
    // The scene as a full recompose draws it now (every band redrawn from
    // this frame's commands).
    std::vector<uint32_t> FullRecompose() {
        s.thread.MarkAllDirty();
        s.thread.Compose(TInterlace{}, true);
        return Shown();
    }
    // A still frame: nothing composed, redrawn or presented.
    void ExpectStill() {
        const uint64_t stamp = Graphic().CellDraw().RenderStamp();
        const int presents = target.presents;
        Frame();
        EXPECT_EQ(Graphic().CellDraw().RenderStamp(), stamp) << "the still scene was composed";
        EXPECT_EQ(target.presents, presents);
    }

    ScriptThread s{kW, kH};
    test::RecordingTarget target{kW, kH};
    TARGB8888* aPicture = nullptr;
};

TEST(StillScene, NothingChangedComposesAndPresentsNothing) {
    Scene scene;
    const std::vector<uint32_t> before = scene.Shown();
    for (int i = 0; i < 3; ++i) scene.ExpectStill();
    EXPECT_EQ(scene.Shown(), before);
    // Time passing changes nothing either: the pictures' clocks run, but a
    // still picture draws the same at every tick.
    for (int i = 0; i < 100; ++i) {
        scene.s.Steps(1, 16);
        scene.Frame();
    }
    scene.ExpectStill();
    EXPECT_EQ(scene.Shown(), before);
    EXPECT_EQ(scene.s.Errors(), "");
}

// Each change, made through the commands of a picture, the camera, the
// effect object or the thread, shows on the very next frame and on every
// frame after it exactly as a scene run in step with it, but recomposed in
// full every frame, shows it; a scene that comes to rest then holds still
// again.
TEST(StillScene, EveryChangeShowsOnEveryFrame) {
    const struct {
        const char* what;
        std::vector<std::string> commands;
        int stepMs;       // the script step before each frame (0: none)
        bool restsAfter;  // all has come to rest by the last frame
    } cases[] = {
        {"move", {"\\scp,a", "\\p,14,22,5,0"}, 0, true},
        {"move across over time", {"\\scp,b", "\\mm,1", "\\p,80,30,5,400"}, 50, true},
        // Eased in 100-pixel steps: the picture jumps twice, each time after
        // the screen has come to rest, with nothing but its place changed.
        {"move across in steps", {"\\scp,b", "\\mm,1,0", "\\p,230,30,5,1000"}, 50, true},
        {"scale", {"\\scp,a", "\\p2,10,20,5,150,120,0"}, 0, true},
        {"opacity", {"\\scp,b", "\\a,100,0"}, 0, true},
        {"fade over time", {"\\scp,a", "\\a,40,300"}, 50, true},
        {"hide", {"\\scp,b", "\\d,1"}, 0, true},
        {"align", {"\\scp,a", "\\alg,1,1"}, 0, true},
        {"another picture", {"\\scp,a", "\\l,\"b.png\""}, 0, true},
        {"another fill", {"\\scp,c", "\\fr,0,0,30,20,$FFFF0000"}, 0, true},
        {"depth order", {"\\scp,c", "\\p,50,40,9,0", "\\scp,b", "\\p,45,35,8,0"}, 0, true},
        {"swap (the order of equal depths)", {"\\swap,a,b"}, 0, true},
        {"delete", {"\\del,b"}, 0, true},
        {"new picture", {"\\gvar,img,d", "\\scp,d", "\\l,\"b.png\"", "\\p,120,5,1,0", "\\e,1"}, 0, true},
        {"camera", {"\\scp,cam", "\\p,6,-4,0"}, 50, true},
        {"wait indicator", {"\\scp,csr", "\\l,\"b.png\"", "\\p,130,80,0,0", "\\e,1"}, 50, true},
        {"background", {"\\scp,eff", "\\bg,$204080", "\\scp,a", "\\p,150,120,5,0"}, 0, true},
        {"freeze below a picture", {"\\scp,eff", "\\c,5", "\\scp,b", "\\p,70,40,6,0"}, 0, false},
        {"colour fade", {"\\scp,eff", "\\fdo,2,300,$FF000000,0"}, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene, reference;
        const std::vector<uint32_t> before = scene.Shown();
        scene.ExpectStill();
        scene.Run(c.commands);
        reference.Run(c.commands);
        bool changed = false;
        for (int frame = 0; frame < 30; ++frame) {
            if (c.stepMs > 0) {
                scene.s.Steps(1, static_cast<uint32_t>(c.stepMs));
                reference.s.Steps(1, static_cast<uint32_t>(c.stepMs));
            }
            scene.Frame();
            const std::vector<uint32_t> shown = scene.Shown();
            changed = changed || shown != before;
            ASSERT_EQ(shown, reference.FullRecompose()) << "frame " << frame;
        }
        EXPECT_TRUE(changed) << "the change was never visible";
        if (c.restsAfter) scene.ExpectStill();
    }
}

// The writers that do not go through a picture's commands: the engine's
// settings (the configuration screen's message opacity), a load, a
// picture's own clock reaching its next key, and a picture's pixels changed
// by another holder. Each shows on the frame it is due exactly as a full
// recompose draws it; until then, and once it has shown, nothing is
// presented.
TEST(StillScene, ChangesFromOutsideThePicturesCommandsShowWhenDue) {
    const struct {
        const char* what;
        std::vector<std::string> setup;  // run before the scene settles
        std::function<void(Scene&)> change;
        int stepMs;  // the script step before each frame (0: none)
    } cases[] = {
        {"the message opacity",
         {"\\gvar,img,m", "\\scp,m", "\\l,\"mes.b\"", "\\p,60,90,6,0", "\\e,1"},
         [](Scene& s) { TEngineSettingsTarget(nullptr, nullptr, &s.s.Engine()).ApplyMessageAlpha(90); },
         0},
        {"a load",
         {},
         [](Scene& s) {
             // Saved with a moved, then shown in its place again before the
             // load brings the saved place back.
             s.Run({"\\scp,a", "\\p,90,80,5,0"});
             s.Frame();
             ByteWriter out;
             s.s.thread.SaveState(out);
             const std::vector<uint8_t> saved = out.Take();
             s.Run({"\\scp,a", "\\p,10,20,5,0"});
             for (int i = 0; i < 3; ++i) s.Frame();
             ByteReader in(saved);
             std::string error;
             ASSERT_TRUE(s.s.thread.LoadState(in, error)) << error;
         },
         0},
        {"a key reached by the clock",
         {"\\gvar,img,k", "\\scp,k", "\\l,\"clock.b\"", "\\p,60,90,6,0", "\\e,1"},
         [](Scene&) {},
         50},
        {"a picture's pixels",
         {},
         [](Scene& s) {
             for (int32_t y = 4; y < 9; ++y)
                 for (int32_t x = 2; x < 30; ++x) s.aPicture->ScanLine(y)[x] = 0xFFF0F0F0u;
             s.aPicture->Touch();
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene(c.setup), reference(c.setup);
        const std::vector<uint32_t> before = scene.Shown();
        scene.ExpectStill();
        c.change(scene);
        c.change(reference);
        bool changed = false;
        for (int frame = 0; frame < 12; ++frame) {
            const int presents = scene.target.presents;
            if (c.stepMs > 0) {
                scene.s.Steps(1, static_cast<uint32_t>(c.stepMs));
                reference.s.Steps(1, static_cast<uint32_t>(c.stepMs));
            }
            scene.Frame();
            const std::vector<uint32_t> shown = scene.Shown();
            if (!changed) {
                EXPECT_TRUE(shown != before || scene.target.presents == presents) << "presented, frame " << frame;
            }
            changed = changed || shown != before;
            ASSERT_EQ(shown, reference.FullRecompose()) << "frame " << frame;
        }
        EXPECT_TRUE(changed) << "the change was never visible";
        scene.ExpectStill();
        EXPECT_EQ(scene.s.Errors(), "");
    }
}

}  // namespace
}  // namespace vek
