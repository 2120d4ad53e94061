/*
 * Tests the engine's notice and question dialogs against a fake IDialogs that records each request
 * and answers with a chosen button index. The fixture plugs the fake into a TEngineContext that
 * has a fixed title. This lets the tests check captions, text expansion, button labels,
 * accelerators, and the mapping from pressed button to returned answer without any window.
 */
#include <gtest/gtest.h>

#include <cwctype>

#include "base/ShiftJis.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "platform/Platform.h"

namespace vek {
namespace {

// Records what was asked and answers with a fixed button, or by matching a
// typed character against the accelerators in the form's test order.
struct FakeDialogs : IDialogs {
    std::vector<DialogRequest> shown;
    int answer = 0;
    char32_t typed = 0;
    // When a character is typed, the first button in testOrder whose accelerator matches it
    // without case is returned. With no match, or nothing typed, the fixed answer is returned.
    int Show(const DialogRequest& r) override {
        shown.push_back(r);
        if (typed) {
            for (int i : r.testOrder)
                if (std::towlower(static_cast<wint_t>(r.accelerators[i])) == std::towlower(static_cast<wint_t>(typed)))
                    return i;
        }
        return answer;
    }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.dialogs = &fake;
        // An empty caption falls back to this title, and %%%APP in a caption expands to it.
        engine.title = "Game";
    }
    FakeDialogs fake;
    TEngineContext engine;
};

TEST_F(DialogsTest, EmptyTextShowsNothingAndQuestionsAnswerYes) {
    ShowNotice(engine, "", "");
    // Empty text skips the dialog altogether, and both questions then report yes, which is 1.
    EXPECT_EQ(AskYesNo(engine, "", ""), 1);
    EXPECT_EQ(AskYesNoCancel(engine, "", ""), 1);
    EXPECT_TRUE(fake.shown.empty());
}

TEST_F(DialogsTest, CaptionTextAndDefaultButtons) {
    ShowNotice(engine, "", "a%%%nb");
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0].caption, "Game");
    // %%%n in the text becomes a CRLF line break.
    EXPECT_EQ(fake.shown[0].text, "a\r\nb");
    EXPECT_EQ(fake.shown[0].buttons, std::vector<std::string>{"OK"});
    AskYesNoCancel(engine, "[%%%APP]", "q");
    EXPECT_EQ(fake.shown[1].caption, "[Game]");
    EXPECT_EQ(fake.shown[1].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

TEST_F(DialogsTest, AnswersMapToOneZeroMinusOneAndCloseBoxIsNo) {
    struct Case {
        int button;
        int yesNo;
        int yesNoCancel;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 0, -1}, {-1, 0, 0}};
    for (const auto& c : cases) {
        fake.answer = c.button;
        if (c.button != 2) {
            EXPECT_EQ(AskYesNo(engine, "", "q"), c.yesNo) << c.button;
        }
        EXPECT_EQ(AskYesNoCancel(engine, "", "q"), c.yesNoCancel) << c.button;
    }
}

TEST_F(DialogsTest, AcceleratorFollowsTheFirstParenthesisAndNoIsTestedFirst) {
    // The accelerator is the whole character right after the first "(", so a two-byte Shift JIS
    // character comes back as one code point. A text with no "(", or with nothing after it, gives
    // 0.
    EXPECT_EQ(ButtonAccelerator("Yes(Y)"), U'Y');
    EXPECT_EQ(ButtonAccelerator("(a)(b)"), U'a');
    EXPECT_EQ(ButtonAccelerator("none"), 0u);
    EXPECT_EQ(ButtonAccelerator("x("), 0u);
    EXPECT_EQ(ButtonAccelerator(Sjis("はい(は)")), U'は');
    fake.typed = U'y';
    EXPECT_EQ(AskYesNo(engine, "", "q", "Yes(Y)", "No(N)"), 1);
    // Both buttons share the accelerator: "No" is tested before "Yes".
    EXPECT_EQ(AskYesNo(engine, "", "q", "A(Y)", "B(y)"), 0);
    // testOrder lists No before Yes, which is why the shared accelerator picks No.
    EXPECT_EQ(fake.shown.back().testOrder, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace vek
