// Applying the configuration: display mode switching and its fallback,
// volumes, cache budgets, what reaches the later subsystems, and restoring
// defaults.
#include <gtest/gtest.h>

#include "host/ApplySettings.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "FakePlatform.h"

namespace vek {
namespace {

// Records what the applier sends; the counters show how often budgets are re-sent and display
// switches are announced.
struct RecordingTarget : ISettingsTarget {
    TChannelVolumes volumes{};
    int32_t alpha = -1;
    std::string defaultFace;
    int imageBudgets = 0, waveBudgets = 0, switches = 0;
    uint64_t image = 0, wave = 0;
    void ApplyVolumes(const TChannelVolumes& v) override { volumes = v; }
    void ApplyFonts(const std::array<TFontSetting, kSettingFonts>&, const std::string& face) override {
        defaultFace = face;
    }
    void ApplyMessageAlpha(int32_t a) override { alpha = a; }
    void SetImageCacheBudget(uint64_t b) override { ++imageBudgets, image = b; }
    void SetWaveCacheBudget(uint64_t b) override { ++waveBudgets, wave = b; }
    void BeforeDisplaySwitch() override { ++switches; }
};

// A display that refuses to enter full screen but can always leave it.
struct NoFullScreenDisplay : test::FakeDisplay {
    bool SetFullScreen(bool on) override {
        if (on) return false;
        full = false;
        return true;
    }
};

TEST(ApplySettings, CacheBudgetsAndChannelVolumes) {
    struct Case {
        int32_t size;
        uint64_t image, wave, file;
    } cases[] = {{60000000, 60000000, 8388608, 23388608}, {600, 600, 100, 8388758}, {0, 0, 0, 8388608},
                 {-5, 0, 0, 8388608}};
    for (const Case& c : cases) {
        TCacheBudgets b = CacheBudgets(c.size);
        EXPECT_EQ(b.image, c.image) << c.size;
        EXPECT_EQ(b.wave, c.wave) << c.size;
        EXPECT_EQ(b.file, c.file) << c.size;
    }

    TSystemData s;
    s.MulBGMVolume = 128;
    s.VOICEVolume = 100;
    // Muting makes the voice channel 0 whatever its volume.
    s.VOICEMute = 1;
    s.SEVolume = 1000;  // far out of range: the channel still gets 255 at most
    // Extra volume i lands on channel 3 + i, so index 0 is channel 3 and index 12, muted, is
    // channel 15.
    s.ExVolume[0] = 77;
    s.ExVolume[12] = 50;
    s.ExMute[12] = 1;
    TChannelVolumes v = ChannelVolumes(s);
    EXPECT_EQ(v[0], 127);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 255);
    EXPECT_EQ(v[3], 77);
    EXPECT_EQ(v[15], 0);
}

TEST(ApplySettings, DisplayModeChangesOnlyWhenItMustAndBudgetsOnlyWhenTheyChange) {
    test::FakeDisplay display;
    RecordingTarget target;
    TSettingsApplier applier;
    applier.Attach(&display, &target);
    TSystemData s;
    // Out-of-range values get corrected in place: width 5000 becomes 800, FullScreen 3 becomes 1,
    // and alpha 300 reaches the target as 255.
    s.ScreenWidth = 5000;
    s.FullScreen = 3;
    s.CacheSize = 60000000;
    s.MessageAlpha = 300;

    applier.Apply(s);
    EXPECT_TRUE(applier.HasMode());
    EXPECT_TRUE(display.full);
    EXPECT_EQ(s.FullScreen, 1);
    EXPECT_EQ(s.ScreenWidth, 800);
    EXPECT_EQ(target.switches, 1);
    EXPECT_EQ(target.image, 60000000u);
    EXPECT_EQ(target.wave, 8388608u);
    EXPECT_EQ(target.alpha, 255);
    EXPECT_EQ(target.defaultFace, s.DefaultFont);

    // Unchanged settings neither switch the mode nor re-send the budgets.
    applier.Apply(s);  // nothing changed
    EXPECT_EQ(target.switches, 1);
    EXPECT_EQ(target.imageBudgets, 1);

    // A new CacheSize of 6000 re-sends the budgets, giving wave 6000 / 6 = 1000.
    s.ColorMode = 0;  // in full screen a new depth switches the mode
    s.CacheSize = 6000;
    applier.Apply(s);
    EXPECT_EQ(target.switches, 2);
    EXPECT_EQ(target.imageBudgets, 2);
    EXPECT_EQ(target.wave, 1000u);

    // Leaving full screen is itself a switch, the third.
    s.FullScreen = 0;
    applier.Apply(s);
    EXPECT_FALSE(display.full);
    EXPECT_EQ(target.switches, 3);
    // In a window, a new colour mode or the 4:3 flag does not switch the mode.
    s.ColorMode = 1;  // in a window it waits
    s.Force43AspectMode = 1;
    applier.Apply(s);
    EXPECT_EQ(target.switches, 3);

    applier.ToggleFullScreen(s);
    EXPECT_EQ(s.FullScreen, 1);
    EXPECT_TRUE(display.full);

    // With window mode forced, the two toggles leave the game windowed rather than flipping it
    // back to full screen.
    s.ConfigForceWindowMode = true;  // the game forbids full screen
    applier.ToggleFullScreen(s);
    applier.ToggleFullScreen(s);
    EXPECT_EQ(s.FullScreen, 0);
    EXPECT_FALSE(display.full);
}

TEST(ApplySettings, UnavailableFullScreenTellsThePlayerAndFallsBackToAWindow) {
    NoFullScreenDisplay display;
    test::FakeDialogs dialogs;
    TEngineContext engine;
    engine.dialogs = &dialogs;
    // The dialog shows the FullScreenError text taken from the loaded message table.
    engine.messages.Load("FullScreenError=no full screen\r\nOK=OK\r\n");
    TSettingsApplier applier;
    // No settings target is given, so Apply must work without one.
    applier.Attach(&display, nullptr, &engine);
    TSystemData s;
    s.FullScreen = 1;
    applier.Apply(s);
    EXPECT_EQ(s.FullScreen, 0);
    EXPECT_FALSE(display.full);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "no full screen");
}

TEST(ApplySettings, RestoringDefaultsTakesTheFactoryValues) {
    TSystemData factory, live;
    factory.FPSLimit = 60;
    factory.StreamLength = 65536;
    factory.MessageSpeed = 33;
    factory.Font[2].Name = "Serif";
    live.FPSLimit = 20;
    live.MessageSpeed = 5;
    live.GameTitle = "kept";

    // The start-up restore touches only start-up form values such as FPSLimit and StreamLength.
    TSystemData startup = live;
    RestoreStartupDefaults(startup, factory);
    EXPECT_EQ(startup.FPSLimit, 60);
    EXPECT_EQ(startup.StreamLength, 65536);
    EXPECT_EQ(startup.MessageSpeed, 5);  // not a start-up form value

    RestoreConfigDefaults(live, factory);
    EXPECT_EQ(live.FPSLimit, 60);
    EXPECT_EQ(live.MessageSpeed, 33);
    EXPECT_EQ(live.Font[2].Name, "Serif");
    // GameTitle is not a configuration value, so the restore leaves it alone.
    EXPECT_EQ(live.GameTitle, "kept");
}

}  // namespace
}  // namespace vek
