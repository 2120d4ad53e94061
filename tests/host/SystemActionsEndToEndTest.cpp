// The engine's system actions played by the vek program on small test games:
// the system thread and its events, the play-mode keys, reset and exit with
// and without their questions, quick save and quick load, the save, system
// data and backlog objects, a reset whose text cannot run commands, and the
// end of play by the window's close box or a termination signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "VekRunner.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

struct Played {
    RunResult result;
    std::string vars;
};

Played Play(GameCopy& game, const std::string& options, const std::string& input = {}) {
    std::string args = options + " --dump-vars " + (game.Dir() / "vars.json").string();
    if (!input.empty()) {
        game.Write("in.txt", input);
        args += " --input " + (game.Dir() / "in.txt").string();
    }
    Played run;
    run.result = RunVek(args + " " + game.Dir().string());
    run.vars = game.Read("vars.json");
    return run;
}

struct Expected {
    const char* name;
    const char* value;
};

void ExpectVars(const Played& run, std::initializer_list<Expected> expected) {
    for (const Expected& e : expected) EXPECT_EQ(Elements(run.vars, e.name), e.value) << e.name << "\n" << run.vars;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SystemActionsEndToEnd, TheSystemThreadHearsItsEventsAndRunsTheFallbackLabelsThenASceneReturns) {
    // The menu, the save screen and quick save have no layout in this game:
    // each runs its label in SysStartUp.s, whose end returns to the game.
    GameCopy game("systhread");
    Played run = Play(game, "--frames 40");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ExpectVars(run, {{"menuRan", "1"}, {"saveRan", "1"}, {"quickRan", "1"}, {"done", "1"}, {"sceneRuns", "2"},
                     // The system thread's stop event runs before its reset.
                     {"gameStops", "3"}, {"sysResumes", "3"}, {"sysStops", "3"}, {"gameResumes", "3"}});
}

TEST(SystemActionsEndToEnd, TheAutoAndSkipKeysStartTheirModesAndEndThem) {
    GameCopy game("playmodes");
    Played run = Play(game, "--frames 60",
                      "frame 20 key press a\nframe 30 key press a\nframe 40 key press s\nframe 50 key press s\n");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    // Auto (2), off (0), skip (3), off (0).
    ExpectVars(run, {{"trace", "2030"}, {"last", "0"}});
}

TEST(SystemActionsEndToEnd, ResetAndExitAskWhenTheGameHasTheirTexts) {
    struct Case {
        const char* what;
        const char* messages;  // the loose message table; none: no texts
        const char* input;
        size_t dialogs;
        const char* afterReset;
    } cases[] = {
        // Each first question answered no, each second yes.
        {"asked", "RESET_Text=Reset?\r\nEXIT_Text=Exit?\r\n", "dialog 2\ndialog 1\ndialog 2\ndialog 1\n", 4, "2"},
        {"not asked", nullptr, "", 0, "1"},
    };
    for (const Case& c : cases) {
        GameCopy game("confirm");
        if (c.messages) {
            std::filesystem::create_directories(game.Dir() / "GameData" / "System");
            game.Write("GameData/System/Message.Dat", c.messages);
        }
        Played run = Play(game, "--frames 80", c.input);
        ASSERT_EQ(run.result.status, 0) << c.what << run.result.output;
        EXPECT_EQ(Count(run.result.output, "[dialog]"), c.dialogs) << c.what << run.result.output;
        // The reset emptied the game store; the exit ended play after the
        // command that asked for it.
        ExpectVars(run, {{"step", "<missing>"}, {"afterReset", c.afterReset}});
    }
}

TEST(SystemActionsEndToEnd, QuickSaveFillsTheGapThenTheOldestAndQuickLoadLoadsTheChosenLine) {
    GameCopy game("quicksave");
    Played run = Play(game, "--frames 120", "dialog 1\n");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    ExpectVars(run, {{"saved0", "1"}, {"saved2", "1"},
                     // C went into the gap, D over A (the oldest), E over B.
                     {"s0", "\"D\""}, {"s1", "\"C\""}, {"s2", "\"E\""},
                     // The newest save (E) was loaded: it was made before
                     // the marker counted once.
                     {"loads", "2"}, {"marker", "1"}});
    const std::string& out = run.result.output;
    const size_t list = out.find("[list] Quick load\n1: 1: E ");
    ASSERT_NE(list, std::string::npos) << out;
    EXPECT_NE(out.find("\n2: 2: D ", list), std::string::npos) << out;
    EXPECT_NE(out.find("\n3: 3: C ", list), std::string::npos) << out;
    EXPECT_NE(out.find("[answer] 1:1: E "), std::string::npos) << out;
}

TEST(SystemActionsEndToEnd, SaveDataSystemDataAndBacklogObjects) {
    GameCopy game("saveobjects");
    Played run = Play(game, "--frames 20");
    // The last command is a copy without a source: a script error.
    EXPECT_EQ(run.result.status, 3) << run.result.output;
    EXPECT_NE(game.Read("ERRORLOG.txt").find(Sjis("コピー元、コピー先ファイルを指定してください。")), std::string::npos)
        << SjisToUtf8(game.Read("ERRORLOG.txt"));
    ExpectVars(run, {// log o hands name, text, voice, volume, AGC; the trailing [n] goes.
                     {"cnt", "2"}, {"name1", "\"Alice\""}, {"text1", "\"Hello\""}, {"voice1", "\"v001.ogg\""},
                     {"vol", "200"}, {"agc", "5"},
                     // log t takes its texts as written.
                     {"name0", R"("\"Bob\"")"}, {"text0", "\"Text2\""}, {"cntAfter", "0"},
                     // dat: names in any case find the file.
                     {"saved", "1"}, {"exists", "1"}, {"missing", "0"},
                     {"title0", "\"first\""}, {"title1", "\"second\""},
                     {"copied", "1"}, {"copiedSelf", "1"}, {"retitled", "1"},
                     // 127 bytes would end inside the last character.
                     {"cutTitle", "\"0123456789012345678901234567890123456789012345678901234567890123456789"
                                  "01234567890123456789012345678901234567890123456789012345\""},
                     {"deleted", "1"}, {"goneAfter", "0"},
                     // sdat i freed the store, l brought it back.
                     {"kept", "7"},
                     // dat l went back to the state of the save, before the
                     // values changed, with ResultInt[0] = 1 in it.
                     {"loadRuns", "2"}, {"beforeLoad", "1"}, {"afterLoad", "1"}});
    EXPECT_NE(Elements(run.vars, "year"), "0");
    EXPECT_TRUE(std::filesystem::exists(game.Dir() / "SaveData" / "Slot1.svd"));
    EXPECT_FALSE(std::filesystem::exists(game.Dir() / "SaveData" / "Slot2.svd"));
}

TEST(SystemActionsEndToEnd, ALabelOrFileWithAQuoteNeverRunsCommands) {
    // The file part of the reset holds a quote and commands that, pasted
    // into a command line, would declare and set `hacked`.
    GameCopy game("inject");
    Played run = Play(game, "--frames 10");
    EXPECT_EQ(run.result.status, 3) << run.result.output;
    EXPECT_EQ(Elements(run.vars, "hacked"), "<missing>") << run.vars;
    EXPECT_NE(game.Read("ERRORLOG.txt").find(Sjis("ジャンプ先が見つかりません")), std::string::npos);
}

// A backup save in another letter case, then the end of play: the system
// data is written and the backup deleted, as at any close.
void ExpectNormalEnd(const GameCopy& game) {
    EXPECT_TRUE(std::filesystem::exists(game.Dir() / "SaveData" / "SystemData.dat"));
    EXPECT_FALSE(std::filesystem::exists(game.Dir() / "SaveData" / "backupSAVEdata.SVD"));
    EXPECT_TRUE(std::filesystem::exists(game.Dir() / "SaveData" / "Other.svd"));
}

TEST(SystemActionsEndToEnd, TheCloseBoxAndATerminationSignalEndPlayTheNormalWay) {
    {
        GameCopy game("systhread");
        std::filesystem::create_directories(game.Dir() / "SaveData");
        game.Write("SaveData/backupSAVEdata.SVD", "old");
        game.Write("SaveData/Other.svd", "kept");
        Played run = Play(game, "--frames 100", "frame 10 close\n");
        ASSERT_EQ(run.result.status, 0) << run.result.output;
        ExpectNormalEnd(game);
    }
    GameCopy game("systhread");
    std::filesystem::create_directories(game.Dir() / "SaveData");
    game.Write("SaveData/backupSAVEdata.SVD", "old");
    game.Write("SaveData/Other.svd", "kept");
    const char* bin = std::getenv("VEK_BIN");
    const std::string exe = bin ? bin : std::string(VEK_BINARY_DIR) + "/vek";
    const std::string dir = game.Dir().string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Played until the signal comes.
        execl(exe.c_str(), exe.c_str(), "--headless", "--seconds", "100000", dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The configuration written at start-up says play has begun.
    for (int i = 0; i < 1000 && !std::filesystem::exists(game.Dir() / "GameData" / "System" / "config.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectNormalEnd(game);
}

}  // namespace
}  // namespace vek
