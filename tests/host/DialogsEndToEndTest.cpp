// The script dialogs played by the vek program: the windows a test game
// opens are answered by "dialog" lines of the input script, and the values
// they gave the script are read from the variable dump.
#include <gtest/gtest.h>

#include "VekRunner.h"

namespace vek {
namespace {

TEST(DialogsEndToEnd, ScriptWindowsGiveTheScriptWhatThePlayerAnswered) {
    GameCopy game("dialogs");
    game.Write("in.txt",
               "dialog text 1 山田太郎です\n"  // 12 bytes where 8 are allowed
               "dialog 1\n"                    // the refusal's notice
               "dialog text 1 山田\n"
               "dialog 2\n"
               "dialog text 1 abc\n"
               "dialog 1\n"                    // the copy button keeps the text box open
               "dialog text 2 一\\n二\n");
    const RunResult run = RunVek("--frames 20 --input " + (game.Dir() / "in.txt").string() + " --dump-vars " +
                                 (game.Dir() / "vars.json").string() + " " + game.Dir().string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string vars = game.Read("vars.json");
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"ok", "1"},       {"name", "\"山田\""},  {"choice", "2"},       {"boxOk", "1"},
        {"typed", "\"abc\""}, {"memo", "1"},    {"lines", "\"一/二\""}, {"after", "1"},
    };
    for (const auto& e : expected) EXPECT_EQ(Elements(vars, e.name), e.value) << e.name << "\n" << vars;
    EXPECT_NE(run.output.find("最大8文字(2バイト文字は4文字)までです。"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[text] 名前入力 / 名前入力\n主人公の名前を入力してください。\n"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace vek
