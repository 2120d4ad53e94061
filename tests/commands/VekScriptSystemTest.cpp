// The system object: the requests it leaves for the engine and the thread
// settings it steers, read back through its own queries.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "script/VekScriptSettings.h"

namespace vek {
namespace {

TEST(ScriptSystem, CommandsLeaveTheirRequestsWithTheLabel) {
    struct Case {
        const char* command;
        TSystemRequest request;
        const char* text;
    } cases[] = {
        {"\\e", TSystemRequest::Quit, ""},
        {"\\ee", TSystemRequest::Exit, ""},
        {"\\m,@@mymenu", TSystemRequest::Menu, "@@mymenu"},
        {"\\s", TSystemRequest::Save, ""},
        {"\\ql,\"@@q\"", TSystemRequest::QuickLoad, "@@q"},
        {"\\r,@@top,\"start.s\"", TSystemRequest::ResetTo, "@@top,start.s"},
        {"\\r", TSystemRequest::ResetTo, ""},
        {"\\fm", TSystemRequest::Minimize, ""},
    };
    for (const Case& k : cases) {
        ScriptThread t;
        t.Start(std::string("@@top\n\\gvar,sys,system\n\\scp,system\n") + k.command + "\n\\cal,ResultInt[0]=7\n");
        t.Steps(1);
        EXPECT_EQ(t.thread.RequestCode(), k.request) << k.command;
        EXPECT_EQ(t.thread.RequestText(), k.text) << k.command;
        // The step stops at the request: the next line has not run.
        EXPECT_EQ(t.Int("ResultInt[0]"), 0) << k.command;
    }
}

TEST(ScriptSystem, SettingsRoundTripThroughTheirQueries) {
    ScriptThread t;
    t.Start(R"(@@top
\gvar,int,lk,lk0,inm,run,run0,pm,pm9,pmNeg,pm0
\gvar,str,sr,ev,n2,v
\gvar,sys,system
\scp,system
\lk,6
\?lk
\cal,lk=ResultInt[0]
\lk
\?lk
\cal,lk0=ResultInt[0]
\in
\?in
\cal,inm=ResultInt[0]
\run,25
\?run
\cal,run=ResultInt[0]
\run,0
\?run
\cal,run0=ResultInt[0]
\p,2
\?p
\cal,pm=ResultInt[0]
\p,9
\?p
\cal,pm9=ResultInt[0]
\p,-1
\?p
\cal,pmNeg=ResultInt[0]
\p,0
\?p
\cal,pm0=ResultInt[0]
\sr,@@scene2
\?sr
\cal,sr=ResultStr[0]
\eve,"OnFrame","@@tick"
\?eve,"onframe"
\cal,ev=ResultStr[0]
\n,"a","b","c"
\?n
\cal,n2=ResultStr[2]
\v,"free"
\?v
\cal,v=ResultStr[0]
)");
    t.Steps(2);
    EXPECT_EQ(t.Int("lk"), 6);
    EXPECT_EQ(t.Int("lk0"), 0x0FFFFFFF);
    EXPECT_EQ(t.Int("inm"), 0x00FFFFFF);
    EXPECT_EQ(t.Int("run"), 25);
    EXPECT_EQ(t.Int("run0"), 10000);
    EXPECT_EQ(t.Int("pm"), 2);
    // A number that is no play mode changes nothing; 0 ends the mode.
    EXPECT_EQ(t.Int("pm9"), 2);
    EXPECT_EQ(t.Int("pmNeg"), 2);
    EXPECT_EQ(t.Int("pm0"), 0);
    EXPECT_EQ(t.Str("sr"), "@@scene2");
    EXPECT_EQ(t.Str("ev"), "@@tick");
    EXPECT_EQ(t.Str("n2"), "c");
    EXPECT_EQ(t.Str("v"), "free");
    EXPECT_EQ(t.Errors(), "");
}

TEST(ScriptSystem, OnlyTheFrameEventTakesALabel) {
    ScriptThread t;
    t.Start("@@top\n\\gvar,sys,system\n\\scp,system\n\\eve,\"onclick\",\"@@x\"\n");
    t.Steps(1);
    EXPECT_NE(t.Errors().find("指定されたイベントはありません"), std::string::npos) << t.Errors();
}

TEST(ScriptSystem, PositionsOfTheScriptAndOfTheCallers) {
    ScriptThread t;
    t.Start(R"(@@top
\gvar,str,f0,l0,f1,l1,l9
\gvar,int,n0,n1
\sub,@@inner
\cal,l9="back"
@@idle
\wait,1000
\go,@@idle
@@inner
\scp,sys
\?mrd,0
\cal,f0=ResultStr[0],l0=ResultStr[1],n0=ResultInt[0]
\?mrd,1
\cal,f1=ResultStr[0],l1=ResultStr[1],n1=ResultInt[0]
\?mrd,9
\cal,l9=ResultStr[1]
\ret
)");
    t.Steps(1);
    EXPECT_EQ(t.Str("f0"), "main.s");
    EXPECT_EQ(t.Str("l0"), "@@inner");
    EXPECT_EQ(t.Int("n0"), 2);
    // The call stood on the third line under @@top.
    EXPECT_EQ(t.Str("l1"), "@@top");
    EXPECT_EQ(t.Int("n1"), 3);
    EXPECT_EQ(t.Str("l9"), "back");  // beyond the routines: cleared, then the return
    EXPECT_EQ(t.Errors(), "");
}

// Names are cut to 63 bytes and screen settings to 127, never inside a
// two-byte character: a cut that would split one leaves it out whole.
TEST(ScriptSystem, LongTextsAreCutAtACharacterBoundary) {
    ScriptThread t;
    t.Command(R"(\scp,sys)");
    const std::string a62(62, 'a'), a126(126, 'a');
    const struct {
        std::string text;       // UTF-8
        std::string command;    // with the text in place of %
        size_t limit;
        std::string expected;   // UTF-8
    } cases[] = {
        {a62 + "表", "\\n,\"%\"", 63, a62},
        {a62 + "b表", "\\n,\"%\"", 63, a62 + "b"},
        {std::string(30, 'x') + "表表表表表表表表表表表表表表表表表", "\\n,\"%\"", 63, std::string(30, 'x') + "表表表表表表表表表表表表表表表表"},
        {a126 + "表", "\\lf,\"%\"", 127, a126},
        {a126 + "表", "\\sf,\"%\"", 127, a126},
        {a126 + "表", "\\mf,\"%\"", 127, a126},
        {a126 + "b表", "\\hf,\"%\"", 127, a126 + "b"},
    };
    for (const auto& k : cases) {
        std::string command = k.command;
        command.replace(command.find('%'), 1, k.text);
        t.Command(command);
        const TThreadSettings& s = t.thread.Settings();
        const std::string& stored = command[1] == 'n'    ? s.names[0]
                                    : command[1] == 'l' ? s.loadScreen
                                    : command[1] == 's' ? s.saveScreen
                                    : command[1] == 'm' ? s.menuScreen
                                                        : s.logScreen;
        EXPECT_LE(stored.size(), k.limit) << command;
        EXPECT_EQ(SjisToUtf8(stored), k.expected) << command;
    }
    EXPECT_EQ(t.Errors(), "");
}

}  // namespace
}  // namespace vek
