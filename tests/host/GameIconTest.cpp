// The game's icon at start-up, on a copy of a packed test game with a loose
// icon file beside it: a good icon reaches the window, a damaged one is
// passed over without a word.
#include <gtest/gtest.h>

#include "../TestSandbox.h"
#include "../graphics/IcoTestUtil.h"
#include "FakePlatform.h"
#include "base/ErrorLog.h"
#include "services/SystemConfigLib.h"
#include "host/Unit1.h"


namespace vek {
namespace {

class GameIconTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox_.CopyBuiltGame("basic"); }
    void TearDown() override { form_.reset(); }
    // Starts the game with `icon` as System/etc/icon.ico (none when empty).
    void Start(const std::vector<uint8_t>& icon) {
        if (!icon.empty()) sandbox_.WriteFile("System/etc/icon.ico", icon);
        form_ = std::make_unique<TForm1>(platform_);
        ASSERT_TRUE(form_->StartUp()) << form_->FailureMessage();
    }
    test::FakeDisplay& display() { return static_cast<test::FakeDisplay&>(*platform_.display); }
    test::FakeDialogs& dialogs() { return static_cast<test::FakeDialogs&>(*platform_.dialogs); }

    test::TestSandbox sandbox_{"vekicon"};
    Platform platform_ = test::MakeFakePlatform();
    std::unique_ptr<TForm1> form_;
};

TEST_F(GameIconTest, AGoodIconBecomesTheWindowIcon) {
    Start(test::IcoFile({test::IcoDib(2, 1, 24, {}, {{1, 2, 3, 4, 5, 6}}, {{0x40}})}));
    EXPECT_EQ(display().iconWidth, 2);
    EXPECT_EQ(display().iconHeight, 1);
    EXPECT_EQ(display().icon, (std::vector<uint32_t>{0xFF030201, 0x00060504}));
}

TEST_F(GameIconTest, ADamagedIconIsPassedOverSilently) {
    auto icon = test::IcoFile({test::IcoDib(2, 1, 24, {}, {{1, 2, 3, 4, 5, 6}}, {{0x40}})});
    icon.resize(icon.size() - 3);
    // The count runs for the life of the process; only its change matters.
    const uint32_t errorsBefore = ErrorCount();
    Start(icon);
    EXPECT_EQ(display().iconWidth, 0);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(ErrorCount(), errorsBefore);
}

}  // namespace
}  // namespace vek
