// The main window in process, on a copy of a packed test game: minimizing
// and the close dialog's three answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "FakePlatform.h"
#include "base/ErrorLog.h"
#include "services/SystemConfigLib.h"
#include "host/Unit1.h"
#include "host/VekSystemLib.h"
#include "storage/LooseFiles.h"

namespace fs = std::filesystem;

namespace vek {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SystemData();
        oldDir_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "vekformXXXXXX").string();
        dir_ = mkdtemp(templ.data());
        fs::copy(fs::path(VEK_BINARY_DIR) / "tests" / "games" / "basic", dir_, fs::copy_options::recursive);
        fs::current_path(dir_);
        LooseFiles().Forget();
        form_ = std::make_unique<TForm1>(platform_);
        ASSERT_TRUE(form_->StartUp()) << form_->FailureMessage();
    }
    void TearDown() override {
        form_.reset();
        ClearFatalExit();
        SystemData() = saved_;
        ClearErrors();
        SetErrorFlag(false);
        fs::current_path(oldDir_);
        LooseFiles().Forget();
        fs::remove_all(dir_);
    }
    test::FakeDialogs& dialogs() { return static_cast<test::FakeDialogs&>(*platform_.dialogs); }

    TSystemData saved_;
    fs::path oldDir_, dir_;
    Platform platform_ = test::MakeFakePlatform();
    std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowTest, MinimizingSuspendsOnlyWhenTheGameAsks) {
    TVekSystem& system = *form_->System();
    SystemData().MinimizeSystemStop = 0;
    form_->MinimizeChanged(true);
    EXPECT_NE(system.FrameStep(), 0);
    form_->MinimizeChanged(false);

    SystemData().MinimizeSystemStop = 1;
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
    SystemData().FormCloseEventLabel = "@@onclose";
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

}  // namespace
}  // namespace vek
