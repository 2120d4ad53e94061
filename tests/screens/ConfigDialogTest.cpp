// The configuration dialog played through the headless forms: what each
// control stores, what is applied at once, cancelling, resets, the pages
// shown and requested, the character rows, the preview and the report.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSandbox.h"
#include "base/ShiftJis.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/ConfigDialog.h"

namespace vek {
namespace {

// Holds one dialog under test on a headless platform that reads its input script and writes the
// dialog's printed log to out. Each action the dialog calls bumps a counter or records a value
// here, so tests count how often volumes, fonts and settings were applied. Files go into the
// sandbox first, then Start, then the settings a test wants, then Show, which reads the record as
// it opens.
struct Fixture {
    test::TestSandbox sandbox{"vek-config"};
    std::ostringstream out;
    std::unique_ptr<Platform> platform;
    int volumesApplied = 0, fontsApplied = 0, settingsApplied = 0;
    std::vector<int32_t> alphas;
    // Returned by evaluate for every expression except "bad(", and read at each call, so changing
    // it between two Show calls changes what the character rows show.
    int32_t conditionValue = 0;
    std::unique_ptr<TVekConfig> config;

    // The game's files are written before Start, the input script with it.
    void Start(const std::string& script) {
        HeadlessOptions options;
        options.inputText = script;
        options.dialogOut = &out;
        std::string error;
        // On failure the assertion returns from Start at once, leaving config null.
        platform = CreateHeadlessPlatform(options, &error);
        ASSERT_TRUE(platform) << error;
        TEngineContext& e = sandbox.Engine();
        e.platform = platform.get();
        e.dialogs = platform->dialogs.get();
        e.shell = platform->shell.get();
        // The reset question comes from this message, stored as Shift-JIS like the game's own text
        // files.
        e.messages.Load(Sjis("CONFIGRESET_Text=初期設定に戻しますか？\r\n"));
        e.settingsChanged = [this] { ++settingsApplied; };
        TConfigActions actions;
        actions.applyVolumes = [this] { ++volumesApplied; };
        actions.applyFonts = [this] { ++fontsApplied; };
        actions.messageAlpha = [this](int32_t a) { alphas.push_back(a); };
        // A nullopt answer stands for an expression that cannot be evaluated; the dialog then
        // treats the row's condition as unmet.
        actions.evaluate = [this](std::string_view expression) -> std::optional<int32_t> {
            if (expression == "bad(") return std::nullopt;
            return conditionValue;
        };
        // Fixed facts let the report be compared character for character.
        actions.reportFacts = [] { return TReportFacts{"2026/01/02", "Game", "/games/vek", "v1.2"}; };
        config = std::make_unique<TVekConfig>(e, nullptr, std::move(actions));
        config->Create();
    }
    TSystemData& Settings() { return sandbox.Engine().settings; }
    const Form& F() const { return config->GetForm(); }
};

TEST(ConfigDialog, OpeningShowsTheSettingsAndOkKeepsWhatThePlayerChose) {
    Fixture f;
    f.Start("form set system.fps 80 FPS\n"
            "form set system.cache 3\n"
            "form set system.screen 1\n"
            "form set message.click 4\n"
            "form set message.alpha 5\n"
            "form click ok\n");
    // Set after Start and before Show, so the dialog opens on these values: 50 MB opens on the 80M
    // item and 40 FPS on item 1.
    f.Settings().CacheSize = 50 * 1048576;
    f.Settings().FPSLimit = 40;
    f.Settings().MessageAlpha = 255;
    ASSERT_TRUE(f.config->Show());
    const std::string log = f.out.str();
    EXPECT_NE(log.find("[form] コンフィグ設定\n[page] system システム *\n[page] volume 音量\n"), std::string::npos) << log;
    EXPECT_NE(log.find("system.cache = 2 (80M)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("system.fps = 1 (40 FPS)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("message.click = 4 (2000 ミリ秒)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("message.alpha = 5 (50 ％)\n"), std::string::npos) << log;
    EXPECT_EQ(f.Settings().FPSLimit, 80);
    // Item 3 of the cache list stores 120 MB, whatever the record held before.
    EXPECT_EQ(f.Settings().CacheSize, 120 * 1048576);
    EXPECT_EQ(f.Settings().FullScreen, 1);
    EXPECT_EQ(f.Settings().AutoPlayClickTime, 2000);
    // Alpha position 5 of 10 stores 127, which is half of 255 rounded down.
    EXPECT_EQ(f.Settings().MessageAlpha, 127);
    EXPECT_EQ(f.alphas, std::vector<int32_t>{127});  // seen at once
    EXPECT_EQ(f.settingsApplied, 1);                 // and everything on closing
}

TEST(ConfigDialog, CancelAndTheCloseBoxPutTheWholeRecordBack) {
    for (const char* closing : {"form click cancel\n", "form close\n"}) {
        Fixture f;
        f.Start(std::string("form set volume.bgm 5\nform set system.interlace 1\n") + closing);
        f.Settings().BGMVolume = 255;
        ASSERT_TRUE(f.config->Show());
        EXPECT_NE(f.out.str().find("volume.bgm = 5 (50 ％)\n"), std::string::npos) << f.out.str();
        // The BGM slider is applied while the dialog is open, yet cancel or the close box restores
        // the record, and the settings are still applied once on closing.
        EXPECT_EQ(f.volumesApplied, 1) << closing;  // heard while the dialog was open
        EXPECT_EQ(f.Settings().BGMVolume, 255) << closing;
        EXPECT_EQ(f.Settings().Interlace, 0) << closing;
        EXPECT_EQ(f.settingsApplied, 1) << closing;
    }
}

TEST(ConfigDialog, PagesShowPerTheirFilesAndARequestIsTakenOnce) {
    Fixture f;
    // A voice file with show=enable and one row makes the voice page visible; show=disable in the
    // font file hides the font page.
    f.sandbox.WriteFile("System/Voice/VoiceData.dat", "show=enable\r\ngui[1]=$FF0000,Ann\r\n");
    f.sandbox.WriteFile("System/Font/fontdata.dat", "show=disable\r\n");
    f.Start("form page 3\nform click ok\n"  // first opening: leaves the message page open
            "form click ok\n"               // second: the voice page as requested
            "form click ok\n"               // third: the last page again
            "form click ok\n");             // fourth: the font page is hidden
    f.config->Show();
    // The script's page 3 is the message page, and it is the page the dialog was left on.
    EXPECT_EQ(f.config->LastPage(), "message");
    f.config->SelectPage(2);
    f.config->Show();
    EXPECT_EQ(f.config->LastPage(), "voice");
    f.config->Show();
    EXPECT_EQ(f.config->LastPage(), "voice");
    f.config->SelectPage(4);
    f.config->Show();
    // A request for the hidden font page is dropped, so the dialog opens on the last page shown.
    EXPECT_EQ(f.config->LastPage(), "voice");
    EXPECT_TRUE(f.F().Find("voice")->visible);
    EXPECT_FALSE(f.F().Find("font")->visible);
    EXPECT_TRUE(f.F().Find("volume.voice")->visible);
    // Hidden because this sandbox has no System/etc/Config.txt.
    EXPECT_FALSE(f.F().Find("system.reset")->visible);  // no factory configuration
}

TEST(ConfigDialog, WithoutVoiceDataTheVoicePageIsHiddenAndItsRequestIgnored) {
    struct Case {
        const char* voiceData;  // null: no file
        bool overallVoice;
    } cases[] = {{nullptr, true}, {"show=off\r\ngui[0]=$0,Ann\r\n", false}};
    // With no voice file the voice page is hidden but the overall voice slider stays; show=off
    // hides the slider as well.
    for (const Case& c : cases) {
        Fixture f;
        if (c.voiceData) f.sandbox.WriteFile("System/Voice/VoiceData.dat", c.voiceData);
        f.Start("form click ok\n");
        f.config->SelectPage(2);
        f.config->Show();
        EXPECT_EQ(f.config->LastPage(), "system");
        EXPECT_FALSE(f.F().Find("voice")->visible);
        EXPECT_EQ(f.F().Find("volume.voice")->visible, c.overallVoice);
    }
}

TEST(ConfigDialog, CharacterRowsFollowTheirConditionsAtEachOpening) {
    Fixture f;
    f.sandbox.WriteFile("System/Voice/VoiceData.dat",
                        "show=enable\r\n"
                        "gui[0]=$FF0000,Ann,???,,,flag\r\n"
                        "gui[2]=$00FF00,Bob,,,,bad(\r\n"
                        "gui[5]=$0000FF,Cid\r\n");
    f.Start("form set voice.0.volume 3\nform set voice.2.mute 1\nform click ok\nform click ok\n");
    // 128 of 255 opens on position 5, which reads back as 50 ％.
    f.Settings().ActorVolume[5] = 128;
    f.conditionValue = 0;
    f.config->Show();
    EXPECT_EQ(f.F().Text("voice.0.name"), "???");
    EXPECT_EQ(f.F().Text("voice.2.name"), "");  // not a valid expression: the hidden name
    EXPECT_EQ(f.F().Value("voice.5.volume"), 5);
    EXPECT_EQ(f.F().Text("voice.5.volume"), "50 ％");
    EXPECT_EQ(f.Settings().ActorVolume[0], 77);  // round(3 * 255 / 10)
    EXPECT_EQ(f.Settings().ActorMute[2], 1);
    // One application for the volume set and one for the mute set.
    EXPECT_EQ(f.volumesApplied, 2);
    // Six rows of index: five rows would not fit; the scroll bar runs 0..2
    // and four rows are shown at a time.
    EXPECT_TRUE(f.F().Find("voice.scroll")->visible);
    // Rows 0 to 5 make six, with four shown at once, so the bar runs 0 to 2 and row 5 starts out
    // of view.
    EXPECT_EQ(f.F().Find("voice.scroll")->maximum, 2);
    EXPECT_FALSE(f.F().Find("voice.5.name")->visible);
    f.conditionValue = 1;
    // Opening again evaluates the conditions again: with 1, row 0 shows its real name.
    f.config->Show();
    EXPECT_EQ(f.F().Text("voice.0.name"), "Ann");
    // Missing pictures leave white boxes in their frames.
    const FormControl* picture = f.F().Find("voice.0.picture");
    // The frame's corner pixel is black and the pixel just inside it is white.
    ASSERT_EQ(picture->pixels.size(), size_t{kRowPictureWidth} * kRowPictureHeight);
    EXPECT_EQ(picture->pixels[0], 0xFF000000u);
    EXPECT_EQ(picture->pixels[static_cast<size_t>(kRowPictureWidth + 1)], 0xFFFFFFFFu);
}

TEST(ConfigDialog, ResetsAskFirstAndTakeTheFactoryValues) {
    Fixture f;
    f.sandbox.WriteFile("System/etc/Config.txt", "BGMVolume=200\r\n");
    // In the script, dialog 2 answers no and dialog 1 answers yes.
    f.Start("form click volume.reset\n"  // answered no
            "dialog 2\n"
            "form click volume.reset\n"  // answered yes
            "dialog 1\n"
            "form click system.reset\n"
            "dialog 1\n"
            "form click ok\n");
    TEngineContext& e = f.sandbox.Engine();
    e.factory.BGMVolume = 200;
    e.factory.VOICEVolume = 255;
    e.factory.SEVolume = 0;
    e.factory.FPSLimit = 60;
    e.factory.CacheSize = 300 * 1048576;
    f.Settings().SEVolume = 255;
    f.config->Show();
    // Position 7 stores 178, since a slider position holds only tenths of 255.
    EXPECT_EQ(f.F().Value("volume.bgm"), 7);
    EXPECT_EQ(f.Settings().BGMVolume, 178);
    EXPECT_EQ(f.Settings().VOICEVolume, 255);  // the position did not move: nothing stored
    EXPECT_EQ(f.Settings().SEVolume, 0);
    EXPECT_EQ(f.Settings().FPSLimit, 60);
    // The list has no 300 MB item, so it shows item 0 while the factory bytes are stored
    // unchanged.
    EXPECT_EQ(f.Settings().CacheSize, 300 * 1048576);  // the factory value itself
    EXPECT_EQ(f.F().Value("system.cache"), 0);
    // The log records the first question's answer of 2.
    EXPECT_NE(f.out.str().find("[answer] 2:"), std::string::npos);
}

TEST(ConfigDialog, FontControlsApplyAtOnceAndKeepTheStrongOutline) {
    Fixture f;
    f.sandbox.WriteFile("System/Font/fontdata.dat", "show=enable\r\n");
    f.Start("form set font.bold 1\n"
            "form click font.colour\n"
            "dialog colour $102030\n"
            "form click font.colour\n"
            "dialog colour 0\n"
            "form set font.quality 2\n"
            "form click ok\n");
    // Bits 8 and 4 are the outline and its 2-pixel width; the bold check adds bit 1 and keeps
    // both.
    f.Settings().Font[0].Style = 8 | 4;
    f.Settings().Font[0].StyleColor = 0xABCDEF;
    f.config->Show();
    EXPECT_EQ(f.Settings().Font[0].Style, 8 | 4 | 1);
    EXPECT_EQ(f.Settings().Font[0].StyleColor, 0x102030);
    EXPECT_EQ(f.Settings().Font[0].AA, 2);
    // Three applications: the bold check, the first colour and the quality. The second pick,
    // answered 0, leaves the colour at $102030.
    EXPECT_EQ(f.fontsApplied, 3);
    EXPECT_NE(f.out.str().find("font.swatch = $102030\n"), std::string::npos) << f.out.str();
}

TEST(ConfigDialog, ThePreviewAndTheReportRunOnTheTimerOfTheirPages) {
    Fixture f;
    // The message page runs its preview for 500 ms, then the info page builds its report and
    // copies it.
    f.Start("form page 3\nform wait 500\nform page 5\nform wait 50\nform click info.copy\nform close\n");
    // At 500 ms into a cycle with these times, the preview shows all 15 marks and the blinking
    // dot.
    f.Settings().MessageSpeed = 20;
    f.Settings().AutoPlayWaitTime = 100;
    f.Settings().AutoPlayClickTime = 2000;
    f.config->Show();
    const std::string log = f.out.str();
    EXPECT_NE(log.find("message.preview = >>>>>>>>>>>>>>>.\n"), std::string::npos) << log;
    const std::string report = f.F().Text("info.report");
    // The version field reads N/A, and the reported version follows on a continuation line.
    EXPECT_EQ(report.rfind("■APPLICATION\nDate   :2026/01/02\nName   :Game\nPath   :/games/vek\nVersion:N/A\n"
                           "       :v1.2\nType   :Relese\n■CONFIG\nScreen :0\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("Name   :N/A (famiryN/A/modelN/A/steppingN/A)\n"), std::string::npos) << report;
    // The copy button puts exactly the report text on the clipboard.
    EXPECT_EQ(f.platform->shell->ClipboardText(), report);
}

}  // namespace
}  // namespace vek
