// The input object: suppression after a reset, edges and holds, clicks with
// their tolerance, modifier matching, the wheel, injection, the cursor.
#include <gtest/gtest.h>

#include "InputFakes.h"

namespace vek {
namespace {

using test::InputRig;

// Both are ordinary keys, so kind bits such as kKindDown can be or-ed onto them without touching
// modifier matching.
constexpr uint32_t kEnter = kVkReturn;
constexpr uint32_t kA = kVkA;

// Poll(ms) moves the fake clock by that much before polling. After 100 + 149 = 249 ms, Enter is
// still swallowed. One more millisecond reaches 250, and the held Enter and left button then read
// as fresh presses, with the click count at 1. The pointer position is tracked even inside the
// window.
TEST(InputDevice, FirstQuarterSecondAfterResetIgnoresKeysButTracksPointer) {
    InputRig rig;
    rig.keys.keys[kEnter] = true;
    rig.keys.buttons = kMouseLeft;
    rig.keys.x = 30;
    rig.keys.y = 40;
    rig.Poll(100);
    EXPECT_FALSE(rig.input.Down(kEnter | kKindDown));
    EXPECT_FALSE(rig.input.Down(kMouseLeft | kKindDown));
    EXPECT_EQ(rig.input.ClickCount(), 0);
    EXPECT_EQ(rig.input.MouseX(), 30);
    EXPECT_EQ(rig.input.MouseY(), 40);
    rig.Poll(149);
    EXPECT_FALSE(rig.input.Down(kEnter | kKindDown));
    rig.Poll(1);  // 250 ms since the reset
    EXPECT_TRUE(rig.input.Pressed(kEnter));
    EXPECT_TRUE(rig.input.Pressed(kMouseLeft));
    EXPECT_EQ(rig.input.ClickCount(), 1);

    // Regaining the focus starts the quarter second again.
    rig.display.active = false;
    // Losing and regaining the focus counts as a reset: the held keys are swallowed again, the
    // click count drops to 0 and SuppressionTime reports the full 250 ms.
    rig.Poll();
    rig.display.active = true;
    rig.Poll();
    EXPECT_FALSE(rig.input.Down(kEnter | kKindDown));
    EXPECT_EQ(rig.input.ClickCount(), 0);
    EXPECT_EQ(rig.input.SuppressionTime(), 250);
}

TEST(InputDevice, HeldKeyIsPressedOnceThenRepeatsAfterTheDelay) {
    InputRig rig;
    rig.PastSuppression();
    rig.keys.keys[kA] = true;
    rig.Poll();
    EXPECT_TRUE(rig.input.Test(kA | kKindPressed));
    EXPECT_TRUE(rig.input.Test(kA | kKindPressedOrRepeat));
    EXPECT_FALSE(rig.input.Test(kA | kKindHeld));
    // 475 ms after the press the key is still down but is no longer a press or a repeat. 25 ms
    // more reaches 500 ms, where it becomes held.
    rig.Poll(475);
    EXPECT_FALSE(rig.input.Test(kA | kKindPressed));
    EXPECT_FALSE(rig.input.Test(kA | kKindPressedOrRepeat));
    EXPECT_TRUE(rig.input.Test(kA | kKindDown));
    rig.Poll(25);  // 500 ms after the press
    EXPECT_TRUE(rig.input.Test(kA | kKindHeld));
    // Once the hold delay has passed, each poll reports a repeat.
    for (int i = 0; i < 3; ++i) {
        rig.Poll();
        EXPECT_TRUE(rig.input.Test(kA | kKindPressedOrRepeat)) << i;
    }
    rig.keys.keys[kA] = false;
    rig.Poll();
    // Letting go after a long hold still reads as a click of the key.
    EXPECT_TRUE(rig.input.Test(kA | kKindClick));
    EXPECT_FALSE(rig.input.Test(kA | kKindDown));
}

TEST(InputDevice, HoldsSurviveTheThirtyOneBitClockWrap) {
    // A 31-bit millisecond count wraps after 24.8 days of uptime; the hold
    // started before the wrap must still end 500 ms later.
    InputRig rig;
    // 0x7FFFFE00 is 512 ms short of 2^31. The input is reset at this clock value, and the 500 ms
    // poll pushes Now() past 0x7FFFFFFF. The hold therefore starts before the wrap and ends after
    // it.
    rig.clock.now = 0x7FFFFE00;
    rig.input.ResetInput();
    rig.PastSuppression();
    rig.keys.keys[kA] = true;
    rig.Poll();
    EXPECT_TRUE(rig.input.Pressed(kA));
    rig.Poll(500);
    EXPECT_GT(rig.input.Now(), int64_t{0x7FFFFFFF});
    EXPECT_TRUE(rig.input.Held(kA | kKindHeld));
}

TEST(InputDevice, ButtonClickNeedsThePointerWithinTheTolerance) {
    struct Case {
        int dx, dy;
        bool clicked;
    };
    // Each case presses at (100, 100) and releases at the offset. An offset of 15 on one axis
    // still clicks, 16 or 20 does not, and the release is reported whatever the distance.
    for (const Case c : {Case{0, 0, true}, Case{15, 0, true}, Case{0, -15, true}, Case{20, 0, false},
                         Case{0, 16, false}, Case{-16, 5, false}}) {
        InputRig rig;
        rig.PastSuppression();
        rig.keys.x = 100;
        rig.keys.y = 100;
        rig.keys.buttons = kMouseLeft;
        rig.Poll();
        rig.keys.x += c.dx;
        rig.keys.y += c.dy;
        rig.keys.buttons = 0;
        rig.Poll();
        EXPECT_EQ(rig.input.Test(kMouseLeft | kKindClick), c.clicked) << c.dx << "," << c.dy;
        EXPECT_TRUE(rig.input.Released(kMouseLeft));
    }
}

TEST(InputDevice, ModifiedPressKeepsItsOwnPositionButIsNotCounted) {
    InputRig rig;
    rig.PastSuppression();
    rig.keys.x = rig.keys.y = 10;
    rig.keys.buttons = kMouseLeft;
    rig.Poll();
    rig.keys.buttons = 0;
    rig.Poll();
    // An unmodified press and release counts one click.
    EXPECT_EQ(rig.input.ClickCount(), 1);
    // Shift + press at (200, 200), release there: the click compares with
    // this press, not with the unmodified one at (10, 10).
    rig.keys.keys[kVkLShift] = true;
    rig.keys.x = rig.keys.y = 200;
    rig.keys.buttons = kMouseLeft;
    rig.Poll();
    rig.keys.buttons = 0;
    rig.Poll();
    EXPECT_TRUE(rig.input.Test(kMouseLeft | kKeyShift | kKindClick));
    // The Shift click matches as a click, yet ClickCount stays at 1, so modified clicks are not
    // counted.
    EXPECT_EQ(rig.input.ClickCount(), 1);
}

TEST(InputDevice, ModifierBitsMustMatchExceptForTheModifierKeys) {
    InputRig rig;
    rig.PastSuppression();
    rig.keys.keys[kVkLShift] = true;
    rig.keys.keys[kEnter] = true;
    rig.Poll();
    // Only left Shift is down, yet the generic Shift code matches. For a modifier key an extra
    // Ctrl bit in the query is ignored, and ModifierFlags reports Shift alone.
    EXPECT_FALSE(rig.input.Test(kEnter | kKindPressed));  // Enter alone is not Shift+Enter
    EXPECT_TRUE(rig.input.Test(kEnter | kKeyShift | kKindPressed));
    EXPECT_TRUE(rig.input.Test(kVkShift | kKindPressed));
    EXPECT_TRUE(rig.input.Test(kVkShift | kKeyCtrl | kKindPressed));  // bits ignored for modifier keys
    EXPECT_TRUE(rig.input.Test(kVkLShift | kKindDown));
    EXPECT_EQ(rig.input.ModifierFlags(), uint32_t{kModShift});
}

TEST(InputDevice, ListKeysAddsTheHeldModifiersAndFallsBackToThem) {
    InputRig rig;
    rig.PastSuppression();
    rig.keys.keys[kVkControl] = true;
    rig.keys.keys[kA] = true;
    rig.Poll();
    // Ctrl's own left/right code is not there: the fake holds the generic one.
    EXPECT_EQ(rig.input.ListKeys(kKindPressed), std::vector<std::string>{"4161"});
    EXPECT_EQ(rig.input.ListKeys(kKindDown), std::vector<std::string>{"266305"});
    rig.keys.keys[kA] = false;
    rig.keys.keys[kVkMenu] = true;
    rig.keys.keys[kVkShift] = true;
    rig.Poll();
    // With A let go, only modifiers are pressed, so the list falls back to them. Ctrl is included,
    // although it went down a poll earlier.
    EXPECT_EQ(rig.input.ListKeys(kKindPressed), (std::vector<std::string>{"16", "18", "17"}));
}

TEST(InputDevice, WheelTurnShowsForOnePoll) {
    InputRig rig;
    rig.PastSuppression();
    // Two notches down read as a wheel-down press with a delta of -240, which is 120 per notch.
    // The next poll turns it into a click and clears the delta.
    rig.keys.wheel = -2;
    rig.Poll();
    EXPECT_TRUE(rig.input.Pressed(kCodeWheelDown));
    EXPECT_FALSE(rig.input.Down(kCodeWheelUp | kKindDown));
    EXPECT_EQ(rig.input.LastWheelDelta(), -240);
    rig.Poll();
    EXPECT_TRUE(rig.input.Test(kCodeWheelDown | kKindClick));
    EXPECT_EQ(rig.input.LastWheelDelta(), 0);
    // Turned while input is disabled: dropped.
    rig.input.inputDisabled = true;
    rig.keys.wheel = 1;
    rig.Poll();
    EXPECT_FALSE(rig.input.Pressed(kCodeWheelUp));
}

TEST(InputDevice, AbsurdKeyValuesNeverMatch) {
    InputRig rig;
    rig.PastSuppression();
    rig.keys.keys[kEnter] = true;
    rig.Poll();
    // Each value carries bits or a code the object must reject, some with Enter's code inside.
    // None may match while Enter is down.
    for (uint32_t v : {uint32_t{0x50000} | kEnter, uint32_t{0xF0000} | kEnter, uint32_t{0x0FFF}, uint32_t{272},
                       uint32_t{0xFFFFFFFF}, uint32_t{kKindDown | 300}})
        EXPECT_FALSE(rig.input.Test(v)) << v;
    EXPECT_TRUE(rig.input.Test(kEnter));  // the plain value still does
}

TEST(InputDevice, InjectedKeyReleasesItsModifiersAndStaysInTheEngine) {
    InputRig rig;
    // Ctrl and Shift go down first, A is tapped, then Ctrl and Shift are let go in the order they
    // went down. kKindPressedOrRepeat injects a whole down and up.
    rig.input.InjectKey(kA | kKeyCtrl | kKeyShift | kKindPressedOrRepeat);
    using P = std::pair<int, bool>;
    EXPECT_EQ(
        rig.keys.injected,
        (std::vector<P>{
            {kVkControl, true}, {kVkShift, true}, {kA, true}, {kA, false}, {kVkControl, false}, {kVkShift, false}}));
    rig.keys.injected.clear();
    // Together the press and the click add only one down and one up of Enter.
    rig.input.InjectKey(kEnter | kKindPressed);
    rig.input.InjectKey(kEnter | kKindClick);
    EXPECT_EQ(rig.keys.injected, (std::vector<P>{{kEnter, true}, {kEnter, false}}));
    // A wheel code turns one notch through injectedWheel. The Alt bit is pressed around it, and
    // its release is the last key injected.
    rig.input.InjectKey(kCodeWheelUp | kKeyAlt);
    EXPECT_EQ(rig.keys.injectedWheel, 1);
    EXPECT_EQ(rig.keys.injected.back(), P(kVkMenu, false));
}

TEST(InputDevice, PointerMappingClampAndMoveCursor) {
    InputRig rig;
    rig.PastSuppression();
    rig.input.SetMapping(10, 0, 2.0);
    rig.keys.x = 5;  // 5 / 2 + 10 = 12.5, halves to even
    rig.keys.y = 7;  // 3.5 -> 4
    rig.Poll();
    EXPECT_EQ(rig.input.MouseX(), 12);
    EXPECT_EQ(rig.input.MouseY(), 4);
    // 5000 is first clamped to 639, the last column of the client area. It then maps to 329.5 and
    // rounds to the even 330, while -3 clamps to 0.
    rig.keys.x = 5000;  // clamped to the client area first
    rig.keys.y = -3;
    rig.Poll();
    EXPECT_EQ(rig.input.MouseX(), 330);  // 639 / 2 + 10 = 329.5
    EXPECT_EQ(rig.input.MouseY(), 0);
    // The cursor goes where the poll will read it back.
    rig.input.MoveCursor(12, 4);
    EXPECT_EQ(rig.keys.warped, std::make_pair(4, 8));
    rig.input.SetMapping(0, 0, 1.0);
    // With an identity mapping the clip rectangle bounds both the warp target and the polled
    // position. A raw (0, 479) reads back as (100, 149), so the bottom edge 150 is excluded.
    rig.input.SetClipRect(100, 100, 200, 150);
    rig.input.MoveCursor(0, 500);
    EXPECT_EQ(rig.keys.warped, std::make_pair(101, 149));
    rig.keys.x = 0;
    rig.keys.y = 479;
    rig.Poll();
    EXPECT_EQ(rig.input.MouseX(), 100);
    EXPECT_EQ(rig.input.MouseY(), 149);
}

TEST(InputDevice, CursorHidesOverTheActiveWindowOnly) {
    InputRig rig;
    // Hiding the cursor calls the display at once. Over an inactive window a poll shows it again,
    // and a second poll with nothing changed makes no call.
    rig.input.SetCursorVisible(false);
    EXPECT_EQ(rig.display.cursorCalls, std::vector<bool>{false});
    rig.display.active = false;
    rig.Poll();
    EXPECT_EQ(rig.display.cursorCalls, (std::vector<bool>{false, true}));
    rig.Poll();  // set only when it changes
    EXPECT_EQ(rig.display.cursorCalls.size(), 2u);
    rig.display.active = true;
    rig.input.SetCursorVisible(true);
    // With a 100 ms auto-hide, the cursor is still shown after 60 ms without movement and hidden
    // at 120 ms. A one-pixel move shows it again.
    rig.input.SetAutoHide(100);
    rig.Poll(60);  // reactivated: the pointer jumps from the centre, idle time 0
    rig.Poll(60);
    EXPECT_TRUE(rig.input.CursorShown());
    rig.Poll(60);  // still for 120 ms: hidden
    EXPECT_FALSE(rig.input.CursorShown());
    rig.keys.x += 1;
    rig.Poll(1);
    EXPECT_TRUE(rig.input.CursorShown());
}

TEST(InputDevice, EveryPollReleasesTheDriversLatches) {
    InputRig rig;
    rig.Poll();
    rig.Poll();
    // Each poll clears the driver's latched presses exactly once.
    EXPECT_EQ(rig.keys.latchClears, 2);
}

}  // namespace
}  // namespace vek
