// The vek program run headless on the small games under tests/games/, which
// the build packs: start-up, frames, capture, closing and failures as a
// player or a porter sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/ShiftJis.h"
#include "VekRunner.h"

namespace fs = std::filesystem;

namespace vek {
namespace {

TEST(EndToEnd, RunsFramesOnAVirtualClockAndCapturesThem) {
    GameCopy game("basic");
    fs::path frames = game.Dir() / "frames";
    RunResult r = RunVek("--frames 120 --capture " + frames.string() + " --capture-at 1,120 " + game.Dir().string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(frames / "frame_000001.png"));
    EXPECT_TRUE(fs::exists(frames / "frame_000120.png"));
    EXPECT_FALSE(fs::exists(frames / "frame_000002.png"));
    EXPECT_EQ(game.Read("ERRORLOG.txt"), "");
    // The player's configuration was written at start-up and shutdown.
    EXPECT_NE(game.Read("GameData/System/config.txt").find("FPSLimit=40"), std::string::npos);
}

TEST(EndToEnd, GameSettingsSetTheScreenTheCaptionAndTheFramePeriod) {
    GameCopy game("settings");
    fs::create_directories(game.Dir() / "GameData" / "System");
    const std::string player = "// the player's own line\r\nfpslimit=20\r\n";
    game.Write("GameData/System/config.txt", player);
    fs::path frames = game.Dir() / "frames";
    RunResult r = RunVek("--seconds 2 --capture " + frames.string() + " --capture-every 1 " + game.Dir().string());
    ASSERT_EQ(r.status, 0) << r.output;

    // 400 x 300 pictures, as Game.dat says (PNG width and height, big-endian).
    std::ifstream png(frames / "frame_000001.png", std::ios::binary);
    std::array<unsigned char, 24> head{};
    png.read(reinterpret_cast<char*>(head.data()), head.size());
    auto be32 = [&](size_t at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 400);
    EXPECT_EQ(be32(20), 300);

    // 20 frames a second: about 40 frames in two seconds of game time.
    size_t count = 0;
    for (const auto& e : fs::directory_iterator(frames)) count += e.path().extension() == ".png";
    EXPECT_GE(count, 36u);
    EXPECT_LE(count, 40u);

    // The title first, then the caption template once a second has passed.
    size_t title = r.output.find("[caption] 設定テスト\n");
    size_t caption = r.output.find("[caption] 20 fps 設定\n");
    EXPECT_NE(title, std::string::npos) << r.output;
    EXPECT_NE(caption, std::string::npos) << r.output;
    EXPECT_LT(title, caption);

    // The configuration went back with every key, the player's line kept
    // first, and the previous file beside it.
    std::string written = game.Read("GameData/System/config.txt");
    EXPECT_EQ(written.rfind("// the player's own line\r\nFPSLimit=20\r\n", 0), 0u) << written;
    EXPECT_NE(written.find("AutoPlayClickTime=3000\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("ActorMute"), std::string::npos) << written;
    EXPECT_EQ(game.Read("GameData/System/config.txt.bak").rfind("// the player's own line\r\n", 0), 0u);
}

TEST(EndToEnd, StartUpFailuresExitNonZeroWithTheirMessage) {
    GameCopy empty("");
    RunResult r = RunVek("--frames 5 " + empty.Dir().string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("起動に必要なデータがみつからないため起動できません。"), std::string::npos) << r.output;

    GameCopy noGameDat("nogamedat");
    r = RunVek("--frames 5 " + noGameDat.Dir().string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("設定に必要なデータがみつからないため起動できません。"), std::string::npos) << r.output;

    r = RunVek("--frames 5 " + (empty.Dir() / "missing").string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("game folder not found"), std::string::npos) << r.output;
}

TEST(EndToEnd, CloseDialogCancelKeepsPlayingExitCloses) {
    GameCopy game("basic");
    // Cancel, typed as its accelerator: the game runs on to the frame limit.
    game.Write("cancel.txt", "frame 3 close\ndialog type c\n");
    RunResult r = RunVek("--frames 30 --input " + (game.Dir() / "cancel.txt").string() + " " + game.Dir().string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("終了しますか？"), std::string::npos) << r.output;

    // Exit, the first button: the program ends at once.
    game.Write("exit.txt", "frame 3 close\ndialog 1\n");
    fs::path frames = game.Dir() / "frames";
    r = RunVek("--frames 30 --capture " + frames.string() + " --input " + (game.Dir() / "exit.txt").string() + " " +
               game.Dir().string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(frames / "frame_000010.png"));
}

TEST(EndToEnd, NoCloseTextExitsWithoutADialogAndScriptErrorsAreLogged) {
    GameCopy game("noclosetext");
    game.Write("close.txt", "frame 3 close\n");
    RunResult r = RunVek("--frames 30 --input " + (game.Dir() / "close.txt").string() + " " + game.Dir().string());
    // A headless run that met a script error says so in its status.
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_EQ(r.output.find("[dialog]"), std::string::npos) << r.output;
    // The jump to a missing label was reported and logged in Shift-JIS.
    std::string log = game.Read("ERRORLOG.txt");
    EXPECT_NE(log.find(Sjis("ジャンプ先が見つかりません")), std::string::npos) << SjisToUtf8(log);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

}  // namespace
}  // namespace vek
