#include <gtest/gtest.h>

#include "../TestSandbox.h"
#include "FakePlatform.h"
#include "base/ErrorLog.h"
#include "base/RandomTable.h"
#include "base/ShiftJis.h"
#include "services/SystemConfigLib.h"
#include "host/VekSystemLib.h"
#include "graphics/FontTableInterface.h"
#include "host/ApplySettings.h"
#include "text/ARGB8888Font.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

class VekSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSystemData& s = system.Engine().settings;
        s.ScreenWidth = 64;
        s.ScreenHeight = 48;
        s.ScriptFrameSkip = 0;
        platform.display->Open(64, 48, false);
        ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
        system.SetState(ssGame, 0);
        test::TestSandbox::ClearErrorState();
    }
    test::FakeDisplay& display() { return static_cast<test::FakeDisplay&>(*platform.display); }

    test::TestSandbox sandbox{"vek-system"};
    Platform platform = test::MakeFakePlatform();
    TVekSystem system;
};

using R = TSystemRequest;

// A game's RandomTable.dat makes its random numbers repeat from run to run:
// the engine reads it at set-up and starts from the first entry.
TEST(VekSystemSetup, TheGamesRandomTableIsReadAtSetup) {
    test::TestSandbox sandbox{"vek-random"};
    std::string table(4096, '\0');
    for (int i = 0; i < 1024; ++i) table[static_cast<size_t>(i) * 4] = static_cast<char>(i % 7 + 1);
    sandbox.PackFile("system\\etc\\RandomTable.dat", table);
    Platform platform = test::MakeFakePlatform();
    platform.display->Open(64, 48, false);
    TVekSystem system;
    sandbox.Attach(system.Engine().files);
    system.Engine().settings.ScreenWidth = 64;
    system.Engine().settings.ScreenHeight = 48;
    TRandomTable& random = system.Engine().random;
    random.RandomInt(5);  // a stale read position must not survive set-up
    ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
    // The first draw reads entry 1 (the position advances, then reads).
    EXPECT_EQ(random.Value(1), 2u);
    EXPECT_EQ(random.RandomInt(1000), 2);
    EXPECT_EQ(random.RandomInt(1000), 3);
}

TEST_F(VekSystemTest, FontsAreInstalledAndFollowTheSettings) {
    ASSERT_NE(system.Fonts(), nullptr);
    EXPECT_EQ(system.Engine().fonts, system.Fonts());
    // No fontdata.dat: every font takes the fallback face, with its AA.
    system.Engine().settings.DefaultFont = "IPAGothic";
    system.Engine().settings.Font[2].AA = 2;
    system.Engine().SettingsChanged();
    ASSERT_NE(system.Fonts()->Font(2).SystemFont(), nullptr);
    EXPECT_EQ(system.Fonts()->Font(2).Name(), "IPAGothic");
    EXPECT_EQ(system.Fonts()->Font(2).SystemFont()->Factor(), 4);
}

TEST_F(VekSystemTest, RequestsWithoutTextEnterTheirStates) {
    struct Case {
        TSystemRequest code;
        uint8_t state;
        int32_t parameter;
    } cases[] = {{R::Quit, ssExit, 0},        {R::Exit, ssConfirmExit, 0},     {R::Menu, ssMenu, 0},
                 {R::Backlog, ssBacklog, 0},  {R::Reset, ssConfirmReset, 0},   {R::Save, ssSave, 0},
                 {R::Load, ssLoad, 0},        {R::Config, ssConfig, -1},       {R::ConfigVolume, ssConfig, 1},
                 {R::ConfigVoice, ssConfig, 2}, {R::AutoMode, ssGame, 0}};
    for (const auto& c : cases) {
        system.SetState(ssGame, 0);
        system.GameThread().PostRequest(c.code, "");
        EXPECT_EQ(system.FrameStep(), c.state) << "request " << int(c.code);
        EXPECT_EQ(system.StateParameter(), c.parameter) << "request " << int(c.code);
        EXPECT_EQ(system.GameThread().RequestCode(), R::None);
    }
}

TEST_F(VekSystemTest, StartResetAndTheScreenRequestApplyTheDisplayMode) {
    system.Engine().settings.FullScreen = 1;
    system.Start();
    EXPECT_TRUE(display().full);
    system.Engine().settings.FullScreen = 0;
    system.Reset();
    EXPECT_FALSE(display().full);

    // No game scripts here: the failed jumps of Start and Reset are not the
    // point, the "screen" request is.
    test::TestSandbox::ClearErrorState();
    system.SetRunFlag(rfRunning);
    system.GameThread().PostRequest(R::ScreenMode, "");
    system.FrameStep();
    EXPECT_TRUE(display().full);
    EXPECT_EQ(system.Engine().settings.FullScreen, 1);
}

TEST_F(VekSystemTest, ARequestThatNamesALabelRunsTheSystemThreadInstead) {
    system.GameThread().PostRequest(R::Exit, "@@myexit");
    EXPECT_EQ(system.FrameStep(), ssSystem);
    EXPECT_EQ(&system.CurrentThread(), &system.SystemThread());
    // There is no SysStartUp.s here, so the jump was reported; carry on.
    EXPECT_TRUE(ErrorFlag());
    SetErrorFlag(false);
    system.SetRunFlag(rfRunning);
    // Ending the system thread returns to the game.
    system.SystemThread().PostRequest(R::EndSystem, "");
    EXPECT_EQ(system.FrameStep(), ssGame);
}

TEST_F(VekSystemTest, FullScreenAndMinimizeRequests) {
    system.GameThread().PostRequest(R::ScreenMode, "");
    system.FrameStep();
    EXPECT_TRUE(display().full);
    system.GameThread().PostRequest(R::Minimize, "");
    system.FrameStep();
    EXPECT_FALSE(display().full);
    EXPECT_TRUE(display().minimized);
}

TEST_F(VekSystemTest, FrameSkipStepsWithoutInputOnSkippedFrames) {
    struct Case {
        int32_t skip;
        uint32_t frames;
        uint32_t withoutInput;
    } cases[] = {{0, 9, 0}, {2, 9, 6}, {20, 10, 9}};
    for (const auto& c : cases) {
        TVekSystem s;
        s.Engine().settings = system.Engine().settings;
        s.Engine().settings.ScriptFrameSkip = c.skip;
        ASSERT_TRUE(s.Setup({&platform, nullptr, nullptr}));
        s.SetState(ssGame, 0);
        for (uint32_t i = 0; i < c.frames; ++i) s.FrameStep();
        EXPECT_EQ(s.StepsWithoutInput(), c.withoutInput) << "skip " << c.skip;
    }
}

TEST_F(VekSystemTest, InactiveEngineAndHaltedInactiveWindowSkipFrames) {
    system.SetActive(false);
    EXPECT_EQ(system.FrameStep(), 0);
    system.SetActive(true);
    EXPECT_EQ(system.FrameStep(), ssGame);
    // A script error halts play; while the window is inactive the frame is skipped.
    ReportError("boom");
    display().active = false;
    EXPECT_EQ(system.FrameStep(), 0);
    EXPECT_EQ(system.RunFlag(), rfScriptError);
    display().active = true;
    EXPECT_EQ(system.FrameStep(), ssGame);
    EXPECT_FALSE(ErrorFlag());  // the error screen clears the flag
    EXPECT_EQ(system.RunFlag(), rfScriptError);  // only a reset leaves it
}

// The frame timing record counts the frames run while it is attached, and
// only those: the benchmark detaches it before it reads the figures.
TEST_F(VekSystemTest, FrameTimesCountOnlyWhileAttached) {
    TFrameTimes times;
    system.SetFrameTimes(&times);
    for (int i = 0; i < 3; ++i) system.FrameStep();
    system.SetFrameTimes(nullptr);
    const TFrameTimes after = times;
    system.FrameStep();
    EXPECT_EQ(times.steps, 3u);
    EXPECT_GT(times.stepNs + times.composeNs + times.presentNs, 0);
    EXPECT_EQ(times.stepNs, after.stepNs);
    EXPECT_EQ(times.mixNs, after.mixNs);
}

TEST_F(VekSystemTest, CaptionUpdatesAfterASecondOfFrames) {
    system.Engine().settings.FPSLimit = 40;
    system.Engine().settings.FormCaption = "%%%FPS/%%%limit";
    for (int i = 0; i < 40; ++i) system.FrameStep();
    EXPECT_EQ(display().caption, "");
    system.FrameStep();  // 41 frames of 25 ms pass one second
    EXPECT_EQ(display().caption, "40/40");
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

// The stop and error screens: where each line goes and how many error lines
// are shown.
TEST(HaltScreen, LinesOfTheStopAndErrorScreens) {
    const std::vector<THaltLine> stopped = HaltScreenLines(false, "main.s(3)", {"ignored"});
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(SjisToUtf8(stopped[0].text), "■停止中");
    EXPECT_EQ(stopped[0].x, 20);
    EXPECT_EQ(stopped[0].y, 100);
    EXPECT_EQ(SjisToUtf8(stopped[1].text), "[位置]main.s(3)");
    EXPECT_EQ(stopped[1].y, 150);

    std::vector<std::string> errors;
    for (int i = 0; i < 30; ++i) errors.push_back("error " + std::to_string(i));
    const std::vector<THaltLine> failed = HaltScreenLines(true, "main.s(3)", errors);
    ASSERT_EQ(failed.size(), 1u + 21u);  // the first 21 lines only
    EXPECT_EQ(SjisToUtf8(failed[0].text), "■スクリプトエラー");
    for (size_t i = 1; i < failed.size(); ++i) {
        EXPECT_EQ(failed[i].text, errors[i - 1]);
        EXPECT_EQ(failed[i].x, 20);
        EXPECT_EQ(failed[i].y, 150 + 12 * static_cast<int32_t>(i - 1));
    }
}

// The halted engine draws the screen's text over the presented picture: the
// light yellow ink appears in the title's and the second line's rows, from
// x = 20, and nowhere while the game runs.
TEST(HaltScreen, TextIsDrawnOverThePresentedPicture) {
    test::TestSandbox sandbox{"vek-halt"};
    Platform platform = test::MakeFakePlatform();
    platform.display->Open(320, 240, false);
    auto& display = static_cast<test::FakeDisplay&>(*platform.display);
    TVekSystem system;
    system.Engine().settings.ScreenWidth = 320;
    system.Engine().settings.ScreenHeight = 240;
    ASSERT_TRUE(system.Setup({&platform, nullptr, nullptr}));
    system.SetState(ssGame, 0);
    test::TestSandbox::ClearErrorState();
    // The light yellow of a fully covered glyph pixel (the glyph coverage
    // tops out at 254 of 255, so within a few steps of 255, 255, 136).
    auto yellow = [](uint32_t p) {
        const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return r == g && r >= 0xF8 && b >= 0x84 && b <= 0x88;
    };
    // The leftmost yellow pixel in rows y..y+15, or -1.
    auto inkFrom = [&](int32_t y) {
        int32_t left = -1;
        for (int32_t row = y; row < y + kHaltFontSize; ++row)
            for (int32_t x = 0; x < 320; ++x)
                if (yellow(display.pixels[static_cast<size_t>(row) * 320 + x]) && (left < 0 || x < left)) left = x;
        return left;
    };
    system.FrameStep();
    EXPECT_EQ(inkFrom(100), -1);

    system.SetRunFlag(rfStopped);
    system.FrameStep();
    EXPECT_GE(inkFrom(100), 20);
    EXPECT_LT(inkFrom(100), 36);  // "■" fills most of its cell
    EXPECT_GE(inkFrom(150), 20);  // "[位置]..."
    EXPECT_EQ(inkFrom(200), -1);

    ReportError("first");
    ReportError("second");
    system.SetRunFlag(rfRunning);
    system.FrameStep();
    EXPECT_EQ(system.RunFlag(), rfScriptError);
    EXPECT_GE(inkFrom(100), 20);
    EXPECT_GE(inkFrom(150), 20);  // the error lines
    EXPECT_GE(inkFrom(162 + 4), 20);
    EXPECT_EQ(inkFrom(200), -1);
}

}  // namespace
}  // namespace vek
