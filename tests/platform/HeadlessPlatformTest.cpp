/*
 * Checks the headless platform against text scripts. Its clock moves only when slept, and its
 * input plays script lines at a given frame or once enough time has been slept. Window state
 * follows both script and engine, the display shows only the presented rectangles, and dialogs and
 * list or text windows take answers from "dialog" lines while printing a log. Each PumpEvents call
 * is one frame and applies the lines due by then. ClearLatched stands for the engine sampling
 * input, which ends presses held since the last sample. An unreadable or faulty script file makes
 * creation fail with the file and line.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace vek {
namespace {

// dialogOut may be null when a test reads no log.
std::unique_ptr<Platform> Make(const std::string& script, std::ostream* dialogOut = nullptr) {
    HeadlessOptions options;
    options.inputText = script;
    options.dialogOut = dialogOut;
    std::string error;
    auto platform = CreateHeadlessPlatform(options, &error);
    EXPECT_TRUE(platform) << error;
    return platform;
}

TEST(HeadlessClock, MovesOnlyWhenSlept) {
    auto p = Make("");
    const int64_t start = p->clock->NowMs();
    // A new headless clock starts at 1000 ms.
    EXPECT_EQ(start, 1000);
    EXPECT_EQ(p->clock->NowMs(), start);
    p->clock->SleepMs(16);
    p->clock->SleepMs(0);
    // A sleep of 0 changes nothing, and a sleep of 4000000000 ms, beyond a 32-bit signed int, is
    // added in full.
    p->clock->SleepMs(4000000000u);
    EXPECT_EQ(p->clock->NowMs(), start + 16 + 4000000000LL);
}

// One pump per frame; the states after each pump, for a script that uses
// every event, with frame and time triggers interleaved.
TEST(HeadlessInput, ScriptPlaysOutFrameByFrame) {
    // Frame N lines apply at the Nth pump. The time line applies at the first pump after 20 ms
    // have been slept, which is frame 3 after two 10 ms sleeps.
    auto p = Make(
        "frame 2 key press space\n"
        "frame 2 key down shift\n"   // generic code
        "frame 3 key down 162\n"     // left Ctrl answers for Ctrl
        "time 20 pointer 5 6\n"      // due at frame 3 (20 ms slept by then)
        "frame 3 click left\n"
        "frame 4 key up shift\n"
        "frame 4 button down right\n"
        "frame 4 wheel 2\n"
        "frame 4 wheel 1\n"
        "frame 5 button up right\n"
        "frame 5 close\n");
    IInput& in = *p->input;
    // Entry k is the state after pump k + 1. A "key press" shows for one frame, "click left" shows
    // only at frame 3, the two wheel lines add to 3, and close arrives once at frame 5. Frame 6
    // finds the script used up.
    struct State {
        bool space, shift, ctrl;
        int x, y;
        uint32_t buttons;
        int wheel;
        bool close;
    } expected[] = {
        {false, false, false, 0, 0, 0, 0, false},
        {true, true, false, 0, 0, 0, 0, false},
        {false, true, true, 5, 6, kMouseLeft, 0, false},
        {false, false, true, 5, 6, kMouseRight, 3, false},
        {false, false, true, 5, 6, 0, 0, true},
        {false, false, true, 5, 6, 0, 0, false},
    };
    for (size_t f = 0; f < std::size(expected); ++f) {
        std::vector<WindowEvent> events;
        in.PumpEvents(events);
        const State& s = expected[f];
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(in.KeyDown(32), s.space);
        EXPECT_EQ(in.KeyDown(16), s.shift);
        EXPECT_EQ(in.KeyDown(17), s.ctrl);
        EXPECT_EQ(in.PointerX(), s.x);
        EXPECT_EQ(in.PointerY(), s.y);
        EXPECT_EQ(in.Buttons(), s.buttons);
        EXPECT_EQ(in.TakeWheel(), s.wheel);
        EXPECT_EQ(events == std::vector<WindowEvent>{WindowEvent::CloseRequested}, s.close);
        EXPECT_EQ(events.empty(), !s.close);
        in.ClearLatched();  // the engine samples every frame here
        p->clock->SleepMs(10);
    }
    // Finished is true once every script line has been applied.
    EXPECT_TRUE(GetHeadlessDrivers(*p).input->Finished());
}

TEST(HeadlessInput, PressesLastUntilTheEngineSamplesAndModifiersGoWithTheirKey) {
    auto p = Make(
        "frame 1 key press shift+a\n"
        "frame 1 click ctrl+left\n"
        "frame 4 key down alt+f4\n"
        "frame 5 key up alt+f4\n");
    IInput& in = *p->input;
    std::vector<WindowEvent> events;
    in.PumpEvents(events);
    // A scripted press with modifiers holds the modifier keys down together with the key.
    EXPECT_TRUE(in.KeyDown(kVkA) && in.KeyDown(kVkShift) && in.KeyDown(kVkControl));
    EXPECT_EQ(in.Buttons(), uint32_t{kMouseLeft});
    // Frame 2 samples nothing (a skipped frame): the tap still reads as down
    // until the engine has sampled it once.
    in.PumpEvents(events);
    EXPECT_TRUE(in.KeyDown(kVkA) && in.KeyDown(kVkShift) && in.KeyDown(kVkControl));
    EXPECT_EQ(in.Buttons(), uint32_t{kMouseLeft});
    in.ClearLatched();
    // Sampling releases the tap and its modifiers together.
    EXPECT_FALSE(in.KeyDown(kVkA) || in.KeyDown(kVkShift) || in.KeyDown(kVkControl));
    EXPECT_EQ(in.Buttons(), 0u);
    // Keys the engine injects apply at the next pump, after the script's.
    in.InjectKey(kVkReturn, true);
    in.InjectKey(kVkReturn, false);
    in.InjectKey(kMouseRight, true);
    in.InjectWheel(-1);
    EXPECT_FALSE(in.KeyDown(kVkReturn));
    in.PumpEvents(events);
    EXPECT_TRUE(in.KeyDown(kVkReturn));  // pressed and let go: latched
    EXPECT_EQ(in.Buttons(), uint32_t{kMouseRight});
    // TakeWheel returns injected turns just like scripted ones.
    EXPECT_EQ(in.TakeWheel(), -1);
    in.ClearLatched();
    EXPECT_FALSE(in.KeyDown(kVkReturn));
    in.PumpEvents(events);  // frame 4
    in.ClearLatched();
    // kVkF1 + 3 is F4: Alt and F4 stay down from frame 4 until the up line at frame 5.
    EXPECT_TRUE(in.KeyDown(kVkF1 + 3) && in.KeyDown(kVkMenu));
    in.PumpEvents(events);
    in.ClearLatched();
    EXPECT_FALSE(in.KeyDown(kVkF1 + 3) || in.KeyDown(kVkMenu));
}

TEST(HeadlessInput, EventsDueTogetherKeepFileOrder) {
    // The time event comes first in the file but is due with a later frame
    // event; both apply in the same pump, in file order.
    auto p = Make(
        "time 0 pointer 1 1\n"
        "frame 1 pointer 2 2\n"
        "time 0 pointer 3 3\n");
    std::vector<WindowEvent> events;
    p->input->PumpEvents(events);
    EXPECT_EQ(p->input->PointerX(), 3);
}

TEST(HeadlessInput, WindowStateFollowsScriptAndEngine) {
    auto p = Make(
        "frame 1 focus lost\n"
        "frame 1 focus lost\n"
        "frame 2 focus gained\n"
        "frame 2 minimize\n"
        "frame 3 restore\n");
    IDisplay& d = *p->display;
    IInput& in = *p->input;
    std::vector<WindowEvent> events;
    in.PumpEvents(events);
    // Two focus-lost lines in one frame give a single event, and both the display and the input
    // report no focus.
    EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::FocusLost});
    EXPECT_FALSE(d.IsActive());
    EXPECT_FALSE(in.HasFocus());
    events.clear();
    in.PumpEvents(events);
    // Events due in the same pump come out in file order.
    EXPECT_EQ(events, (std::vector<WindowEvent>{WindowEvent::FocusGained, WindowEvent::Minimized}));
    EXPECT_TRUE(d.IsMinimized());
    events.clear();
    in.PumpEvents(events);
    EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::Restored});
    // The engine minimizing the window is reported at the next pump.
    d.Minimize();
    EXPECT_TRUE(d.IsMinimized());
    events.clear();
    in.PumpEvents(events);
    EXPECT_EQ(events, std::vector<WindowEvent>{WindowEvent::Minimized});
    // WarpPointer moves the pointer at once, without waiting for a pump.
    in.WarpPointer(7, 8);
    EXPECT_EQ(in.PointerX(), 7);
    EXPECT_EQ(in.PointerY(), 8);
}

TEST(HeadlessDisplay, PresentShowsOnlyThePresentedRectangle) {
    auto p = Make("");
    IDisplay& d = *p->display;
    HeadlessDisplay& hd = *GetHeadlessDrivers(*p).display;
    // Open refuses a zero width and a width of 20000.
    EXPECT_FALSE(d.Open(0, 10, false));
    EXPECT_FALSE(d.Open(20000, 10, false));
    ASSERT_TRUE(d.Open(4, 3, false));
    FrameBuffer back = d.BackBuffer();
    ASSERT_EQ(back.width, 4);
    ASSERT_EQ(back.height, 3);
    // The pitch is in bytes: 4 pixels of 4 bytes each.
    ASSERT_EQ(back.pitch, 16);
    for (int i = 0; i < 12; ++i) back.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    // Present takes left, top, right and bottom, with right and bottom excluded. (1, 1, 3, 2)
    // therefore covers row 1, columns 1 and 2, which are pixels 5 and 6.
    d.Present(1, 1, 3, 2);
    d.Present(-5, -5, -1, 10);  // clipped away, still a present
    EXPECT_EQ(hd.PresentCount(), 2u);
    FrameBuffer shown = hd.LastFrame();
    ASSERT_EQ(shown.width, 4);
    for (int i = 0; i < 12; ++i) {
        const bool inside = i == 5 || i == 6;
        EXPECT_EQ(shown.pixels[i], inside ? back.pixels[i] : 0u) << i;
    }
    d.Present(0, 0, 4, 3);
    // After a full present, the last pixel shows 12, its index plus one.
    EXPECT_EQ(hd.LastFrame().pixels[11], 0xFF00000Cu);
    // Several rectangles are one present and show only themselves, not the
    // box around them.
    for (int i = 0; i < 12; ++i) back.pixels[i] = 0xFF000100u | static_cast<uint32_t>(i + 1);
    // The third rectangle is clipped to row 2, columns 2 and 3. With the first two it covers
    // pixels 0, 10 and 11, not the box around them.
    const PresentRect rects[] = {{0, 0, 1, 1}, {3, 2, 4, 3}, {2, 2, 9, 9}};
    d.PresentRects(rects);
    EXPECT_EQ(hd.PresentCount(), 4u);
    for (int i = 0; i < 12; ++i) {
        const bool inside = i == 0 || i == 10 || i == 11;
        EXPECT_EQ(hd.LastFrame().pixels[i], (inside ? 0xFF000100u : 0xFF000000u) | static_cast<uint32_t>(i + 1)) << i;
    }
    // A present given in parts shows the parts only, and counts once.
    for (int i = 0; i < 12; ++i) back.pixels[i] = 0xFF000200u | static_cast<uint32_t>(i + 1);
    // TakePart collects parts and PresentTaken shows them as one present: row 2, columns 0 and 1
    // are pixels 8 and 9, and row 0, column 1 is pixel 1.
    d.TakePart({0, 2, 2, 3});
    d.TakePart({1, 0, 2, 1});
    d.PresentTaken();
    EXPECT_EQ(hd.PresentCount(), 5u);
    for (int i = 0; i < 12; ++i) {
        const bool part = i == 8 || i == 9 || i == 1;
        const bool before = i == 0 || i == 10 || i == 11;
        // Pixels outside this present keep what the earlier presents showed.
        const uint32_t tag = part ? 0xFF000200u : before ? 0xFF000100u : 0xFF000000u;
        EXPECT_EQ(hd.LastFrame().pixels[i], tag | static_cast<uint32_t>(i + 1)) << i;
    }
}

TEST(HeadlessDisplay, RemembersWindowSettings) {
    auto p = Make("");
    IDisplay& d = *p->display;
    EXPECT_EQ(d.Caption(), "MainWindow");
    // The caption is kept exactly as the UTF-8 bytes given.
    d.SetCaption("\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    EXPECT_EQ(d.Caption(), "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0");
    EXPECT_FALSE(d.FullScreen());
    // Full screen can be chosen before the window is opened, and opening keeps it.
    EXPECT_TRUE(d.SetFullScreen(true));
    EXPECT_TRUE(d.FullScreen());
    EXPECT_EQ(d.DesktopMode().width, 1920);
    EXPECT_EQ(d.DesktopMode().height, 1080);
    EXPECT_TRUE(d.IsActive());
    ASSERT_TRUE(d.Open(8, 8, true));
    EXPECT_TRUE(d.FullScreen());
    d.Close();
    EXPECT_FALSE(d.IsOpen());
    // After Close the back buffer has no pixels.
    EXPECT_EQ(d.BackBuffer().pixels, nullptr);
}

DialogRequest YesNoCancel() {
    DialogRequest r;
    r.caption = "Confirm";
    r.text = "Quit?\r\nReally?";
    r.buttons = {"Yes(Y)", "No(N)", "Cancel(C)"};
    r.accelerators = {U'Y', U'N', U'C'};
    r.testOrder = {1, 0, 2};
    return r;
}

TEST(HeadlessDialogs, AnswersComeFromTheScriptInOrder) {
    std::ostringstream out;
    auto p = Make(
        "dialog 2\n"
        "dialog 0\n"
        "dialog type c\n"
        "dialog type q\n"
        "dialog 3\n",
        &out);
    IDialogs& dialogs = *p->dialogs;
    // A "dialog N" answer counts buttons from 1, so 2 gives index 1. 0 is the close box and gives
    // -1, and a typed c picks Cancel through its accelerator.
    EXPECT_EQ(dialogs.Show(YesNoCancel()), 1);
    EXPECT_EQ(dialogs.Show(YesNoCancel()), -1);
    EXPECT_EQ(dialogs.Show(YesNoCancel()), 2);
    EXPECT_EQ(dialogs.Show(YesNoCancel()), 0);  // no button for q: the first
    DialogRequest notice;
    notice.caption = "Note";
    notice.buttons = {"OK"};
    EXPECT_EQ(dialogs.Show(notice), 0);  // "dialog 3" has no button here
    EXPECT_EQ(dialogs.Show(YesNoCancel()), 0);  // script used up: the first
    const std::string log = out.str();
    // The log shows the caption, the body with its break folded, the buttons numbered from 1, and
    // the answer with its script line.
    EXPECT_NE(log.find("[dialog] Confirm\nQuit?\nReally?\n[buttons] 1:Yes(Y) 2:No(N) 3:Cancel(C)\n"
                       "[answer] 2:No(N) (line 1)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[answer] 0:close (close box, line 2)"), std::string::npos) << log;
    EXPECT_NE(log.find("[answer] 1:OK (no button 3, line 5)"), std::string::npos) << log;
    EXPECT_NE(log.find("[answer] 1:Yes(Y) (default)"), std::string::npos) << log;
}

TEST(HeadlessDialogs, AListFormTakesTheLineTheScriptNames) {
    std::ostringstream out;
    // Line N counts from 1. Answering 0, naming a line marked not choosable, typing a character or
    // running out of script each cancel with -1.
    auto p = Make("dialog 2\ndialog 1\ndialog 0\ndialog 3\ndialog type x\n", &out);
    ListRequest form;
    form.caption = "Load";
    form.lines = {"1: newest", "2: older", "3: ---"};
    form.choosable = {true, true, false};
    form.ok = "OK";
    form.cancel = "Cancel";
    IDialogs& dialogs = *p->dialogs;
    EXPECT_EQ(dialogs.ShowList(form), 1);
    EXPECT_EQ(dialogs.ShowList(form), 0);
    EXPECT_EQ(dialogs.ShowList(form), -1);  // 0 cancels
    EXPECT_EQ(dialogs.ShowList(form), -1);  // an empty slot cannot be loaded
    EXPECT_EQ(dialogs.ShowList(form), -1);  // a typed character cancels
    EXPECT_EQ(dialogs.ShowList(form), -1);  // script used up: cancelled
    const std::string log = out.str();
    // Choosable lines are numbered with a colon, and the others with a dash.
    EXPECT_NE(log.find("[list] Load\n1: 1: newest\n2: 2: older\n3- 3: ---\n[buttons] OK / Cancel\n"
                       "[answer] 2:2: older (line 1)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[answer] 0:cancel (no choosable line 3, line 4)"), std::string::npos) << log;
    EXPECT_NE(log.find("[answer] 0:cancel (default)"), std::string::npos) << log;
}

TEST(HeadlessDialogs, ATextWindowTakesTheTypedTextAndTheButton) {
    std::ostringstream out;
    // "dialog text B T" answers with button B, counted from 1, and the text T; B of 0 is the close
    // box.
    auto p = Make("dialog text 1 abc\ndialog 2\ndialog text 0 typed\ndialog type x\ndialog text 1 no\n", &out);
    TextRequest form;
    form.caption = "Name";
    form.labels = {"Your name?", ""};
    form.text = "preset";
    form.buttons = {"OK", "Cancel"};
    TextRequest readOnly = form;
    readOnly.readOnly = true;
    TextRequest refused = form;
    refused.refused = true;
    struct Expect {
        const TextRequest* request;
        int button;
        const char* text;
    } expected[] = {
        {&form, 0, "abc"},        {&form, 1, "preset"},
        {&form, -1, "typed"},     {&form, 0, "preset"},  // a typed character goes to no button
        {&readOnly, 0, "preset"},                         // a read-only field keeps its text
        {&form, 0, "preset"},                             // script used up: the default button
        {&refused, -1, "preset"},                         // ... but never again after a refusal
    };
    // A close keeps the typed text, while a plain button answer or a read-only field keeps the
    // preset.
    for (const Expect& x : expected) {
        const TextAnswer answer = p->dialogs->ShowText(*x.request);
        EXPECT_EQ(answer.button, x.button) << x.text;
        EXPECT_EQ(answer.text, x.text);
    }
    const std::string log = out.str();
    EXPECT_NE(log.find("[text] Name\nYour name?\n[field] preset\n[buttons] 1:OK 2:Cancel\n[typed] abc\n"
                       "[answer] 1:OK (line 1)\n"),
              std::string::npos)
        << log;
    // A request marked refused gets no default button when the script is used up; the answer is
    // the close box.
    EXPECT_NE(log.find("[answer] 0:close (refused before, nothing queued)"), std::string::npos) << log;
}

TEST(HeadlessPlatform, BadScriptFileFailsWithFileAndLine) {
    const std::string path = ::testing::TempDir() + "vek_input_script_test.txt";
    {
        std::ofstream f(path);
        f << "frame 1 close\nframe 2 key down nosuchkey\n";
    }
    HeadlessOptions options;
    options.inputFile = path;
    std::string error;
    EXPECT_EQ(CreateHeadlessPlatform(options, &error), nullptr);
    // The first line is valid; the error names the file and the line of the unknown key.
    EXPECT_EQ(error, "input script " + path + " line 2: unknown key 'nosuchkey'");
    std::remove(path.c_str());
    // Once the file is gone, creation fails with the file name and no line.
    EXPECT_EQ(CreateHeadlessPlatform(options, &error), nullptr);
    EXPECT_EQ(error, "input script " + path + ": cannot be opened");
}

}  // namespace
}  // namespace vek
