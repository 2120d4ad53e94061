// The save and load screen driven as a player drives it: opened by the
// game's request, slots clicked, pages switched, dialogs answered; the
// saves it writes, loads, deletes and exchanges checked on disk and in the
// game.
#include "screens/FileSelectScreen.h"

#include <gtest/gtest.h>

#include "ScreenRig.h"
#include "screens/MenuScreen.h"
#include "storage/SaveFolder.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

using R = TSystemRequest;

// Slots 0 and 1 at the left, pages, open, delete, cancel in the middle,
// the quick buttons and the selection's caption at the right.
constexpr const char* kLayout =
    "PageDataCount=2\r\n"
    "ButtonCount=10\r\nImageCount=2\r\n"
    "NoData=nodata.bmp\r\nnewimg.filename=new.bmp\r\n"
    "FileExistsText=%%%no:%%%name0\r\nFileEmptyExistsText=%%%no:empty\r\n"
    "FileSelectText=sel %%%NAME0\r\nFileEmptySelectText=sel empty\r\n"
    "btn[0].Action=data0\r\nbtn[0].Filename=slot.bmp\r\nbtn[0].Position=10,10,10\r\nbtn[0].HitSize=10,10,70,30\r\n"
    "btn[0].TextSize=0,0,60,20\r\n"
    "btn[1].Action=DATA1\r\nbtn[1].Filename=slot.bmp\r\nbtn[1].Position=10,40,10\r\nbtn[1].HitSize=10,40,70,60\r\n"
    "btn[1].TextSize=0,0,60,20\r\n"
    "btn[2].Action=page0\r\nbtn[2].Filename=small.bmp\r\nbtn[2].Position=90,10,10\r\nbtn[2].HitSize=90,10,110,20\r\n"
    "btn[3].Action=page1\r\nbtn[3].Filename=small.bmp\r\nbtn[3].Position=90,30,10\r\nbtn[3].HitSize=90,30,110,40\r\n"
    "btn[4].Action=open\r\nbtn[4].Filename=small.bmp\r\nbtn[4].Position=90,50,10\r\nbtn[4].HitSize=90,50,110,60\r\n"
    "btn[5].Action=delete\r\nbtn[5].Filename=small.bmp\r\nbtn[5].Position=90,70,10\r\nbtn[5].HitSize=90,70,110,80\r\n"
    "btn[6].Action=cancel\r\nbtn[6].Filename=small.bmp\r\nbtn[6].Position=90,90,10\r\nbtn[6].HitSize=90,90,110,100\r\n"
    "btn[7].Action=quickload\r\nbtn[7].Filename=small.bmp\r\nbtn[7].Position=120,10,10\r\nbtn[7].HitSize=120,10,150,20\r\n"
    "btn[8].Action=quicksave\r\nbtn[8].Filename=small.bmp\r\nbtn[8].Position=120,30,10\r\nbtn[8].HitSize=120,30,150,40\r\n"
    "btn[9].Action=select\r\nbtn[9].Filename=slot.bmp\r\nbtn[9].Position=100,100,10\r\nbtn[9].HitSize=0,0,160,120\r\n"
    "img[0].Action=data0\r\nimg[0].Filename=nodata.bmp\r\nimg[0].Position=72,10,5\r\n"
    "img[1].Action=data1\r\nimg[1].Filename=nodata.bmp\r\nimg[1].Position=72,40,5\r\n";

constexpr const char* kMessages =
    "OVERSAVE_Text=Overwrite?\r\nDELETE_Text=Delete?\r\nNOSELECT_Text=Nothing selected\r\n"
    "WriteSaveFileError=Not written\r\nSwapSaveFileError=Not exchanged\r\nOK=OK\r\n";

constexpr const char* kGame =
    "@@top\n\\gvar,int,marker\n\\gvar,img,bg\n"
    "\\scp,bg\n\\fr,0,0,160,120,$FF204080\n\\p,0,0,0,0\n\\e,1\n"
    "\\scp,sys\n\\n,\"Alpha\"\n\\cal,marker=1\n"
    "@@idle\n\\wait,1000\n\\go,@@idle\n";

struct Point {
    int x, y;
};
constexpr Point kSlot0{20, 20}, kSlot1{20, 50}, kPage0{100, 15}, kPage1{100, 35}, kDelete{100, 75},
    kQuickLoad{130, 15}, kQuickSave{130, 35};

class FileSelectScreen : public ::testing::Test {
protected:
    void SetUp() override { Prepare(kLayout); }
    void Prepare(const std::string& layout, const std::string& extra = {}) {
        rig.Pack("StartUp.s", kGame);
        rig.Pack("System\\FileSelect\\SaveLayout.dat", layout + extra);
        rig.Pack("System\\FileSelect\\LoadLayout.dat", layout + extra);
        rig.Pack("System\\FileSelect\\slot.bmp", test::ScreenRig::Picture(60, 20, 0xFF808080u));
        rig.Pack("System\\FileSelect\\small.bmp", test::ScreenRig::Picture(20, 10, 0xFF606060u));
        rig.Pack("System\\FileSelect\\nodata.bmp", test::ScreenRig::Picture(16, 12, 0xFF00FF00u));
        rig.Pack("System\\FileSelect\\new.bmp", test::ScreenRig::Picture(4, 4, 0xFFFF0000u));
        rig.Start(kMessages);
        auto files = std::make_unique<TVekFileSelect>(rig.Game());
        screen = files.get();
        rig.system.SetScreens(std::make_unique<TVekMenu>(rig.Game()), nullptr, std::move(files));
    }
    void Open(R request) {
        rig.Game().PostRequest(request, "");
        rig.Frames(3);
    }
    void Click(Point p) { rig.Click(p.x, p.y); }
    // Selects a slot and clicks it again: the choice.
    void Choose(Point p) {
        Click(p);
        Click(p);
        rig.Frames(3);
    }
    // The caption after the window's own leading tags.
    std::string Caption(size_t button) {
        const std::string& text = screen->Button(button).TextBuffer();
        return text.substr(text.rfind(']') + 1);
    }
    std::string Bytes(const std::string& save) { return rig.sandbox.ReadFile("SaveData/" + save); }
    void SaveAs(const std::string& file, const std::string& name) {
        rig.Game().Settings().names[0] = name;
        ASSERT_TRUE(rig.Game().SaveGame(file, true));
        SaveFolderChanged(rig.system.Engine().files.Loose());
    }

    test::ScreenRig rig;
    TVekFileSelect* screen = nullptr;
};

TEST_F(FileSelectScreen, ASavedGameLoadsBackAndTheMarkerStandsOnIt) {
    Open(R::Save);
    ASSERT_EQ(rig.system.State(), ssSave);
    EXPECT_EQ(Caption(0), "1:empty");
    EXPECT_EQ(Caption(1), "2:empty");
    EXPECT_EQ(screen->NewestFile(), "none");
    Click(kSlot1);
    EXPECT_EQ(screen->SelectedFile(), "SaveData1.svd");
    EXPECT_EQ(Caption(9), "sel empty");
    Click(kSlot1);
    rig.Frames(3);
    EXPECT_EQ(rig.system.State(), ssGame);
    ASSERT_TRUE(rig.SaveExists("SaveData1.svd"));
    EXPECT_EQ(screen->NewestFile(), "SaveData1.svd");
    // Nothing was asked: the slot was empty.
    EXPECT_TRUE(rig.dialogs->texts.empty());

    rig.Game().Calculation().AssignVariable("marker", 0, TReturnValue::Integer(5));
    Open(R::Load);
    ASSERT_EQ(rig.system.State(), ssLoad);
    EXPECT_EQ(Caption(1), "2:Alpha");
    ASSERT_NE(screen->Marker(), nullptr);
    EXPECT_TRUE(screen->Marker()->IsEnabled());
    EXPECT_EQ(screen->Marker()->TargetX, 10);
    EXPECT_EQ(screen->Marker()->TargetY, 40);
    EXPECT_EQ(screen->Marker()->TargetDepth(), 110);
    Choose(kSlot1);
    EXPECT_EQ(rig.system.State(), ssGame);
    EXPECT_EQ(rig.Int("marker"), 1);
}

TEST_F(FileSelectScreen, OverwritingAsksFirstAndAFailedSaveLeavesTheMarkerWhereItWas) {
    SaveAs("SaveData0.svd", "Old");
    const std::string before = Bytes("SaveData0.svd");
    // No: nothing is written and the selection is gone.
    rig.dialogs->answers = {1};
    Open(R::Save);
    Choose(kSlot0);
    ASSERT_EQ(rig.dialogs->texts.size(), 1u);
    EXPECT_EQ(rig.dialogs->texts[0], "Overwrite?");
    EXPECT_EQ(rig.system.State(), ssSave);
    EXPECT_EQ(screen->SelectedFile(), "");
    EXPECT_EQ(Bytes("SaveData0.svd"), before);
    // Yes: written.
    rig.Game().Settings().names[0] = "New";
    Choose(kSlot0);
    EXPECT_EQ(rig.system.State(), ssGame);
    EXPECT_NE(Bytes("SaveData0.svd"), before);
    EXPECT_EQ(screen->NewestFile(), "SaveData0.svd");

    // A slot that cannot be written: the save fails, the player hears so,
    // and the marker stays on the save that exists.
    std::filesystem::create_directories(rig.sandbox / "SaveData/SaveData1.svd");
    SaveFolderChanged(rig.system.Engine().files.Loose());
    Open(R::Save);
    Choose(kSlot1);
    EXPECT_EQ(rig.dialogs->texts.back(), "Not written");
    EXPECT_EQ(screen->NewestFile(), "SaveData0.svd");
}

TEST_F(FileSelectScreen, TwoSlotsOnTwoPagesExchangeAndAMissingOneTakesTheOther) {
    SaveAs("SaveData0.svd", "Zero");
    // Two save times that differ (the game's clock moves by frames), so
    // that the newer one is certain.
    rig.Frames(5);
    SaveAs("SaveData3.svd", "Three");
    const std::string zero = Bytes("SaveData0.svd"), three = Bytes("SaveData3.svd");
    Open(R::Load);
    EXPECT_EQ(screen->NewestFile(), "SaveData3.svd");
    Click(kSlot0);
    // Mode 0: the selection survives the page switch.
    Click(kPage1);
    EXPECT_EQ(screen->Page(), 1);
    EXPECT_EQ(screen->SelectedFile(), "SaveData0.svd");
    EXPECT_EQ(Caption(1), "4:Three");
    Click(kSlot1);
    EXPECT_EQ(Bytes("SaveData0.svd"), three);
    EXPECT_EQ(Bytes("SaveData3.svd"), zero);
    EXPECT_EQ(screen->SelectedFile(), "");
    EXPECT_EQ(Caption(1), "4:Zero");
    // The newest save moved with its file.
    EXPECT_EQ(screen->NewestFile(), "SaveData0.svd");

    // Slot 2 (page 1, slot 0) is empty: slot 3's save moves there.
    Click(kSlot1);
    Click(kSlot0);
    EXPECT_FALSE(rig.SaveExists("SaveData3.svd"));
    EXPECT_EQ(Bytes("SaveData2.svd"), zero);
    EXPECT_EQ(Caption(0), "3:Zero");
    EXPECT_EQ(Caption(1), "4:empty");
    Click(kPage0);
    EXPECT_EQ(Caption(0), "1:Three");
    EXPECT_EQ(Caption(1), "2:empty");
    // The page outlives closing the screen.
    Click(kPage1);
    rig.Key(27);
    rig.Frames(3);
    EXPECT_EQ(rig.system.State(), ssGame);
    Open(R::Save);
    EXPECT_EQ(screen->Page(), 1);
    // So do the page and the newest save an engine reset.
    rig.Key(27);
    rig.Frames(3);
    rig.system.Reset("@@top", "StartUp.s");
    rig.Frames(3);
    // Found once and kept: a save deleted behind the screen's back is
    // still the one it names.
    DeleteSaveFile(rig.system.Engine().files.Loose(), "SaveData", "SaveData0.svd");
    Open(R::Load);
    EXPECT_EQ(screen->Page(), 1);
    EXPECT_EQ(screen->NewestFile(), "SaveData0.svd");
}

TEST_F(FileSelectScreen, DamagedSavesShowEmptyAndDeletingAsksFirst) {
    rig.sandbox.WriteFile("SaveData/SaveData0.svd", std::string(3000, 'x'));
    SaveAs("SaveData1.svd", "One");
    Open(R::Load);
    EXPECT_EQ(Caption(0), "1:empty");
    EXPECT_EQ(Caption(1), "2:One");
    // A damaged save still answers: the load refuses it (and the game stays).
    rig.dialogs->answers = {1, 0};
    Click(kSlot1);
    Click(kDelete);  // answered no
    EXPECT_TRUE(rig.SaveExists("SaveData1.svd"));
    Click(kSlot1);
    Click(kDelete);  // answered yes
    EXPECT_FALSE(rig.SaveExists("SaveData1.svd"));
    EXPECT_EQ(Caption(1), "2:empty");
    EXPECT_EQ(rig.dialogs->texts, (std::vector<std::string>{"Delete?", "Delete?"}));
    EXPECT_EQ(screen->NewestFile(), "none");
}

TEST_F(FileSelectScreen, TheQuickButtonsCarryTheirOwnOperation) {
    rig.Pack("System\\QuickSaveLoad\\Layout.dat", "FileExistsText=%%%no\r\n");
    rig.Game().Calculation().AssignVariable("marker", 0, TReturnValue::Integer(7));
    SaveAs("QuickSaveData0.svd", "Quick");
    const std::string quick = Bytes("QuickSaveData0.svd");
    rig.Game().Calculation().AssignVariable("marker", 0, TReturnValue::Integer(9));
    // Quick load on the save screen loads.
    Open(R::Save);
    Click(kQuickLoad);
    rig.Frames(3);
    EXPECT_EQ(rig.system.State(), ssGame);
    EXPECT_EQ(rig.Int("marker"), 7);
    EXPECT_EQ(Bytes("QuickSaveData0.svd"), quick);
    // Quick save on the load screen saves into the next quick slot.
    EXPECT_FALSE(rig.SaveExists("QuickSaveData1.svd"));
    Open(R::Load);
    Click(kQuickSave);
    rig.Frames(3);
    EXPECT_EQ(rig.system.State(), ssGame);
    EXPECT_TRUE(rig.SaveExists("QuickSaveData1.svd"));
    EXPECT_EQ(Bytes("QuickSaveData0.svd"), quick);
}

TEST_F(FileSelectScreen, ARightClickOrKeyDropsTheSelectionFirstThenLeaves) {
    const uint32_t saveKey = 'S';
    rig.Game().SystemKeys().AddBinding(saveKey, "save", "", "");
    struct Case {
        const char* what;
        int key;  // 0: the right button
    } cases[] = {{"right click", 0}, {"Esc", 27}, {"Enter", 13}, {"the save key", 'S'}};
    for (const Case& c : cases) {
        Open(R::Save);
        ASSERT_EQ(rig.system.State(), ssSave) << c.what;
        Click(kSlot0);
        ASSERT_EQ(screen->SelectedFile(), "SaveData0.svd") << c.what;
        auto back = [&] { c.key ? rig.Key(c.key) : rig.Click(150, 110, 2); };
        back();
        EXPECT_EQ(screen->SelectedFile(), "") << c.what;
        EXPECT_EQ(rig.system.State(), ssSave) << c.what;
        back();
        rig.Frames(2);
        EXPECT_EQ(rig.system.State(), ssGame) << c.what;
    }
}

TEST(FileSelectScreenLayout, AbsurdCountsAndIndexesAreCutToWhatTheScreenHolds) {
    struct Case {
        const char* layout;
        size_t buttons;
        const char* lastSlot;  // the file of slot 15
    } cases[] = {
        {"ButtonCount=-5\r\nPageDataCount=-2\r\n", 0, ""},
        {"ButtonCount=100000\r\nPageDataCount=40\r\n", 256, "SaveData15.svd"},
        {"ButtonCount=3\r\nPageDataCount=x\r\nbtn[0].Action=data16\r\nbtn[1].Action=page99\r\nbtn[2].Action=data-1\r\n",
         3, ""},
    };
    for (const Case& c : cases) {
        test::ScreenRig rig;
        rig.Pack("StartUp.s", kGame);
        rig.Pack("System\\FileSelect\\SaveLayout.dat", c.layout);
        rig.Start();
        auto files = std::make_unique<TVekFileSelect>(rig.Game());
        TVekFileSelect& screen = *files;
        rig.system.SetScreens(nullptr, nullptr, std::move(files));
        rig.Game().PostRequest(R::Save, "");
        rig.Frames(3);
        EXPECT_EQ(rig.system.State(), ssSave) << c.layout;
        EXPECT_EQ(screen.ButtonCount(), c.buttons) << c.layout;
        EXPECT_EQ(screen.SlotFile(15), c.lastSlot) << c.layout;
        // A click anywhere reaches no slot past the layout's.
        rig.Click(5, 5);
        rig.Click(5, 5);
        EXPECT_EQ(screen.SelectedFile(), "") << c.layout;
        // Only the load layout is missing: the load screen is not there.
        EXPECT_FALSE(screen.AvailableFor(0));
    }
}

}  // namespace
}  // namespace vek
