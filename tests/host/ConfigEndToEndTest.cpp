// The configuration dialog in a played game: a script opens it twice, the
// input script's form lines change it, and the configuration written at
// exit holds what was confirmed and nothing that was cancelled.
#include <gtest/gtest.h>

#include "VekRunner.h"

namespace vek {
namespace {

struct Played {
    RunResult result;
    std::string config;
};

Played Play(const std::string& input) {
    GameCopy game("config");
    game.Write("in.txt", input);
    Played run;
    run.result = RunVek("--seconds 5 --input " + (game.Dir() / "in.txt").string() + " " + game.Dir().string());
    run.config = game.Read("GameData/System/config.txt");
    return run;
}

bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

TEST(ConfigEndToEnd, ConfirmedChangesReachTheConfigurationAndCancelledOnesDoNot) {
    const Played run = Play(
        "form set volume.bgm 5\n"
        "form set system.fps 80 FPS\n"
        "form set voice.1.mute 1\n"
        "form click ok\n"
        "form set volume.se 0\n"
        "form set message.speed 3\n"
        "form click cancel\n");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    const std::string& out = run.result.output;
    EXPECT_TRUE(Has(out, "[form] コンフィグ設定\n")) << out;
    EXPECT_TRUE(Has(out, "[page] voice ボイス\n")) << out;
    EXPECT_TRUE(Has(out, "[page] font フォント\n")) << out;
    EXPECT_TRUE(Has(out, "voice.0.name = Ann\n")) << out;
    EXPECT_TRUE(Has(out, "[form closed] ok\n")) << out;
    EXPECT_TRUE(Has(out, "[form closed] cancel\n")) << out;
    for (const char* line : {"BGMVolume=127\r\n", "FPSLimit=80\r\n", "SEVolume=255\r\n", "MessageSpeed=10\r\n",
                             "ActorMute[1]=1\r\n"})
        EXPECT_TRUE(Has(run.config, line)) << line << run.config;
}

TEST(ConfigEndToEnd, AResetTakesTheFactoryValuesAndWithNoLinesTheDialogClosesOnItsOwn) {
    // The first opening resets the volume page from System\etc\Config.txt
    // (BGMVolume 200: position 7, stored as 178; the game has no question
    // text, so the reset is not asked); the second takes the default button
    // with nothing left to read.
    const Played run = Play("form click volume.reset\nform click ok\n");
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_TRUE(Has(run.result.output, "volume.bgm = 7 (70 ％)\n")) << run.result.output;
    EXPECT_TRUE(Has(run.result.output, "[click] ok 設定 (default)\n")) << run.result.output;
    EXPECT_TRUE(Has(run.config, "BGMVolume=178\r\n")) << run.config;
}

}  // namespace
}  // namespace vek
