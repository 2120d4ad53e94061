// The start-up settings form and the gamepad form, played by the headless
// form driver from "form" lines: which item each list shows, what "起動"
// stores (only what the player changed), what "終了" and the close box leave
// (nothing, the interlace switch included), hidden pages and rows, the
// preview and its timer, the report, and the file the gamepad form writes.
#include <gtest/gtest.h>

#include <sstream>

#include "../TestSandbox.h"
#include "../animation/AnimationTestUtil.h"
#include "base/ShiftJis.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessDisplay.h"
#include "platform/headless/HeadlessForms.h"
#include "platform/headless/InputScript.h"
#include "screens/PadMenuForm.h"
#include "screens/StartupMenu.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Relative path that Play always passes as the menu's padConfigPath; the gamepad tests read it
// back and give it to TPadMenuForm themselves.
constexpr const char* kPadFile = "GameData/System/config_pad.txt";

// What one Play leaves behind: whether Run returned true, the transcript the headless forms and
// dialogs wrote, and a copy of the form taken while the menu still existed.
struct Played {
    bool started = false;
    std::string shown;
    Form form;
};

// Settings live in the one sandbox engine for the whole test, so a later Play opens on whatever an
// earlier one stored; for that reason the loops set each checked value before every Play.
struct StartupForm : ::testing::Test {
    test::TestSandbox sandbox;
    HeadlessClock clock{1000};

    TSystemData& Settings() { return sandbox.Engine().settings; }

    // Plays a fresh form with the input script's lines.
    Played Play(const std::string& lines, TStartupMenuSetup setup = {}) {
        InputScript script;
        std::string error;
        // EXPECT lets the run go on after a parse failure, with the parser's error text in the
        // report.
        EXPECT_TRUE(ParseInputScript(lines, &script, &error)) << error;
        std::ostringstream out;
        // Dialogs and forms write to the same stream, so the transcript keeps their lines in the
        // order they happened.
        HeadlessDialogs dialogs(script.dialogAnswers, &out);
        HeadlessForms forms(script.formActions, &clock, &dialogs, &out);
        // The engine points at this local object only for the run and is cleared again afterwards,
        // before the local goes out of scope.
        sandbox.Engine().dialogs = &dialogs;
        // Set after the caller's setup is taken, so every played menu uses kPadFile whatever the
        // caller passed.
        setup.padConfigPath = kPadFile;
        Played played;
        {
            // The menu is confined to this block; its form is copied out before the block ends and
            // destroys it.
            TStartupMenu menu(sandbox.Engine(), clock, std::move(setup));
            played.started = menu.Run(forms);
            played.form = menu.GetForm();
        }
        played.shown = out.str();
        sandbox.Engine().dialogs = nullptr;
        // Every queued form action and dialog answer must be used up; leftovers mean the form
        // closed or skipped a question before the script ran out, and the transcript shows where.
        EXPECT_EQ(forms.ActionsLeft(), 0u) << played.shown;
        EXPECT_EQ(dialogs.AnswersLeft(), 0u) << played.shown;
        return played;
    }
};

TEST_F(StartupForm, ListsShowTheSettingsAndStartStoresOnlyWhatWasChanged) {
    // Each case sets the two settings, plays its lines and checks the item each list shows at
    // opening (-1 when none fits) and what 起動 leaves stored: buffer item 2 stores 196608, choosing
    // item 1 and then 20 FPS again counts as a change so 20 replaces 30, and an empty script still
    // starts.
    struct Case {
        const char* what;
        int32_t fps, buffer;
        const char* lines;
        int32_t fpsItem, bufferItem;    // shown at opening
        int32_t fpsAfter, bufferAfter;  // stored by 起動
    } cases[] = {
        {"normal buffer, long chosen", 40, 131072, "form set sound.buffer 2\nform click start\n", 1, 1, 40, 196608},
        // Lossy readings are not stored while untouched: 30 reads as "20
        // FPS", 8192 bytes as "短い".
        {"lossy readings untouched", 30, 8192, "form click start\n", 0, 0, 30, 8192},
        {"a lossy reading chosen", 30, 8192, "form set graphics.fps 1\nform set graphics.fps 20 FPS\nform click start\n",
         0, 0, 20, 8192},
        {"no item for the setting", 100, 131072, "form click start\n", -1, 1, 100, 131072},
        {"nothing queued: 起動", 60, 262144, "", 2, -1, 60, 262144},
    };
    for (const Case& c : cases) {
        Settings().FPSLimit = c.fps;
        Settings().StreamLength = c.buffer;
        const Played p = Play(c.lines);
        EXPECT_TRUE(p.started) << c.what;
        EXPECT_EQ(Settings().FPSLimit, c.fpsAfter) << c.what;
        EXPECT_EQ(Settings().StreamLength, c.bufferAfter) << c.what;
        // find takes the first occurrence, so these are the readings printed as the form opens,
        // before any set line; the fps reading must appear, and before the buffer reading.
        const size_t opening = p.shown.find("graphics.fps = " + std::to_string(c.fpsItem));
        EXPECT_LT(opening, p.shown.find("sound.buffer = " + std::to_string(c.bufferItem))) << c.what << p.shown;
    }
    EXPECT_NE(Play("").shown.find("[form] 起動設定\n"), std::string::npos);
}

TEST_F(StartupForm, ExitAndTheCloseBoxLeaveEverySettingAsItWas) {
    // Both ways out are tried on the same changes, and the settings are put back before each pass.
    for (const char* leave : {"form click exit\n", "form close\n"}) {
        Settings().Interlace = 0;
        Settings().FullScreen = 0;
        Settings().StreamLength = 131072;
        const Played p = Play(std::string("form set graphics.interlace 1\nform set graphics.screen 1\n"
                                          "form set sound.buffer 0\n") +
                              leave);
        EXPECT_FALSE(p.started) << leave;
        EXPECT_EQ(Settings().Interlace, 0) << leave;
        EXPECT_EQ(Settings().FullScreen, 0) << leave;
        EXPECT_EQ(Settings().StreamLength, 131072) << leave;
    }
    // While the form is open the preview follows the interlace list at once.
    TStartupMenu menu(sandbox.Engine(), clock, {});
    Form& form = menu.GetForm();
    form.SetValue("graphics.interlace", 1);
    menu.Changed(form, *form.Find("graphics.interlace"));
    EXPECT_EQ(Settings().Interlace, 1);
    EXPECT_TRUE(menu.CloseBox(form));
    EXPECT_EQ(Settings().Interlace, 0);
}

TEST_F(StartupForm, PagesAndRowsFollowTheGameSettings) {
    // The sound page and the crc row are switched off, yet the script still sets both; the
    // transcript must show no sound page and report the crc row as unchangeable.
    Settings().ConfigSoundTab = false;
    Settings().ConfigCRC = false;
    Settings().CRCCheck = 0;
    Settings().StreamLength = 131072;
    const Played p = Play("form set sound.buffer 2\nform set option.crc 1\nform set option.movie 0\nform click start\n");
    EXPECT_TRUE(p.started);
    // The hidden list keeps its value through 起動; the shown one is stored.
    EXPECT_EQ(Settings().CRCCheck, 0);
    EXPECT_EQ(Settings().StreamLength, 131072);
    EXPECT_EQ(Settings().MovieDecoder, 0);
    EXPECT_EQ(p.shown.find("[page] sound"), std::string::npos) << p.shown;
    EXPECT_NE(p.shown.find("[page] gamepad ゲームパッド"), std::string::npos) << p.shown;
    EXPECT_NE(p.shown.find("option.crc cannot be changed now"), std::string::npos) << p.shown;
    // Without the factory configuration there are no reset buttons, and a
    // click on one does nothing.
    EXPECT_FALSE(p.form.Shown(*p.form.Find("graphics.reset")));
    Settings().FPSLimit = 20;
    sandbox.Engine().factory.FPSLimit = 60;
    Play("form click graphics.reset\nform click start\n");
    EXPECT_EQ(Settings().FPSLimit, 20);
}

TEST_F(StartupForm, ResetButtonsAskThenShowTheFactoryValuesWhichStartStores) {
    sandbox.Engine().messages.Load("CONFIGRESET_Text=Reset?\r\nCONFIGRESET_Yes=Yes\r\nCONFIGRESET_No=No\r\n");
    sandbox.Engine().factory.FPSLimit = 60;
    sandbox.Engine().factory.Interlace = 1;
    sandbox.Engine().factory.StreamLength = 8192;
    for (const char* answer : {"dialog 1\n", "dialog 2\n"}) {
        // Index 7 is the digit after "dialog ": answer 1 is taken as yes, 2 as no.
        const bool yes = answer[7] == '1';
        Settings().FPSLimit = 20;
        Settings().Interlace = 0;
        Settings().StreamLength = 131072;
        TStartupMenuSetup setup;
        setup.factoryFileFound = true;
        // Both resets get the same answer: graphics on the first page, then sound after moving to
        // page 1, then 起動 stores whatever the lists hold.
        const Played p = Play(std::string("form click graphics.reset\n") + answer + "form page 1\n" +
                                  "form click sound.reset\n" + answer + "form click start\n",
                              std::move(setup));
        EXPECT_EQ(Settings().FPSLimit, yes ? 60 : 20) << answer;
        EXPECT_EQ(Settings().Interlace, yes ? 1 : 0) << answer;
        // The factory value itself, not the list's reading of it.
        EXPECT_EQ(Settings().StreamLength, yes ? 8192 : 131072) << answer;
    }
}

TEST_F(StartupForm, TheTimerRunsAtTheChosenFrameRate) {
    // Intervals are 1000 ms divided by the rate and truncated: 60 gives 16, item 0 (20 FPS) gives
    // 50, 80 FPS gives 12; a rate clamped first makes 0 and -40 give 1000 and 5000 give 1.
    struct Case {
        int32_t fps;
        const char* lines;
        int32_t interval;
    } cases[] = {
        {60, "form wait 30\n", 16},
        {60, "form set graphics.fps 0\n", 50},
        {40, "form set graphics.fps 80 FPS\nform wait 30\n", 12},
        // No item for the setting: the setting itself, within 1 .. 1000.
        {100, "form wait 30\n", 10},
        {0, "form wait 30\n", 1000},
        {-40, "form wait 30\n", 1000},
        {5000, "form wait 30\n", 1},
    };
    for (const Case& c : cases) {
        Settings().FPSLimit = c.fps;
        // Each script ends with exit so that Run returns; timerMs is read from the copied form.
        const Played p = Play(std::string(c.lines) + "form click exit\n");
        EXPECT_EQ(p.form.timerMs, c.interval) << c.fps << " " << c.lines;
    }
}

TEST_F(StartupForm, ThePreviewShowsTheAnimationTopLeftInsideABlackFrame) {
    // A 320 x 320 animation with a 640 x 640 red picture, drawn into a preview that must still be
    // 240 x 240.
    TABMPKey key = test::Key(0, 2);
    TAnimationFile file = test::OneMotion({test::Layer({key})});
    file.Data.Width = 320;
    file.Data.Height = 320;
    file.Pictures.push_back({"pic", "", 2, test::MakePng(640, 640, 0xFFFF0000)});
    const std::vector<uint8_t> bytes = test::WriteFile(file);
    for (int32_t interlace : {0, 1}) {
        Settings().Interlace = interlace;
        TStartupMenuSetup setup;
        setup.preview = std::make_unique<TMemoryStream>(bytes);
        TStartupMenu menu(sandbox.Engine(), clock, std::move(setup));
        Form& form = menu.GetForm();
        const FormControl& preview = *form.Find("preview");
        ASSERT_EQ(preview.width, 240);
        ASSERT_EQ(preview.height, 240);
        auto at = [&](int x, int y) { return preview.pixels[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)]; };
        EXPECT_EQ(at(100, 100), 0xFF000000u);  // black until the first tick
        menu.Timer(form);
        // Row 101 is red after one tick in both modes, while row 100 waits for the second tick
        // when interlaced.
        EXPECT_EQ(at(100, 101), 0xFFFF0000u) << interlace;
        // An interlaced tick draws every other row.
        EXPECT_EQ(at(100, 100), interlace ? 0xFF000000u : 0xFFFF0000u) << interlace;
        // Both corners and points on the left column and the bottom row stay black.
        for (auto [x, y] : {std::pair{0, 0}, {239, 239}, {0, 120}, {120, 239}}) EXPECT_EQ(at(x, y), 0xFF000000u);
        menu.Timer(form);
        EXPECT_EQ(at(100, 100), 0xFFFF0000u) << interlace;
        // (238, 238) turns red while (239, 239) stays black, so the frame on the right and bottom
        // is one pixel wide.
        EXPECT_EQ(at(238, 238), 0xFFFF0000u) << interlace;
    }
}

TEST_F(StartupForm, TheInformationPageShowsTheReportWithoutTheGameVersion) {
    TStartupMenuSetup setup;
    int built = 0;
    // Counts its calls, which shows the report is built only once though the information page is
    // opened twice.
    setup.report = [&built] {
        ++built;
        return std::string("\x81\xa1" "APPLICATION\r\nVersion:1.0\r\n       :game 2\r\nType   :Relese\r\n");
    };
    const Played p = Play("form page 4\nform page 0\nform page 4\nform click exit\n", std::move(setup));
    // The line of spaces and a colon after the Version line is dropped with its line break; every
    // other line stays.
    EXPECT_EQ(p.form.Text("info.report"), "■APPLICATION\r\nVersion:1.0\r\nType   :Relese\r\n");
    EXPECT_EQ(built, 1);
    struct Case {
        const char* report;
        const char* shown;
    } cases[] = {
        {"A\r\nVersion:x\r\n       :v\r\nB\r\n", "A\r\nVersion:x\r\nB\r\n"},
        {"Version:x\r\n       :v", "Version:x"},
        {"no version here\r\n", "no version here\r\n"},
        {"Version:last", "Version:last"},
    };
    // A continuation line that ends the text without CRLF goes together with the break before it;
    // a text with no Version line comes back unchanged.
    for (const Case& c : cases) EXPECT_EQ(WithoutGameVersion(c.report), c.shown) << c.report;
}

TEST_F(StartupForm, TheGamepadFormWritesThePadFileOnlyWhenConfirmed) {
    // Set so the script can open the pad form from within the settings form.
    Settings().ConfigGamePadTab = true;
    const Played cancelled = Play("form click gamepad.buttons\nform set mouse.left 4\nform click cancel\n"
                                  "form click exit\n");
    EXPECT_FALSE(std::filesystem::exists(kPadFile));
    EXPECT_NE(cancelled.shown.find("[form] ゲームパッド設定\n"), std::string::npos) << cancelled.shown;

    const Played saved = Play("form click gamepad.buttons\nform set mouse.left 4\nform set mouse.speed 7\n"
                              "form set mouse.deadzone 0\nform click ok\nform click exit\n");
    EXPECT_FALSE(saved.started);
    // Speed slider 7 is shown as 700 pixels per second and written as Speed=700.
    EXPECT_NE(saved.shown.find("mouse.speed = 7 ((700pix/sec))"), std::string::npos) << saved.shown;
    std::ifstream in(kPadFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The button lines hold the file's own values, not list items; reopening must map them back to
    // item 4 and slider 7.
    for (const char* line : {"Button1=0", "Button2=-2", "Button3=-3", "Button4=-1", "Speed=700", "DeadZone=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Opened again, the form shows what was written.
    TPadMenuForm again(sandbox.Engine(), kPadFile);
    EXPECT_EQ(again.GetForm().Value("mouse.left"), 4);
    EXPECT_EQ(again.GetForm().Value("mouse.speed"), 7);
}

TEST_F(StartupForm, TheGamepadFormsMouseResetPutsTheSlidersBackWhateverTheAnswer) {
    for (const char* answer : {"dialog 1\n", "dialog 2\n"}) {
        const bool yes = answer[7] == '1';
        InputScript script;
        std::string error;
        // Drives TPadMenuForm alone: mouse.left 5 and speed 9 are set, mouse.reset gets yes or no,
        // then shortcut.save 3 is reset with yes.
        ASSERT_TRUE(ParseInputScript(std::string("form set mouse.left 5\nform set mouse.speed 9\nform click mouse.reset\n") +
                                         answer + "form set shortcut.save 3\nform click shortcut.reset\ndialog 1\n",
                                     &script, &error))
            << error;
        std::ostringstream out;
        HeadlessDialogs dialogs(script.dialogAnswers, &out);
        HeadlessForms forms(script.formActions, &clock, &dialogs, &out);
        sandbox.Engine().dialogs = &dialogs;
        TPadMenuForm pad(sandbox.Engine(), kPadFile);
        forms.Run(pad.GetForm(), pad);
        sandbox.Engine().dialogs = nullptr;
        // Whatever the answer, the sliders are back at 4 and 1; only a yes puts mouse button 0
        // back to 1.
        EXPECT_EQ(pad.Model().SpeedPosition(), 4) << answer;
        EXPECT_EQ(pad.Model().DeadZonePosition(), 1) << answer;
        EXPECT_EQ(pad.Model().ButtonOf(0), yes ? 1 : 5) << answer;
        EXPECT_EQ(pad.GetForm().Value("shortcut.save"), 0);
        EXPECT_FALSE(pad.Saved());  // nothing queued at the end: キャンセル
        EXPECT_NE(out.str().find("マウスのキー設定を初期設定に戻します。宜しいですか？"), std::string::npos);
    }
}

}  // namespace
}  // namespace vek
