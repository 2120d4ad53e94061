// The start-up settings form in front of a played game: its form lines
// change the lists, "起動" starts the game with what was changed and the
// configuration holds it; "終了" ends the program at once, without error,
// leaving the configuration as it was read.
#include <gtest/gtest.h>

#include "VekRunner.h"

namespace vek {
namespace {

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST(StartupEndToEnd, StartStoresTheChangedListsAndExitEndsTheProgram) {
    struct Case {
        const char* input;
        const char* ran;                       // the game's variable
        std::vector<const char*> configLines;  // in the configuration written
    } cases[] = {
        {"form set graphics.fps 60 FPS\nform set sound.buffer 2\nform click start\n", "1",
         {"FPSLimit=60\r\n", "StreamLength=196608\r\n", "Interlace=0\r\n"}},
        {"form set graphics.interlace 1\nform set graphics.fps 2\nform click exit\n", "<missing>",
         {"FPSLimit=40\r\n", "Interlace=0\r\n"}},
        {"form close\n", "<missing>", {"FPSLimit=40\r\n"}},
    };
    for (const Case& c : cases) {
        GameCopy game("startup");
        game.Write("in.txt", c.input);
        const RunResult run = RunVek("--frames 5 --input " + (game.Dir() / "in.txt").string() + " --dump-vars " +
                                     (game.Dir() / "vars.json").string() + " " + game.Dir().string());
        ASSERT_EQ(run.status, 0) << c.input << run.output;
        EXPECT_TRUE(Has(run.output, "[form] 起動設定\n")) << run.output;
        EXPECT_TRUE(Has(run.output, "[page] gamepad ゲームパッド")) << run.output;
        EXPECT_EQ(Elements(game.Read("vars.json"), "ran"), c.ran) << c.input << run.output;
        const std::string config = game.Read("GameData/System/config.txt");
        for (const char* line : c.configLines) EXPECT_TRUE(Has(config, line)) << c.input << line << config;
    }
}

}  // namespace
}  // namespace vek
