// Clocks and key events of the animation player.
#include <gtest/gtest.h>

#include "animation/AnimationBmpLib.h"
#include "base/RandomTable.h"
#include "AnimationTestUtil.h"

namespace vek {
namespace {

using namespace vek::test;

TABMPKey EventKey(int32_t time, uint8_t event, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0, uint8_t a4 = 0) {
    TABMPKey k = Key(time, 1);
    k.W = k.H = 10;
    k.Event = event;
    k.Arg[0] = a1, k.Arg[1] = a2, k.Arg[2] = a3, k.Arg[3] = a4;
    return k;
}

void Load(TAnimationBMP& a, const TAnimationFile& f, const std::string& name) {
    ASSERT_TRUE(LoadBytes(a, WriteFile(f, 12), "play\\" + name + ".b")) << a.LastError();
}

TEST(AnimationPlayer, AdvanceRunsStepsOfAtMost50ms) {
    // Entering key 0 starts a 30 ms wait: steps of 50, 50, 20 give 50, 70, 90.
    const TAnimationFile f = OneMotion({Layer({EventKey(0, 10, 3), EventKey(1000, 0)})});
    TAnimationBMP a;
    Load(a, f, "steps");
    a.Advance(120, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[0], 90);
    a.Speed = 2.0f;
    a.Advance(10, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[0], 110);
    a.Advance(120, true, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[0], 120);
    EXPECT_FLOAT_EQ(a.LayerWait[0], 0);
    // A wait of 30 lets a 50 ms step move the clock by 20.
    a.SetLayerWait(0, 30);
    a.Speed = 1.0f;
    a.Advance(50, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[0], 140);
}

TEST(AnimationPlayer, JumpsLoopKeepingTheSurplusAndHoldOnTheirOwnKey) {
    const TAnimationFile f = OneMotion({Layer({EventKey(0, 0), EventKey(100, 1, 0)}),
                                        Layer({EventKey(0, 0), EventKey(100, 1, 1), EventKey(200, 0)}),
                                        Layer({EventKey(0, 0), EventKey(100, 1, 9)})});
    TAnimationBMP a;
    Load(a, f, "jumps");
    for (int i = 0; i < 3; ++i) a.Advance(40, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[0], 20);   // 120 wrapped to key 0 + 20
    EXPECT_FLOAT_EQ(a.LayerTime[1], 100);  // held at its own key
    EXPECT_FLOAT_EQ(a.LayerTime[2], 100);  // no key 9: the layer stops at its end
    EXPECT_FALSE(a.Finished());
}

TEST(AnimationPlayer, WaitsDrawFromTheRandomTable) {
    std::vector<uint32_t> table(1024, 0);
    table[1] = 1234;
    table[2] = 777;
    TRandomTable random;
    random.FillValues(table);
    const TAnimationFile f = OneMotion({Layer({EventKey(0, 3, 2), EventKey(5000, 0)}),
                                        Layer({EventKey(0, 9, 5), EventKey(5000, 0)}),
                                        Layer({EventKey(0, 3, 0), EventKey(5000, 0)}),
                                        Layer({EventKey(0, 6, 2), EventKey(5000, 0)})});
    TAnimationBMP a;
    a.UseRandom(&random);
    Load(a, f, "waits");
    a.Advance(10, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerWait[0], 1234);  // RandomInt(2000)
    EXPECT_FLOAT_EQ(a.LayerWait[1], 777 % 50);
    EXPECT_FLOAT_EQ(a.LayerWait[2], 0);  // RandomInt(0) does not draw
    EXPECT_EQ(random.Position(), 2);
    EXPECT_FLOAT_EQ(a.LayerWait[3], 2000);
    // The key is not entered again while the layer stays on it.
    a.Advance(10, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerWait[3], 1990);
}

TEST(AnimationPlayer, MotionSwitchKeepsTheSurplusAndFinishEndsEveryLayer) {
    TAnimationFile f = OneMotion({Layer({EventKey(0, 0), EventKey(100, 5, 1), EventKey(900, 0)})});
    f.Data.Motions.emplace_back().Label = "*OnMouse";
    f.Data.Motions[1].Layers = {Layer({EventKey(0, 0), EventKey(1000, 0)}),
                                Layer({EventKey(0, 0), EventKey(500, 7), EventKey(2000, 0)})};
    TAnimationBMP a;
    Load(a, f, "switch");
    EXPECT_EQ(a.FindMotion("*onmouse"), 1);
    EXPECT_EQ(a.MotionLabel(1), "*OnMouse");
    EXPECT_EQ(a.MotionLabel(5, "keep"), "keep");
    a.Advance(40, false, 0, {});
    a.Advance(40, false, 0, {});
    a.Advance(40, false, 0, {});  // reaches 120: switch with 20 ms spent
    EXPECT_EQ(a.CurrentMotion(), 1);
    EXPECT_FLOAT_EQ(a.LayerTime[0], 20);
    EXPECT_FALSE(a.Finished());
    a.Advance(500, false, 0, {});  // layer 1 reaches its finish key
    EXPECT_FLOAT_EQ(a.LayerTime[0], 1000);
    EXPECT_FLOAT_EQ(a.LayerTime[1], 2000);
    EXPECT_TRUE(a.Finished());
    a.PlayMotion(7);  // out of range: ignored
    EXPECT_EQ(a.CurrentMotion(), 1);
}

TEST(AnimationPlayer, SoundCuesAndLipJumps) {
    TAnimationFile f = OneMotion({Layer({EventKey(0, 8, 0, 0, 1, 2), EventKey(100, 11, 2), EventKey(200, 8, 5),
                                         EventKey(1000, 0)}),
                                  Layer({EventKey(0, 4, 2, 100), EventKey(300, 0), EventKey(400, 0)})});
    f.Sounds.push_back({"hit", "", 1, {9, 9}});
    TRecordingSound sound;
    TAnimationBMP a(&sound);
    Load(a, f, "cue");
    a.SoundBase = 3;
    a.Volume = 128;
    a.Advance(10, false, 0, {});
    const std::vector<std::string> cue = {"decode play\\cue_Sound_SndDat0.ogg 2", "load 5 2 play\\cuehit",
                                          "volume 5 128", "play 5 loop"};
    EXPECT_EQ(sound.calls, cue);
    sound.calls.clear();
    a.Advance(200, false, 0, {});  // key 1 stops channel 3 + 2; key 2's entry 5 does not exist
    EXPECT_EQ(sound.calls, std::vector<std::string>({"stop 5"}));
    EXPECT_FLOAT_EQ(a.LayerTime[1], 210);
    // A lip level above 100 (of 255) jumps back to key 2... of a 3-key layer: key 2 at 400.
    sound.level = 0.5;
    EXPECT_EQ(a.LipLevel(), 128);
    a.SetLayerTime(1, 10);
    a.Advance(0, true, 0, {});
    EXPECT_FLOAT_EQ(a.LayerTime[1], 400);
    // Without a sound system cues are silent and the lip level is 0.
    TAnimationBMP silent;
    Load(silent, f, "cue2");
    silent.Advance(10, false, 0, {});
    EXPECT_EQ(silent.LipLevel(), 0);
}

TEST(AnimationPlayer, EmptyLayersCountAsFinishedAndRestoredClocksDoNotReenter) {
    TAnimationFile f = OneMotion({Layer({}), Layer({EventKey(0, 6, 1), EventKey(100, 12, 0), EventKey(300, 0)})});
    TAnimationBMP a;
    Load(a, f, "empty");
    a.SetLayerTime(-1, 50);
    a.MarkKeysEntered();
    a.Advance(0, false, 0, {});
    a.Advance(20, false, 0, {});
    EXPECT_FLOAT_EQ(a.LayerWait[1], 0);
    EXPECT_FLOAT_EQ(a.LayerTime[1], 70);
    a.Advance(40, false, 0, {});  // enters key 1: every clock to 0 s + 10 ms spent
    EXPECT_FLOAT_EQ(a.LayerTime[1], 10);
    EXPECT_FLOAT_EQ(a.LayerTime[0], 10);
    a.Advance(5000, false, 0, {});
    EXPECT_FALSE(a.Finished());  // key 1 keeps sending every clock back

    TAnimationBMP b;
    Load(b, OneMotion({Layer({}), Layer({EventKey(0, 0), EventKey(100, 0)})}), "empty2");
    EXPECT_FALSE(b.Finished());
    b.Advance(500, false, 0, {});
    EXPECT_FLOAT_EQ(b.LayerTime[0], 0);
    EXPECT_TRUE(b.Finished());
}

}  // namespace
}  // namespace vek
