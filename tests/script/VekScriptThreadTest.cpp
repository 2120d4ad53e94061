// The script thread stepped frame by frame: the command limit, waits and
// clicks, stop and play, events, stack limits, play modes and the saved
// thread state.
#include <gtest/gtest.h>

#include "ScriptThread.h"
#include "base/ByteStream.h"

namespace vek {
namespace {

TEST(ScriptThread, CommandsPerFrameBoundsEachStep) {
    ScriptThread s;
    s.Start("@@top\n\\gvar,int,n\n@@loop\n\\cal,n=n+1\n\\jmp,@@loop\n");
    s.thread.Settings().commandsPerFrame = 1;
    uint32_t before = s.thread.CommandsRun();
    s.Steps(6);
    EXPECT_EQ(s.thread.CommandsRun() - before, 6u);
    EXPECT_EQ(s.Int("n"), 1);  // @@top, \gvar, @@loop, \cal, \jmp, @@loop
    s.thread.Settings().commandsPerFrame = 10000;
    before = s.thread.CommandsRun();
    s.Steps(1);
    EXPECT_EQ(s.thread.CommandsRun() - before, 10000u);
}

TEST(ScriptThread, WaitsEndOnTimeAndClicks) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,stage,clk1,clk2
\wait,0
\cal,stage=1
\wait,60
\cal,stage=2
\clk,0
\cal,stage=3,clk1=ResultClkInt
\clk,50
\cal,stage=4,clk2=ResultClkInt
\time
\time,100
\cal,stage=5
\draw,0,3
\cal,stage=6
\clk
)");
    s.Steps(1);
    EXPECT_EQ(s.Int("stage"), 1);  // \wait,0 does not wait
    s.Steps(2);
    EXPECT_EQ(s.Int("stage"), 1);  // 50 of 60 ms
    s.Steps(1);
    EXPECT_EQ(s.Int("stage"), 2);
    s.Steps(20);
    EXPECT_EQ(s.Int("stage"), 2);  // \clk,0 has no time-out
    s.thread.Click(-65536, -65536);
    s.Steps(1);
    EXPECT_EQ(s.Int("stage"), 3);
    EXPECT_EQ(s.Int("clk1"), -1);
    s.Steps(2);
    EXPECT_EQ(s.Int("stage"), 4);  // \clk,50 timed out
    EXPECT_EQ(s.Int("clk2"), 0);
    // \time alone restarts the script timer; \time,100 waits for 100 ms of it.
    s.Steps(3);
    EXPECT_EQ(s.Int("stage"), 4);
    s.Steps(1);
    EXPECT_EQ(s.Int("stage"), 5);  // \draw ends the step
    s.Steps(2);
    EXPECT_EQ(s.Int("stage"), 5);
    s.Steps(1);
    EXPECT_EQ(s.Int("stage"), 6);
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptThread, StopCallsItsLabelUntilTimeRunsOut) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,ticks,left,done
\stop,@@tick,100
\cal,done=1
\clk
@@tick
\cal,ticks=ticks+1,left=ResultStopInt
\ret
)");
    // The label runs once a frame: when it returns, the stopped routine is on
    // top and waits again.
    s.Steps(2);
    EXPECT_EQ(s.Int("ticks"), 1);
    EXPECT_EQ(s.Int("left"), 75);
    s.Steps(2);
    EXPECT_EQ(s.Int("done"), 0);
    s.Steps(1);
    EXPECT_EQ(s.Int("done"), 1);
    EXPECT_EQ(s.Int("ticks"), 3);
    EXPECT_EQ(s.Int("left"), 25);
    EXPECT_EQ(s.thread.Routines().Count(), 1u);
}

TEST(ScriptThread, EventsRunToTheirEndAndKeepTheCallersResults) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,seen,arg
\len,"abc"
\clk
@@ev
\len,"abcdef"
\clk
\cal,seen=ResultInt[0],arg=ParamInt[0]
\ret
@@loop
\jmp,@@loop
)");
    s.Steps(1);
    EXPECT_TRUE(s.thread.CallEvent("@@missing", "@@ev", "42"));
    EXPECT_EQ(s.Int("seen"), 6);  // the handler's \clk did not wait
    EXPECT_EQ(s.Int("arg"), 42);
    EXPECT_EQ(s.Int("ResultInt[0]"), 3);
    EXPECT_EQ(s.thread.Routines().Count(), 1u);
    EXPECT_FALSE(s.thread.CallEvent("@@none", "@@nothing"));
    // A handler that never returns is cut off and the script goes on where
    // it stood.
    EXPECT_TRUE(s.thread.CallEvent("@@loop", {}));
    EXPECT_EQ(s.thread.Routines().Count(), 1u);
    s.thread.Click(-65536, -65536);
    EXPECT_EQ(s.thread.Routines().Top().waitKind, kWaitNone);
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptThread, RunawayRecursionIsReportedNotFatal) {
    ScriptThread s;
    s.Start("@@top\n\\sub,@@top,self\n");
    s.Steps(1);
    EXPECT_NE(s.Errors().find("サブルーチンスタックが限界値を超えました。"), std::string::npos) << s.Errors();
    EXPECT_EQ(s.thread.Routines().Count(), 1025u);  // the step ended at the report
}

TEST(ScriptThread, OpenBlocksAndMisplacedLabels) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,a,b
\if,1
@@inside
\cal,a=1
\for,b=0,b<3,b++
)");
    s.Steps(2);  // the report ends the first step
    EXPECT_NE(s.Errors().find("\\if～\\fi/\\for～\\next間にラベルを設置しないでください"), std::string::npos);
    EXPECT_EQ(s.Int("a"), 1);  // the label still works as a label
    EXPECT_EQ(s.thread.Routines().Top().blocks.size(), 3u);  // \if and \for left open at the end
    s.ClearErrorList();
    s.Command(R"(\go,@@top)");
    EXPECT_EQ(s.thread.Routines().Top().blocks.size(), 1u);
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptThread, SkipModeClicksWaitsAwayAndLocksEndPlayModes) {
    ScriptThread s;
    s.Start("@@top\n\\gvar,int,n\n\\clk\n\\cal,n=1\n\\clk,100000\n\\cal,n=2\n\\clk\n");
    s.Steps(1);
    s.thread.Settings().lockMask = 0;
    s.thread.SetPlayMode(kPlaySkip);
    s.Steps(2);
    EXPECT_EQ(s.Int("n"), 2);
    EXPECT_TRUE(s.thread.FastFrame());
    s.thread.Settings().lockMask = _lkSkip;
    s.Steps(1);
    EXPECT_EQ(s.thread.PlayMode(), kPlayNormal);
}

TEST(ScriptThread, SavedStateComesBackAndDamagedStateIsRefused) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,n
\var,str,local
\sub,@@inner,self,5
\cal,n=n+100
\clk
@@inner
\cal,n=ParamInt[0]
\clk,0
\ret
)");
    s.Steps(1);
    ASSERT_EQ(s.thread.Routines().Count(), 2u);
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();

    s.Command(R"(\go,@@top)");
    s.Command(R"(\cal,n=0)");
    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    EXPECT_EQ(s.thread.Routines().Count(), 2u);
    EXPECT_EQ(s.thread.Routines().Top().waitKind, kWaitClick);
    EXPECT_EQ(s.Int("n"), 5);
    s.thread.Click(-65536, -65536);
    s.Steps(1);
    EXPECT_EQ(s.Int("n"), 105);

    // Every cut of the record is refused with a message, and the thread
    // stays usable.
    for (size_t cut = 0; cut < saved.size(); cut += 7) {
        ByteReader part(saved.data(), cut);
        std::string why;
        EXPECT_FALSE(s.thread.LoadState(part, why)) << cut;
        EXPECT_FALSE(why.empty());
        EXPECT_GE(s.thread.Routines().Count(), 1u);
    }
    // Absurd counts are refused before anything is allocated for them.
    std::vector<uint8_t> absurd = saved;
    absurd[0] = absurd[1] = absurd[2] = 0xFF;
    absurd[3] = 0x7F;
    ByteReader bad(absurd.data(), absurd.size());
    EXPECT_FALSE(s.thread.LoadState(bad, error));
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

TEST(TThreadSettings, RecordKeepsItsFieldsAtTheirOffsets) {
    TThreadSettings s;
    s.ResetToDefaults();
    s.scriptTimer = 0x01020304;
    s.playMode = 4;
    s.names[1] = "title";
    s.sceneLabel = "@@scene";
    s.partnerSwitch = 1;
    s.frameEventFollows = 1;
    ByteWriter out;
    s.Save(out);
    const std::vector<uint8_t>& b = out.Data();
    ASSERT_EQ(b.size(), kThreadSettingsSize);
    auto u32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; };
    EXPECT_EQ(u32(0), 0x01020304u);
    EXPECT_EQ(u32(4), 0x0FFFFFFFu);  // everything locked after a reset
    EXPECT_EQ(b[16], 4);
    EXPECT_EQ(u32(17), 10000u);
    EXPECT_EQ(b[21 + 64], 5);  // name 1: length byte, then the text
    EXPECT_EQ(u32(277), 0x0FFFFFFFu);
    EXPECT_EQ(u32(281), 0x0FFFFFFFu);
    EXPECT_EQ(b[797], 7);
    EXPECT_EQ(b[926], 1);
    EXPECT_EQ(u32(927), 10000u);
    EXPECT_EQ(u32(939), 1u);
    EXPECT_EQ(b[943], 1);

    TThreadSettings back;
    ByteReader in(b.data(), b.size());
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.names[1], "title");
    EXPECT_EQ(back.sceneLabel, "@@scene");
    EXPECT_EQ(back.commandsPerFrame, 10000);
    ByteReader shortIn(b.data(), b.size() - 1);
    EXPECT_FALSE(back.Load(shortIn));
}

}  // namespace
}  // namespace vek
