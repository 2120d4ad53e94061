// The system menu driven as a player drives it: opened by the game's
// request, its buttons clicked or locked, script lines and variables, and
// the ways out of it.
#include "screens/MenuScreen.h"

#include <gtest/gtest.h>

#include "ScreenRig.h"
#include "screens/FileSelectScreen.h"
#include "script/VekScriptSettings.h"
#include "storage/SaveFolder.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

using R = TSystemRequest;

// Seven buttons and one image. Button 1's action is written "Value" and button 5's "value", and
// "LOG" is upper case, yet each is acted on. ClickMuteTime is the pause before a click's result
// takes effect, and each HitSize is the rectangle a click must land in.
constexpr const char* kLayout =
    "ButtonCount=7\r\nImageCount=1\r\nClickMuteTime=300\r\nBlendColor=$80000000\r\n"
    "btn[0].Action=save\r\nbtn[0].Filename=b.bmp\r\nbtn[0].Position=10,10,10\r\nbtn[0].HitSize=10,10,50,30\r\n"
    "btn[1].Action=Value:flag\r\nbtn[1].Filename=b.bmp\r\nbtn[1].Position=60,10,10\r\nbtn[1].HitSize=60,10,100,30\r\n"
    "btn[2].Action=script:\\cal,hits=hits+1\r\nbtn[2].Filename=b.bmp\r\nbtn[2].Position=10,40,10\r\n"
    "btn[2].HitSize=10,40,50,60\r\n"
    "btn[3].Action=script\r\nbtn[3].Filename=b.bmp\r\nbtn[3].Position=60,40,10\r\nbtn[3].HitSize=60,40,100,60\r\n"
    "btn[4].Action=quickload\r\nbtn[4].Filename=b.bmp\r\nbtn[4].Position=10,70,10\r\nbtn[4].HitSize=10,70,50,90\r\n"
    "btn[5].Action=value:nosuch\r\nbtn[5].Filename=b.bmp\r\nbtn[5].Position=60,70,10\r\nbtn[5].HitSize=60,70,100,90\r\n"
    "btn[6].Action=LOG\r\nbtn[6].Filename=b.bmp\r\nbtn[6].Position=110,10,10\r\nbtn[6].HitSize=110,10,150,30\r\n"
    "img[0].Filename=b.bmp\r\nimg[0].Position=0,100,5\r\n";

// Declares flag and hits as global ints, sets flag to 5, then idles forever so the thread stays
// alive under the menu.
constexpr const char* kGame =
    "@@top\n\\gvar,int,flag,hits\n\\cal,flag=5\n"
    "@@idle\n\\wait,1000\n\\go,@@idle\n";

class MenuScreen : public ::testing::Test {
protected:
    // The menu's raw pointer is kept before ownership moves into the system. The file-select
    // screen, with its empty save layout, is what a save result switches to. lockMask is cleared
    // so each test sets its own locks.
    void SetUp() override {
        rig.Pack("StartUp.s", kGame);
        rig.Pack("System\\Menu\\Layout.dat", kLayout);
        rig.Pack("System\\Menu\\b.bmp", test::ScreenRig::Picture(40, 20, 0xFF808080u));
        rig.Pack("System\\FileSelect\\SaveLayout.dat", "ButtonCount=0\r\n");
        rig.Start();
        auto menu = std::make_unique<TVekMenu>(rig.Game());
        screen = menu.get();
        rig.system.SetScreens(std::move(menu), nullptr, std::make_unique<TVekFileSelect>(rig.Game()));
        rig.Game().Settings().lockMask = 0;
    }
    // Three frames are enough for the posted request to bring up the menu; the assert stops the
    // test if it does not.
    void Open() {
        rig.Game().PostRequest(R::Menu, "");
        rig.Frames(3);
        ASSERT_EQ(rig.system.State(), ssMenu);
    }

    test::ScreenRig rig;
    TVekMenu* screen = nullptr;
};

TEST_F(MenuScreen, AResultReachesItsStateOnlyAfterTheClickPause) {
    Open();
    // (20, 20) falls in button 0's hit box (10, 10)–(50, 30), the save button.
    rig.Click(20, 20);
    // 300 ms of menu frames first; the buttons keep animating meanwhile.
    EXPECT_EQ(rig.system.State(), ssMenu);
    // Forty frames cover the 300 ms click pause, after which the save result switches the state.
    rig.Frames(40);
    EXPECT_EQ(rig.system.State(), ssSave);
}

TEST_F(MenuScreen, ValueButtonsFollowTheirVariableAndScriptButtonsRunTheirLine) {
    Open();
    // flag is 5, and any nonzero value shows as checked.
    EXPECT_TRUE(screen->Button(1).Checked());
    rig.Click(70, 20);
    EXPECT_EQ(rig.Int("flag"), 0);
    EXPECT_FALSE(screen->Button(1).Checked());
    rig.Frames(40);
    rig.Click(70, 20);
    // The second click sets flag to 1, not back to 5. The frames before it let the click pause
    // pass so the click is taken.
    EXPECT_EQ(rig.Int("flag"), 1);
    EXPECT_TRUE(screen->Button(1).Checked());
    rig.Frames(40);
    // (20, 50) hits button 2, which runs its line "\cal,hits=hits+1".
    rig.Click(20, 50);
    EXPECT_EQ(rig.Int("hits"), 1);
    // Neither gives a result: the menu stays.
    rig.Frames(40);
    EXPECT_EQ(rig.system.State(), ssMenu);
    // A script without a line and a variable that does not exist are locked.
    EXPECT_TRUE(screen->Button(3).Locked());
    EXPECT_TRUE(screen->Button(5).Locked());
}

TEST_F(MenuScreen, LocksFollowTheThreadAndTheUnnumberedQuickSave) {
    struct Case {
        const char* what;
        uint32_t locks;
        const char* quickFile;  // written before opening
        bool saveLocked, logLocked, quickLoadLocked;
    } cases[] = {
        {"nothing", 0, nullptr, false, false, true},
        {"only a numbered quick save", 0, "QuickSaveData0.svd", false, false, true},
        {"the unnumbered quick save", 0, "QuickSaveData.svd", false, false, false},
        {"save and load locked", _lkSave | _lkLoad, nullptr, true, false, true},
        {"the backlog locked", _lkLog, nullptr, false, true, false},
    };
    // Every case shares one rig, so a file written in an earlier case is still there later. The
    // unnumbered quick save from case three is why quick load stays unlocked in the last case; in
    // case four, _lkLoad locks it anyway.
    for (const Case& c : cases) {
        if (c.quickFile) rig.sandbox.WriteFile(std::string("SaveData/") + c.quickFile, "x");
        rig.Game().Settings().lockMask = c.locks;
        Open();
        EXPECT_EQ(screen->Button(0).Locked(), c.saveLocked) << c.what;
        EXPECT_EQ(screen->Button(6).Locked(), c.logLocked) << c.what;
        EXPECT_EQ(screen->Button(4).Locked(), c.quickLoadLocked) << c.what;
        // Escape leaves the menu, so the next case opens it afresh from the game.
        rig.Key(27);
        rig.Frames(2);
        ASSERT_EQ(rig.system.State(), ssGame) << c.what;
    }
}

TEST_F(MenuScreen, TheMenuKeyARightClickAndTheLeaveKeysCancel) {
    rig.Game().SystemKeys().AddBinding('M', "menu", "", "");
    // Key 0 stands for a right click at (150, 110). That point lies outside every button's hit
    // box, so the right click itself cancels. 'M' is bound to "menu" above, so pressing it while
    // the menu is open closes it.
    for (int key : {0, 27, 8, 13, int{'M'}}) {
        Open();
        if (key) rig.Key(key);
        else rig.Click(150, 110, 2);
        rig.Frames(2);
        EXPECT_EQ(rig.system.State(), ssGame) << key;
    }
    // A locked button takes no click.
    rig.Game().Settings().lockMask = _lkSave;
    // With _lkSave set, the save button is locked: a click on it is ignored and the state is still
    // the menu after the pause.
    Open();
    rig.Click(20, 20);
    rig.Frames(40);
    EXPECT_EQ(rig.system.State(), ssMenu);
}

}  // namespace
}  // namespace vek
