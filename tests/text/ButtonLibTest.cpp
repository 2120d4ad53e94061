// Buttons: the motion chosen from the pointer and the flags (with and
// without the optional labels), the refusals of a click, the click pulse
// and its claim, OnClick coming last, and the saved record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "../scene/ImageTestSupport.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

using test::AnimationFile;
using test::PictureKey;

// A 10 x 10 button animation with a hit area and one motion per label; each
// motion lasts a second, so a restart shows as its clock going back to 0.
std::vector<uint8_t> ButtonAnimation(std::initializer_list<const char*> labels) {
    std::vector<std::pair<std::string, std::vector<TABMPKey>>> motions;
    motions.push_back({"Default", {PictureKey(0, 0, 10, 10), PictureKey(1000, 0, 10, 10)}});
    for (const char* label : labels) motions.push_back({label, {PictureKey(0, 0, 10, 10), PictureKey(1000, 0, 10, 10)}});
    return AnimationFile(motions, {0xFFFF0000}, 10, 10, true);
}

class ButtonLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.Put("full.b", ButtonAnimation({"*OnMouse", "*OnMouseDown", "*OffMouse", "*OnClick", "*OnCheck",
                                             "*OnCheckOnMouse", "*OnCheckOnMouseDown", "*OnCheckOffMouse",
                                             "*OnCheckClick", "*OffCheck", "*OnLock", "*OnLockOnMouse",
                                             "*OnLockOnMouseDown", "*OnLockOffMouse", "*OffLock"}));
        // Labels in any letter case; the optional ones missing.
        files.Put("sparse.b", ButtonAnimation({"*ONMOUSE", "*offmouse", "*OnLock", "*OnCheck"}));
        Use("full.b");
    }
    void Use(const char* file) {
        button = std::make_unique<TButtonLib>();
        button->UseDataFiles(&files.Files());
        ASSERT_TRUE(button->Load(file));
        button->Show();
        button->Update(0xFF, 0);  // places the hit area
    }
    // The pointer at (x, y) with `buttons` held, as the scene hands it on.
    std::string Pointer(int x, int y, uint32_t buttons = 0) {
        button->Update(0xFF, 0);
        button->PointerEvent(0xFF, buttons, x, y);
        return Motion();
    }
    std::string Motion() const { return button->CurrentMotionName(); }

    test::MemoryFiles files;
    std::unique_ptr<TButtonLib> button;
};

constexpr int kOn = 5, kOff = 50;
constexpr uint32_t kHeld = kPointerHeld;

TEST_F(ButtonLibTest, MotionsFollowThePointerAndTheFlags) {
    struct Step {
        const char* what;
        std::function<std::string()> act;
        const char* motion;
    };
    auto at = [this](int x, uint32_t held) { return [=, this] { return Pointer(x, x, held); }; };
    auto lock = [this](bool on) {
        return [=, this] {
            button->SetLocked(on);
            return Motion();
        };
    };
    auto check = [this](bool on) {
        return [=, this] {
            button->SetChecked(on);
            return Motion();
        };
    };
    // Moves the stored pointer without a motion choice, as a refused click does.
    auto refusedClickAt = [this](int x) {
        return [=, this] {
            EXPECT_FALSE(button->Click(0xFF, x, x));
            return Motion();
        };
    };
    const Step steps[] = {
        {"hover", at(kOn, 0), "*OnMouse"},
        {"press", at(kOn, kHeld), "*OnMouseDown"},
        {"leave", at(kOff, 0), "*OffMouse"},
        {"away again", at(kOff, 0), "*OffMouse"},
        {"hover", at(kOn, 0), "*OnMouse"},
        {"lock while hovered", lock(true), "*OnLockOnMouse"},
        {"press locked", at(kOn, kHeld), "*OnLockOnMouseDown"},
        {"leave locked", at(kOff, 0), "*OnLockOffMouse"},
        {"check under the lock", check(true), "*OnLockOffMouse"},
        {"hover locked", at(kOn, 0), "*OnLockOnMouse"},
        {"pointer off unseen", refusedClickAt(kOff), "*OnLockOnMouse"},
        {"unlock: the checked family", lock(false), "*OnCheck"},
        {"hover checked", at(kOn, 0), "*OnCheckOnMouse"},
        {"press checked", at(kOn, kHeld), "*OnCheckOnMouseDown"},
        {"leave checked", at(kOff, 0), "*OnCheckOffMouse"},
        {"uncheck", check(false), "*OffCheck"},
        {"away", at(kOff, 0), "*OffCheck"},
        {"lock away from the pointer", lock(true), "*OnLock"},
        {"pointer on unseen", refusedClickAt(kOn), "*OnLock"},
        {"unlock under the pointer", lock(false), "*OnMouse"},
    };
    for (const Step& s : steps) EXPECT_EQ(s.act(), s.motion) << s.what;

    // Unlocking away from the pointer leaves through "*OffLock".
    button->SetLocked(true);
    Pointer(kOn, kOn);
    EXPECT_FALSE(button->Click(0xFF, kOff, kOff));
    button->SetLocked(false);
    EXPECT_EQ(Motion(), "*OffLock");
}

TEST_F(ButtonLibTest, MissingLabelsFallBack) {
    Use("sparse.b");
    EXPECT_EQ(Pointer(kOn, kOn, kHeld), "*ONMOUSE");  // no "*OnMouseDown"
    button->SetLocked(true);
    EXPECT_EQ(Motion(), "*OnLock");  // no "*OnLockOnMouse"
    EXPECT_EQ(Pointer(kOn, kOn, kHeld), "*OnLock");
    EXPECT_FALSE(button->Click(0xFF, kOff, kOff));
    button->SetLocked(false);  // no "*OffLock"
    EXPECT_EQ(Motion(), "*offmouse");
    button->SetChecked(true);
    EXPECT_EQ(Pointer(kOn, kOn), "*OnCheck");
    // A click without "*OnCheckClick" keeps the motion but is accepted.
    EXPECT_TRUE(button->Click(0xFF, kOn, kOn));
    EXPECT_EQ(Motion(), "*OnCheck");
}

TEST_F(ButtonLibTest, FlagsRestartTheirMotionOnlyWhenTheyChange) {
    button->SetChecked(true);
    ASSERT_EQ(Motion(), "*OnCheck");
    button->Update(0xFF, 300);
    const float clock = button->Animation().LayerTime[0];
    ASSERT_GT(clock, 0.0f);
    button->SetChecked(true);
    EXPECT_EQ(button->Animation().LayerTime[0], clock);
    // Nor does locking twice.
    button->SetLocked(true);
    button->Update(0xFF, 300);
    button->SetLocked(true);
    EXPECT_GT(button->Animation().LayerTime[0], 0.0f);
}

TEST_F(ButtonLibTest, RefusedClicksHaveNoEffect) {
    int calls = 0;
    struct Case {
        const char* what;
        std::function<void(TButtonLib&)> prepare;
        uint32_t mask;
        int x;
    };
    const Case cases[] = {
        {"disabled", [](TButtonLib& b) { b.Hide(); }, 0xFF, kOn},
        {"masked out", [](TButtonLib& b) { b.SetInputGroups(0x10); }, 0x0F, kOn},
        {"locked", [](TButtonLib& b) { b.SetLocked(true); }, 0xFF, kOn},
        {"missed", [](TButtonLib&) {}, 0xFF, kOff},
    };
    for (const Case& c : cases) {
        Use("full.b");
        button->SetOnClick([&](TButtonLib&) { ++calls; });
        c.prepare(*button);
        const std::string before = Motion();
        EXPECT_FALSE(button->Click(c.mask, c.x, c.x)) << c.what;
        EXPECT_EQ(button->ClickPulse(), 0) << c.what;
        EXPECT_EQ(Motion(), before) << c.what;
        EXPECT_EQ(button->PointerX, c.x) << c.what;  // the position is kept all the same
    }
    EXPECT_EQ(calls, 0);

    Use("full.b");
    button->SetOnClick([&](TButtonLib&) { ++calls; });
    EXPECT_TRUE(button->Click(0x01, kOn, kOn));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Motion(), "*OnClick");
    button->SetChecked(true);
    EXPECT_TRUE(button->Click(0x01, kOn, kOn));
    EXPECT_EQ(Motion(), "*OnCheckClick");
    // The next choice leaves the click: hovered, back to "*OnMouse".
    button->SetChecked(false);
    EXPECT_TRUE(button->Click(0x01, kOn, kOn));
    EXPECT_EQ(Pointer(kOn, kOn), "*OnMouse");
}

TEST_F(ButtonLibTest, OnClickComesLastAndMayFreeTheButton) {
    int pulseSeen = -1;
    std::string motionSeen;
    button->SetOnClick([&](TButtonLib& sender) {
        pulseSeen = sender.ClickPulse();
        motionSeen = sender.CurrentMotionName();
        button.reset();  // the handler frees the button it was called for
    });
    EXPECT_TRUE(button->Click(0xFF, kOn, kOn));
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(pulseSeen, kClickPulseFrames);
    EXPECT_EQ(motionSeen, "*OnClick");
}

TEST_F(ButtonLibTest, ThePulseIsReportedOnceAndLostAfterFourFrames) {
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    EXPECT_EQ(button->ClickPulse(), 4);
    button->Update(0xFF, 25);
    EXPECT_TRUE(button->PollClick());
    EXPECT_EQ(button->ClickPulse(), 1);
    button->Update(0xFF, 25);
    EXPECT_FALSE(button->PollClick());

    // Not polled: three updates leave the last frame, the fourth ends it.
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    for (int i = 0; i < 3; ++i) button->Update(0xFF, 25);
    EXPECT_EQ(button->ClickPulse(), 1);
    button->Update(0xFF, 25);
    EXPECT_FALSE(button->PollClick());

    // A claim takes each click once, polled or not.
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    EXPECT_TRUE(button->ClaimClick());
    EXPECT_FALSE(button->ClaimClick());
    EXPECT_TRUE(button->PollClick());
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    EXPECT_TRUE(button->ClaimClick());
    for (int i = 0; i < 4; ++i) button->Update(0xFF, 25);
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    button->Reset();
    EXPECT_FALSE(button->ClaimClick());
    EXPECT_FALSE(button->Checked() || button->Locked());
}

TEST_F(ButtonLibTest, TheRecordFollowsTheWindowState) {
    button->SetChecked(true);
    button->SetLocked(true);
    button->SetLocked(false);
    ASSERT_TRUE(button->Click(0xFF, kOn, kOn));
    button->Update(0xFF, 25);
    ByteWriter w;
    button->SaveState(w);
    std::vector<uint8_t> bytes = w.Take();
    ASSERT_GE(bytes.size(), kButtonRecordSize);
    const size_t at = bytes.size() - kButtonRecordSize;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + 6),
              (std::vector<uint8_t>{1, 0, 3, 0, 0, 0}));
    EXPECT_EQ(std::count(bytes.begin() + at + 6, bytes.end(), 0), 126);

    // What a button writes after its window state is exactly the record.
    ByteWriter window;
    static_cast<TMessageLib&>(*button).SaveState(window);
    EXPECT_EQ(window.Size(), at);

    const struct {
        int32_t savedPulse, pulse;
    } pulses[] = {{3, 3}, {1000, 4}, {-7, 0}};
    for (const auto& p : pulses) {
        bytes[at + 1] = 1;
        for (int i = 0; i < 4; ++i) bytes[at + 2 + i] = static_cast<uint8_t>(static_cast<uint32_t>(p.savedPulse) >> (8 * i));
        TButtonLib loaded;
        loaded.UseDataFiles(&files.Files());
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_TRUE(loaded.LoadState(in));
        EXPECT_TRUE(loaded.Checked());
        EXPECT_TRUE(loaded.Locked());
        EXPECT_EQ(loaded.ClickPulse(), p.pulse) << p.savedPulse;
        EXPECT_EQ(loaded.CurrentMotionName(), Motion());
    }
    // A record cut short fails, with the button reset.
    TButtonLib cut;
    cut.SetChecked(true);
    ByteReader in(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(cut.LoadState(in));
    EXPECT_FALSE(cut.Checked());
}

}  // namespace
}  // namespace vek
