// The engine system's actions in process: the play-mode toggles, the menu's
// results, the fallback of absent screens, and the generated files.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSandbox.h"
#include "FakePlatform.h"
#include "base/ShiftJis.h"
#include "host/VekSystemLib.h"
#include "script/VekScriptLib.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

using R = TSystemRequest;

class SystemActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSystemData& s = system.Engine().settings;
        s.ScreenWidth = 64;
        s.ScreenHeight = 48;
        s.ScriptFrameSkip = 0;
        platform.display->Open(64, 48, false);
        sandbox.Attach(system.Engine().files);
        ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
        system.SetState(ssGame, 0);
        test::TestSandbox::ClearErrorState();
    }

    test::TestSandbox sandbox{"vek-actions"};
    Platform platform = test::MakeFakePlatform();
    TVekSystem system;
};

// A menu that answers one result and counts its calls.
class FakeMenu final : public ISystemScreen {
public:
    explicit FakeMenu(int32_t result) : result_(result) {}
    bool Available() override { return true; }
    void Open(int32_t) override { ++opened; }
    int32_t Step(uint32_t) override { return result_; }
    void Draw() override {}
    void Close() override { ++closed; }
    void Reset() override {}
    int opened = 0, closed = 0;

private:
    int32_t result_;
};

TEST_F(SystemActionsTest, PlayModeRequestsStartAModeAndEndItWhenAskedAgain) {
    struct Case {
        R request;
        uint8_t mode;
    } cases[] = {{R::ViewMode, kPlayView}, {R::AutoMode, kPlayAuto}, {R::SkipMode, kPlaySkip}};
    TVekScript& game = system.GameThread();
    // Locked modes end in the step; these are the player's.
    game.Settings().lockMask = 0;
    for (const Case& c : cases) {
        game.PostRequest(c.request, "");
        EXPECT_EQ(system.FrameStep(), ssGame);
        EXPECT_EQ(game.PlayMode(), c.mode) << int(c.request);
        game.PostRequest(c.request, "");
        system.FrameStep();
        EXPECT_EQ(game.PlayMode(), kPlayNormal) << int(c.request);
    }
    // Log skip starts too (and ends by itself here, where nothing is read).
    game.PostRequest(R::LogSkipMode, "");
    system.FrameStep();
    EXPECT_EQ(game.PlayMode(), kPlaySkipRead);
    // Another mode's request switches straight to it.
    game.PostRequest(R::AutoMode, "");
    system.FrameStep();
    game.PostRequest(R::SkipMode, "");
    system.FrameStep();
    EXPECT_EQ(game.PlayMode(), kPlaySkip);
}

TEST_F(SystemActionsTest, MenuResultsSetTheModeOrStateTheyName) {
    struct Case {
        int32_t result;
        uint32_t locks;
        uint8_t state;
        uint8_t mode;
    } cases[] = {
        {mrStay, 0, ssMenu, kPlayNormal},       {mrClose, 0, ssGame, kPlayNormal},
        {mrLoad, 0, ssLoad, kPlayNormal},       {mrSave, 0, ssSave, kPlayNormal},
        {mrBacklog, 0, ssBacklog, kPlayNormal}, {mrView, 0, ssGame, kPlayView},
        {mrView, _lkView, ssGame, kPlayNormal}, {mrAuto, 0, ssGame, kPlayAuto},
        {mrAuto, _lkAuto, ssGame, kPlayNormal}, {mrSkip, 0, ssGame, kPlaySkip},
        {mrSkip, _lkSkip, ssGame, kPlayNormal}, {mrLogSkip, _lkSkip, ssGame, kPlayNormal},
        {mrExit, 0, ssConfirmExit, kPlayNormal}, {mrReset, 0, ssConfirmReset, kPlayNormal},
        {mrConfig, 0, ssConfig, kPlayNormal},
        // The high bits are not part of the result; an unknown one closes.
        {0x80 | mrSave, 0, ssSave, kPlayNormal}, {99, 0, ssGame, kPlayNormal},
    };
    for (const Case& c : cases) {
        auto menu = std::make_unique<FakeMenu>(c.result);
        FakeMenu& m = *menu;
        system.SetScreens(std::move(menu), nullptr, nullptr);
        system.GameThread().StopPlayMode();
        system.GameThread().Settings().lockMask = c.locks;
        system.SetState(ssMenu, 0);
        system.FrameStep();
        EXPECT_EQ(system.State(), c.state) << "result " << c.result;
        EXPECT_EQ(system.GameThread().PlayMode(), c.mode) << "result " << c.result;
        EXPECT_EQ(m.opened, 1);
        EXPECT_EQ(m.closed, c.state == ssMenu ? 0 : 1) << "result " << c.result;
    }
}

TEST_F(SystemActionsTest, AMenuQuickSaveWithoutItsLayoutLeavesTheSystemThreadRunning) {
    for (int32_t result : {int32_t{mrQuickSave}, int32_t{mrQuickLoad}}) {
        system.SetScreens(std::make_unique<FakeMenu>(result), nullptr, nullptr);
        system.SetState(ssMenu, 0);
        system.FrameStep();
        // The fallback label runs on the system thread (there is no
        // SysStartUp.s here, so its jump was reported).
        EXPECT_EQ(system.State(), ssSystem) << result;
        test::TestSandbox::ClearErrorState();
        system.SetRunFlag(rfRunning);
        system.SetState(ssGame, 0);
    }
}

TEST_F(SystemActionsTest, AbsentScreensRunTheirFallbackLabels) {
    for (uint8_t state : {ssMenu, ssBacklog, ssSave, ssLoad}) {
        system.SetState(state, 0);
        system.FrameStep();
        EXPECT_EQ(system.State(), ssSystem) << int(state);
        test::TestSandbox::ClearErrorState();
        system.SetRunFlag(rfRunning);
    }
    system.SetState(ssGame, 0);
    system.GameThread().PostRequest(R::QuickLoad, "");
    EXPECT_EQ(system.FrameStep(), ssSystem);
}

// Quick save with its layout: the first free slot, then the oldest; a save
// that cannot be written tells the player, when the game has the text.
TEST_F(SystemActionsTest, QuickSaveWritesItsSlotOrTellsWhyNot) {
    sandbox.PackFile("System\\QuickSaveLoad\\Layout.dat", "FileExistsText=%%%no\r\n");
    system.Engine().settings.QuickSaveCount = 2;
    system.Engine().messages.Load("WriteSaveFileError=Not saved\r\n");
    auto& dialogs = static_cast<test::FakeDialogs&>(*platform.dialogs);
    TVekScript& game = system.GameThread();
    for (const char* slot : {"SaveData/QuickSaveData0.svd", "SaveData/QuickSaveData1.svd"}) {
        game.PostRequest(R::QuickSave, "");
        EXPECT_EQ(system.FrameStep(), ssGame);
        EXPECT_TRUE(std::filesystem::exists(slot)) << slot;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // The save folder turned into a file: nothing can be written there.
    std::filesystem::remove_all("SaveData");
    sandbox.WriteFile("SaveData", "not a folder");
    game.PostRequest(R::QuickSave, "");
    EXPECT_EQ(system.FrameStep(), ssGame);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Not saved");
}

// Select load asks (an empty text counts as yes) and loads the "select"
// save; without that save nothing happens.
TEST_F(SystemActionsTest, SelectLoadLoadsTheSelectSave) {
    TVekScript& game = system.GameThread();
    auto mark = [&] { return game.Calculation().Evaluate("mark", game.Level()).integer; };
    game.Execute("\\gvar,int,mark\\cal,mark=1");
    game.PostRequest(R::SelectLoad, "");
    system.FrameStep();
    EXPECT_EQ(mark(), 1);
    EXPECT_EQ(system.State(), ssGame);
    ASSERT_TRUE(game.SaveGame("SelectSaveData.svd"));
    game.Execute("\\cal,mark=2");
    game.PostRequest(R::SelectLoad, "");
    system.FrameStep();
    EXPECT_EQ(mark(), 1);
    EXPECT_EQ(system.State(), ssGame);
}

int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<uint8_t> Bytes(TDataFiles& files, const std::string& name) {
    auto file = files.Open(name);
    if (!file) return {};
    return std::vector<uint8_t>(file->Data(), file->Data() + file->Size());
}

TEST_F(SystemActionsTest, GeneratedPicturesOfTheScenes) {
    const char* names[] = {
        "$$$gamethreadimage,0.bmp", "$$$GameThreadImage,1.BMP", "$$$systemthreadimage,0.bmp",
        "$$$gamethreadimagez,6.bmp", "$$$systemthreadimagez,x.bmp",
        "$$$gamethreadimagecam,32,24,200,200,65535,90.bmp", "$$$gamethreadimagecam,,,,,,.bmp",
    };
    for (const char* name : names) {
        EXPECT_FALSE(system.Engine().files.Resolve(name).empty()) << name;
        const std::vector<uint8_t> bmp = Bytes(system.Engine().files, name);
        ASSERT_GE(bmp.size(), 54u) << name;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(bmp, 18), 64) << name;
        EXPECT_EQ(Le32(bmp, 22), 48) << name;
    }
    // The picture kinds need their extension; an unknown kind is no file.
    for (const char* name : {"$$$gamethreadimage,0.png", "$$$gamethreadimage.bmp", "$$$otherimage,0.bmp"})
        EXPECT_TRUE(system.Engine().files.Resolve(name).empty()) << name;
}

TEST_F(SystemActionsTest, ImportedFilesStayInsideTheGameFolderAndSaveImagesShowTheThumbnail) {
    sandbox.WriteFile("notes/Read Me.txt", "hello");
    EXPECT_EQ(Bytes(system.Engine().files, "$$$fileimport,notes\\read me.TXT"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    for (const char* name : {"$$$fileimport,..\\outside.txt", "$$$fileimport,/etc/passwd", "$$$fileimport,missing.txt",
                             "$$$saveimage,Missing.svd.bmp", "$$$saveimage,..\\Pic1.svd.bmp"})
        EXPECT_TRUE(system.Engine().files.Resolve(name).empty()) << name;
    // A save's thumbnail, found in any letter case.
    ASSERT_TRUE(system.GameThread().SaveGame("Pic1.svd"));
    const std::vector<uint8_t> bmp = Bytes(system.Engine().files, "$$$saveimage,pic1.SVD.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(Le32(bmp, 18), system.Engine().settings.ThumWidth);
    EXPECT_EQ(Le32(bmp, 22), system.Engine().settings.ThumHeight);
}

}  // namespace
}  // namespace vek
