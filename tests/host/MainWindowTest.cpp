// The main window in process, on a copy of a packed test game: minimizing
// and the close dialog's three answers.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSandbox.h"
#include "FakePlatform.h"
#include "base/ErrorLog.h"
#include "base/ShiftJis.h"
#include "host/ApplySettings.h"
#include "host/Unit1.h"
#include "host/VekSystemLib.h"
#include "services/SettingsText.h"
#include "services/SystemConfigLib.h"

namespace fs = std::filesystem;

namespace vek {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox_.CopyBuiltGame("basic");
        form_ = std::make_unique<TForm1>(platform_);
        ASSERT_TRUE(form_->StartUp()) << form_->FailureMessage();
    }
    void TearDown() override { form_.reset(); }
    test::FakeDialogs& dialogs() { return static_cast<test::FakeDialogs&>(*platform_.dialogs); }

    test::TestSandbox sandbox_{"vekform"};
    Platform platform_ = test::MakeFakePlatform();
    std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowTest, MinimizingSuspendsOnlyWhenTheGameAsks) {
    TVekSystem& system = *form_->System();
    system.Engine().settings.MinimizeSystemStop = 0;
    form_->MinimizeChanged(true);
    EXPECT_NE(system.FrameStep(), 0);
    form_->MinimizeChanged(false);

    system.Engine().settings.MinimizeSystemStop = 1;
    form_->MinimizeChanged(true);
    EXPECT_EQ(system.FrameStep(), 0);
    EXPECT_EQ(system.FrameStep(), 0);
    form_->MinimizeChanged(false);
    EXPECT_NE(system.FrameStep(), 0);
}

TEST_F(MainWindowTest, CloseDialogAnswers) {
    // Cancel (also the close box) keeps the window.
    for (int answer : {1, -1}) {
        dialogs().answer = answer;
        EXPECT_FALSE(form_->FormClose());
        EXPECT_FALSE(form_->Closing());
    }
    ASSERT_FALSE(dialogs().shown.empty());
    EXPECT_EQ(dialogs().shown[0].buttons.size(), 3u);
    // Back to the title: the game is reset and keeps running.
    dialogs().answer = 2;
    EXPECT_FALSE(form_->FormClose());
    EXPECT_EQ(form_->System()->State(), ssGame);
    // Exit.
    dialogs().answer = 0;
    EXPECT_TRUE(form_->FormClose());
    EXPECT_TRUE(form_->Closing());
}

TEST_F(MainWindowTest, ACloseEventLabelRunsTheSystemThreadInsteadOfAsking) {
    form_->System()->Engine().settings.FormCloseEventLabel = "@@onclose";
    EXPECT_FALSE(form_->FormClose());
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(form_->System()->State(), ssSystem);
}

// A damaged pack entry ends the program, but through the loop's normal
// shutdown: the frame finishes, the player's configuration is written and
// the status says it failed.
TEST_F(MainWindowTest, AFatalFailureEndsTheLoopThroughShutdown) {
    fs::remove("GameData/System/config.txt");
    int frames = 0;
    const int status = form_->Run([&](uint64_t frame) {
        ++frames;
        if (frame == 3) RequestFatalExit();
        return frame < 100;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(fs::exists("GameData/System/config.txt"));
}

// Start jumps to "@@top" alone, so a game without "@@reset" starts cleanly;
// a reset the player asks for still needs the label and says so.
TEST(MainWindowStart, AMissingResetLabelMattersOnlyToAReset) {
    test::TestSandbox sandbox("vekform");
    sandbox.CopyBuiltGame("noreset");
    Platform platform = test::MakeFakePlatform();
    TForm1 form(platform);
    ASSERT_TRUE(form.StartUp()) << form.FailureMessage();
    form.System()->FrameStep();
    EXPECT_TRUE(ErrorLines().empty()) << SjisToUtf8(ErrorLines().front());
    EXPECT_FALSE(ErrorFlag());
    form.System()->Reset();
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_NE(ErrorLines().front().find(Sjis("ジャンプ先が見つかりません")), std::string::npos)
        << SjisToUtf8(ErrorLines().front());
}

// A one-off --window or --fullscreen is not written into the player's
// configuration; a mode the player picks during the run is.
TEST(MainWindowSettings, CommandLineScreenModeIsNotSaved) {
    struct Case {
        int configured, override, toggles, saved;
    } cases[] = {
        {0, 1, 0, 0}, {1, 0, 0, 1}, {1, -1, 0, 1},
        {0, 1, 1, 0},  // toggled back to the configured mode: that is saved
        {1, 1, 1, 0},  // the override agreed with the file; the player's toggle is saved
    };
    for (const Case& c : cases) {
        test::TestSandbox sandbox("vekform");
        sandbox.CopyBuiltGame("basic");
        sandbox.WriteFile("GameData/System/config.txt", "FullScreen=" + std::to_string(c.configured) + "\r\n");
        Platform platform = test::MakeFakePlatform();
        {
            TForm1 form(platform);
            form.SetFullScreenOverride(c.override);
            ASSERT_TRUE(form.StartUp()) << form.FailureMessage();
            EXPECT_EQ(form.System()->Engine().settings.FullScreen, c.override >= 0 ? c.override : c.configured);
            for (int i = 0; i < c.toggles; ++i) form.System()->ToggleFullScreen();
        }
        TSettingsText saved(sandbox.ReadFile("GameData/System/config.txt"));
        EXPECT_EQ(saved.Int("FullScreen", -1), c.saved) << c.configured << " " << c.override << " " << c.toggles;
    }
}

}  // namespace
}  // namespace vek
