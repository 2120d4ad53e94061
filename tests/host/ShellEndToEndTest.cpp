// The configuration, clipboard, registry, network, ext and misc objects in
// a headless run of the "shell" test game: their results, the requests the
// headless shell prints, the refusals, and one script error per run (exit
// status 3 with the report in ERRORLOG.txt). The run's key store and
// clipboard live in memory: nothing is written outside the game folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "VekRunner.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

struct ShellRun {
    RunResult result;
    std::string vars;
};

// Runs the game at a label (none: the main results), with the player's data
// folder (XDG_DATA_HOME, which the program inherits) moved to `data`, so
// that any file the run made there would show.
ShellRun RunShellGame(GameCopy& game, const std::string& label, const fs::path& data) {
    if (!label.empty()) game.Write(label + ".case", "");
    const std::string dump = (game.Dir() / "vars.json").string();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ShellRun run;
    run.result = RunVek("--frames 4 --dump-vars " + dump + " " + game.Dir().string());
    unsetenv("XDG_DATA_HOME");
    run.vars = game.Read("vars.json");
    return run;
}

TEST(ShellEndToEnd, ResultsRequestsAndRefusals) {
    GameCopy game("shell");
    test::TempFolder data("vek-data");
    game.Write("Manual/readme.txt", "read me");
    game.Write("setup.exe", "MZ");
    ShellRun run = RunShellGame(game, "", data.Path());
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const struct {
        const char* name;
        std::string value;
    } expected[] = {
        {"fps", "10"},        {"alpha", "255"},   {"fullScreen", "0"},  // clamped; the game forbids full screen
        {"clipType", "1"},    {"clipText", "\"クリップ\""},
        {"pastedCount", "2"}, {"clipLines", "\"一+二\""},  // the final line break makes no empty line
        {"regText", "\"表示\""}, {"regInt", "7"}, {"regStr", "\"7\""}, {"regNone", "0"},
        {"regKeys", "1"},     {"regKey", "\"Test\""}, {"regDeleted", "0"},
        {"gsf", "\"\""},      {"playMode", "2"},  {"done", "1"},
    };
    for (const auto& e : expected) EXPECT_EQ(Elements(run.vars, e.name), e.value) << e.name;
    std::string folder = fs::canonical(game.Dir()).string() + "/";
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    const std::string dumped = Elements(run.vars, "gcd");
    std::string unescaped;
    for (size_t i = 0; i < dumped.size(); ++i) {
        if (dumped[i] == '\\' && i + 1 < dumped.size()) ++i;
        unescaped += dumped[i];
    }
    EXPECT_EQ(unescaped, "\"" + folder + "\"");
    EXPECT_GE(std::atoi(Elements(run.vars, "clock").c_str()), 1000);

    // The headless shell prints what it would open, without the parameters;
    // a program, a path out of the game and another scheme are refused.
    const std::string& out = run.result.output;
    EXPECT_NE(out.find("[open] https://example.com/vek\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[open] " + fs::canonical(game.Dir()).string() + "/Manual/readme.txt\n"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("--start-something"), std::string::npos) << out;
    EXPECT_NE(out.find("refused \"setup.exe\""), std::string::npos) << out;
    EXPECT_NE(out.find("refused \"..\\outside.txt\""), std::string::npos) << out;
    EXPECT_NE(out.find("refused \"file:///etc/passwd\""), std::string::npos) << out;
    EXPECT_EQ(out.find("[open] file"), std::string::npos) << out;
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    // The registry stayed in memory.
    EXPECT_TRUE(fs::is_empty(data.Path())) << data.Path();
}

TEST(ShellEndToEnd, ErrorsHaltPlayWithTheirReports) {
    const struct {
        const char* label;
        const char* report;  // UTF-8
    } cases[] = {
        {"clnolist", "\\cl:オブジェクトが存在しません：\"nothing\""},
        {"plwrongtype", "\\pl:異なるオブジェクトはAssignできません：misc"},
        {"fnlnolist", "\\fnl:指定されたオブジェクトが存在しません。:\"nothing\""},
        {"extunknown", "未定義の命令"},
    };
    for (const auto& k : cases) {
        GameCopy game("shell");
        test::TempFolder data("vek-data");
        ShellRun run = RunShellGame(game, k.label, data.Path());
        EXPECT_EQ(run.result.status, 3) << k.label << "\n" << run.result.output;
        const std::string log = SjisToUtf8(game.Read("ERRORLOG.txt"));
        EXPECT_NE(log.find(std::string("[ERROR]:") + k.report), std::string::npos) << k.label << "\n" << log;
    }
}

}  // namespace
}  // namespace vek
