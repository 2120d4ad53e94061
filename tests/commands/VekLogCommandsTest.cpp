// The read-text log (`llog`) and viewed-files log (`flog`) families run by a
// script thread that keeps both engine logs: keys folded on every command,
// the switches that stop recording and counting, whether a position was
// read (inside a message routine: the line that called it), the files the
// path resolver finds counted under the prefixes, and the thread's switch
// and prefixes carried by a saved game.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "storage/TLabelLog.h"

namespace vek {
namespace {

class ScriptLogs : public ::testing::Test {
protected:
    void SetUp() override {
        TScriptServices services;
        services.readLog = &readLog;
        services.viewedLog = &viewedLog;
        s.thread.Initialize(services, nullptr, 64, 48);
    }
    void Start(const std::string& script) {
        s.Start(script);
        s.Steps(1);
    }
    // Before the thread, which keeps pointers to them.
    TLabelLog readLog;
    TLabelLog viewedLog;
    ScriptThread s;
};

TEST_F(ScriptLogs, ReadLogKeysAreFoldedEverywhere) {
    Start("@@top\n\\scp,llog\n\\clk\n");
    const struct {
        const char* command;
        int32_t answer;  // ResultInt[0] after it
    } cases[] = {
        {"\\s,\"Main.s@@Scene\",5", -2},
        {"\\g,\"main.s@@scene\"", 5},
        {"\\g,\"MAIN.S@@SCENE\"", 5},
        {"\\s,\"MAIN.S@@scene\",2", -2},  // smaller values replace too
        {"\\g,\"main.s@@scene\"", 2},
        {"\\g,\"none\"", -1},
        {"\\cc", -2},
        {"\\g,\"main.s@@scene\"", -1},
    };
    for (const auto& k : cases) {
        s.Command("\\cal,ResultInt[0]=-2,ResultInt[4]=9");
        s.Command(k.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), k.answer) << k.command;
        if (k.answer != -2) {
            EXPECT_EQ(s.Int("ResultInt[4]"), 0) << k.command;
        }
    }
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptLogs, RecordingStopsOnlyForTheFlagOne) {
    Start("@@top\n\\gvar,int,x\n\\scp,llog\n\\jmp,\"@@idle\"\n@@scene\n\\cal,x=1\n@@idle\n");
    const struct {
        const char* command;
        int32_t stopped;
    } cases[] = {
        {"\\lk,1", 1}, {"\\lk,2", 0}, {"\\lk,1", 1}, {"\\i", 0}, {"\\lk,1", 1}, {"\\lk", 0},
    };
    for (const auto& k : cases) {
        s.Command(k.command);
        s.Command("\\?lk");
        EXPECT_EQ(s.Int("ResultInt[0]"), k.stopped) << k.command;
    }
    // Stopped, lines read leave nothing behind; resumed, they are recorded
    // (up to the next label's line, which still counts for this one).
    s.Command("\\lk,1");
    s.Command("\\cc");
    s.Command("\\jmp,\"@@scene\"");
    s.Steps(2);
    EXPECT_EQ(readLog.Count(), 0u);
    s.Command("\\i");
    s.Command("\\jmp,\"@@scene\"");
    s.Steps(2);
    EXPECT_EQ(readLog.Value("main.s@@scene"), 2);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

// `seen` gathers one digit per question: 1 not read, 2 read. The loop
// reads the scene's lines twice.
TEST_F(ScriptLogs, APositionIsReadBelowTheLinesReadBefore) {
    Start("@@top\n"
          "\\gvar,int,seen,i\n"
          "@@scene\n"
          "\\for,i=0,i<2,i++\n"
          "\\scp,llog\\k\\cal,seen=seen*10+ResultInt[0]+1\n"
          "\\sub,\"@@!msg\"\n"
          "\\next\n"
          "\\clk\n"
          "@@!msg\n"
          "\\scp,llog\\k\\cal,seen=seen*10+ResultInt[0]+1\n"
          "\\sub,\"@@plain\"\n"
          "\\ret\n"
          "@@plain\n"
          "\\scp,llog\\k\\cal,seen=seen*10+ResultInt[0]+1\n"
          "\\ret\n");
    // Each pass asks three times: at the scene's own line; in the silent
    // message routine, whose lines are never recorded, about the scene's
    // line that called it; in a routine called from that silent one, about
    // its own line.
    EXPECT_EQ(s.Int("seen"), 111222);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptLogs, FoundFilesAreCountedUnderThePrefixes) {
    s.AddFile("cg\\ev01.txt", "a\r\n");
    s.AddFile("system\\cg\\ev01.txt", "a\r\n");
    s.AddFile("bg\\room.txt", "a\r\n");
    Start("@@top\n\\gvar,list,lst\n\\clk\n");
    auto count = [&](const std::string& name) {
        s.Command("\\scp,flog");
        s.Command("\\g,\"" + name + "\"");
        const int32_t n = s.Int("ResultInt[0]");
        s.Command("\\scp,lst");
        return n;
    };
    auto read = [&](const std::string& name) {
        s.Command("\\scp,lst");
        s.Command("\\l,\"" + name + "\"");
    };
    s.Command("\\scp,flog");
    s.Command("\\a,\"CG\\\"");
    s.Command("\\a,\"system\\\"");
    read("cg\\ev01.txt");
    read("CG\\EV01.TXT");
    read("system\\cg\\ev01.txt");
    read("bg\\room.txt");
    EXPECT_EQ(count("cg\\ev01.txt"), 2);
    EXPECT_EQ(count("system\\cg\\ev01.txt"), -1);
    EXPECT_EQ(count("bg\\room.txt"), -1);

    const struct {
        const char* command;
        int32_t count;  // of cg\ev01.txt after it and one more read
    } cases[] = {
        {"\\lk,1", 2},                     // counting off
        {"\\lk,0", 3},                     // on again
        {"\\s,\"CG\\Ev01.txt\",100", 101},  // stored under capitals, found folded
        {"\\d,\"CG\\\"", 101},             // the prefix removed, in any case
        {"\\a,\"Cg\"", 102},
        {"\\i", 102},                      // counting on, no prefix left
        {"\\cc", -1},
    };
    for (const auto& k : cases) {
        s.Command("\\scp,flog");
        s.Command(k.command);
        read("cg\\ev01.txt");
        EXPECT_EQ(count("cg\\ev01.txt"), k.count) << k.command;
    }
    s.Command("\\scp,flog");
    s.Command("\\lk,1");
    s.Command("\\?lk");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    s.Command("\\i");
    s.Command("\\?lk");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptLogs, ASavedGameKeepsTheSwitchesAndPrefixes) {
    s.AddFile("cg\\a.txt", "a\r\n");
    Start("@@top\n\\gvar,list,lst\n\\clk\n");
    for (const char* c : {"\\scp,flog", "\\a,\"cg\\\"", "\\lk,1", "\\scp,llog", "\\lk,1"}) s.Command(c);
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();

    for (const char* c : {"\\scp,flog", "\\i", "\\scp,llog", "\\i"}) s.Command(c);
    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    for (const char* c : {"\\scp,flog", "\\?lk"}) s.Command(c);
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    for (const char* c : {"\\lk,0", "\\scp,lst", "\\l,\"CG\\A.txt\"", "\\scp,llog", "\\?lk"}) s.Command(c);
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    EXPECT_EQ(viewedLog.Value("cg\\a.txt"), 1);

    // A reset clears the prefixes.
    s.thread.Reset();
    s.thread.ExecuteLine("\\gvar,list,lst\\scp,lst\\l,\"cg\\a.txt\"");
    EXPECT_EQ(viewedLog.Value("cg\\a.txt"), 1);
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

}  // namespace
}  // namespace vek
