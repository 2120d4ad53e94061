// Input reaching scripts: system key bindings carried out by the step (clicks,
// requests behind their locks, play modes), the inp and skey commands, and
// the bindings in the thread's saved state.
#include <gtest/gtest.h>

#include "commands/ObjectTypeTable.h"
#include "../script/InputThread.h"

namespace vek {
namespace {

TEST(ScriptInput, BindingsEndClicksAndShiftBindingIgnoresThePlainKey) {
    InputThread t;
    t.Start(R"(@@top
\gvar,int,a,b,x
\scp,skey
\a,65537,"click"
\a,16397,"keyclick"
\clk
\cal,a=ResultClkInt
\clk
\cal,b=1
@@idle
\clk
\go,@@idle
)");
    t.Frames(2);
    t.Tap(kVkReturn);  // Enter alone: the binding wants Shift+Enter
    EXPECT_EQ(t.Int("a"), 0);
    t.Key(kVkLShift, true);
    t.Tap(kVkReturn);
    t.Key(kVkLShift, false);
    EXPECT_EQ(t.Int("a"), -1);
    EXPECT_EQ(t.Int("b"), 0);
    // A click whose pointer moved 20 pixels between press and release is none.
    t.rig.keys.x = 100;
    t.rig.keys.buttons = kMouseLeft;
    t.Frames(1);
    t.rig.keys.x = 120;
    t.rig.keys.buttons = 0;
    t.Frames(1);
    EXPECT_EQ(t.Int("b"), 0);
    t.LeftClick(50, 60);
    EXPECT_EQ(t.Int("b"), 1);
}

TEST(ScriptInput, RequestsHonourTheLocksAndCarryTheBindingText) {
    InputThread t;
    t.Start(R"(@@top
\scp,skey
\a,27,"menu","@@mymenu"
\a,112,"custom","@@f1",4
\a,113,"sceneskipload"
\a,114,"unknown"
@@idle
\clk
\go,@@idle
)");
    // A reset locks every function until the script unlocks it.
    t.Key(kVkEscape, true);
    t.Frames(1);
    EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::None);
    t.Key(kVkEscape, false);
    t.Frames(1);
    t.thread.Settings().lockMask = 0;
    t.Key(kVkEscape, true);
    t.Frames(1);
    EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::Menu);
    EXPECT_EQ(t.thread.RequestText(), "@@mymenu");
    t.Key(kVkEscape, false);
    // The custom key mask holds bit 4: the custom key is ignored.
    t.Key(kVkF1, true);
    t.Frames(1);
    EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::None);
    t.Key(kVkF1, false);
    t.Frames(1);
    t.thread.Settings().customKeyMask = ~4u;
    t.Key(kVkF1, true);
    t.Frames(1);
    EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::RunSystem);
    EXPECT_EQ(t.thread.RequestText(), "@@f1");
    t.Key(kVkF1, false);
    for (int key : {kVkF1 + 1, kVkF1 + 2}) {
        t.Key(key, true);
        t.Frames(1);
        EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::None) << key;
        t.Key(key, false);
    }
}

TEST(ScriptInput, PlayModesConsumeOrPassTheAction) {
    InputThread t;
    t.Start(R"(@@top
\gvar,int,n
\scp,skey
\a,65537,"click"
\a,27,"menu"
@@loop
\clk
\cal,n=n+1
\go,@@loop
)");
    t.thread.Settings().lockMask = 0;
    // View mode: the click only ends the mode.
    t.thread.SetPlayMode(kPlayView);
    t.LeftClick(10, 10);
    EXPECT_EQ(t.thread.PlayMode(), kPlayNormal);
    EXPECT_EQ(t.Int("n"), 0);
    // Auto mode: a click is carried out and the mode goes on; the menu key
    // ends it and still opens the menu.
    t.thread.SetPlayMode(kPlayAuto);
    t.thread.Settings().commandsPerFrame = 1;
    t.LeftClick(10, 10);
    EXPECT_EQ(t.thread.PlayMode(), kPlayAuto);
    t.Key(kVkEscape, true);
    t.Frames(1);
    EXPECT_EQ(t.thread.PlayMode(), kPlayNormal);
    EXPECT_EQ(t.thread.RequestCode(), TSystemRequest::Menu);
}

TEST(ScriptInput, InputObjectCommands) {
    InputThread t;
    t.Start(R"(@@top
\scp,inp
@@idle
\clk
\go,@@idle
)");
    t.rig.keys.x = 123;
    t.rig.keys.y = 45;
    t.rig.keys.wheel = 1;
    t.Key(kVkControl, true);
    t.Key(kVkA, true);
    t.Frames(1);
    t.thread.ExecuteLine("\\mp");
    EXPECT_EQ(t.Int("ResultInt[0]"), 123);
    EXPECT_EQ(t.Int("ResultInt[1]"), 45);
    t.thread.ExecuteLine("\\mw");
    EXPECT_EQ(t.Int("ResultInt[0]"), 120);
    t.thread.ExecuteLine("\\k,13,4161");  // up to the first empty argument
    EXPECT_EQ(t.Int("ResultInt[0]"), 1);
    t.thread.ExecuteLine("\\k,13,,4161");
    EXPECT_EQ(t.Int("ResultInt[0]"), 0);
    t.thread.ExecuteLine("\\kl,0");
    EXPECT_EQ(t.Int("ResultInt[0]"), 4161);
    EXPECT_EQ(t.Int("ResultInt[1]"), 240 | 0x1000);
    EXPECT_EQ(t.Int("ResultInt[2]"), 0);
    // The input switches go to the settings record and reach the input object
    // at the next step.
    t.thread.ExecuteLine("\\ms,0\\mh,750\\bsv,3,7");
    EXPECT_EQ(t.thread.Settings().pointerInput, 0);
    EXPECT_EQ(t.thread.Settings().inputRepeat, 750);
    t.Frames(1);
    EXPECT_FALSE(t.rig.input.pointerEnabled);
    EXPECT_EQ(t.rig.input.repeatDelay, 750);
    t.thread.ExecuteLine("\\?bsv");
    EXPECT_EQ(t.Int("ResultInt[0]"), 3);
    EXPECT_EQ(t.Int("ResultInt[1]"), 7);
    t.thread.ExecuteLine("\\smp,7,8");
    EXPECT_EQ(t.rig.keys.warped, std::make_pair(7, 8));
    t.thread.ExecuteLine("\\sk,131137");  // A, pressed and let go
    EXPECT_EQ(t.rig.keys.injected, (std::vector<std::pair<int, bool>>{{kVkA, true}, {kVkA, false}}));
    // A pending click is reported once more, for one step.
    t.thread.ExecuteLine("\\sc");
    EXPECT_EQ(t.Int("ResultInt[0]"), 0);
    t.thread.Click(-65536, -65536);
    t.thread.ExecuteLine("\\sc");
    EXPECT_EQ(t.Int("ResultInt[0]"), 1);
    EXPECT_EQ(t.thread.ClickPending(), 1);
}

TEST(ScriptInput, SystemKeyCommandsAndTheSavedState) {
    InputThread t;
    t.Start(R"(@@top
\scp,skey
\a,13,"click"
\a,27,"menu","@@m",7
\a,32,"log"
\d,32
\lk,1
\stop
)");
    const TVekSystemKey& keys = t.thread.SystemKeys();
    ASSERT_EQ(keys.Bindings().size(), 2u);
    EXPECT_EQ(keys.Bindings()[1].text, "@@m");
    EXPECT_EQ(keys.Bindings()[1].number, "7");
    EXPECT_TRUE(keys.Locked());
    t.thread.ExecuteLine("\\?lk");
    EXPECT_EQ(t.Int("ResultInt[0]"), 1);

    ByteWriter out;
    t.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Take();
    t.thread.ExecuteLine("\\i");
    EXPECT_TRUE(keys.Bindings().empty());
    EXPECT_FALSE(keys.Locked());
    ByteReader in(saved);
    std::string error;
    ASSERT_TRUE(t.thread.LoadState(in, error)) << error;
    ASSERT_EQ(keys.Bindings().size(), 2u);
    EXPECT_EQ(keys.Bindings()[1].action, "menu");
    EXPECT_TRUE(keys.Locked());
    // A reset of the thread clears them.
    t.thread.Reset();
    EXPECT_TRUE(keys.Bindings().empty());
}

TEST(ScriptInput, PartnerSwitchBindsTheGameThreadsKeys) {
    InputThread t;
    t.Start("@@top\n\\stop\n");
    TVekScript system("SystemThread", EngineObjectTypes(), &t.Engine());
    TScriptServices services;
    services.input = &t.rig.input;
    system.Initialize(services, &t.thread, 640, 480);
    system.Settings().partnerSwitch = 1;
    system.ExecuteLine("\\scp,skey\\a,13,\"click\"");
    EXPECT_EQ(t.thread.SystemKeys().Bindings().size(), 1u);
    EXPECT_TRUE(system.SystemKeys().Bindings().empty());
}

}  // namespace
}  // namespace vek
