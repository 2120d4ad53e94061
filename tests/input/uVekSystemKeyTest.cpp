// System key bindings: first binding wins, the lock, matching through the
// input object, action names and the saved form with damaged data.
#include <gtest/gtest.h>

#include "InputFakes.h"
#include "input/uVekSystemKey.h"

namespace vek {
namespace {

TEST(SystemKey, ActionNamesFoldAndUnknownOnesGiveNothing) {
    struct Case {
        const char* name;
        TSystemKeyAction action;
    };
    // Names match regardless of case but must match whole: the empty string and "clickx" give
    // None.
    for (const Case c : {Case{"click", TSystemKeyAction::Click}, Case{"CLICK", TSystemKeyAction::Click},
                         Case{"SelectTab100Prev", TSystemKeyAction::SelectTab100Prev},
                         Case{"scenereturn", TSystemKeyAction::SceneReturn}, Case{"custom", TSystemKeyAction::Custom},
                         Case{"", TSystemKeyAction::None}, Case{"clickx", TSystemKeyAction::None}})
        EXPECT_EQ(SystemKeyActionOf(c.name), c.action) << c.name;
}

TEST(SystemKey, FirstBindingOfAKeyStaysAndMatchingFollowsTheOrderAdded) {
    TVekSystemKey keys;
    // The second binding of key value 13 is dropped, leaving menu and skip. Value strings are
    // parsed as numbers, so "5" gives 5 and "x" gives 0.
    keys.AddBinding(13, "menu", "@@m", "5");
    keys.AddBinding(13, "save", "", "");
    keys.AddBinding(kVkShift | kKindDown, "skip", "", "x");
    ASSERT_EQ(keys.Bindings().size(), 2u);
    EXPECT_EQ(keys.Bindings()[0].code, TSystemKeyAction::Menu);
    EXPECT_EQ(keys.Bindings()[0].value, 5);
    EXPECT_EQ(keys.Bindings()[1].value, 0);  // not a number

    test::InputRig rig;
    rig.PastSuppression();
    rig.keys.keys[kVkLShift] = true;
    rig.keys.keys[kVkReturn] = true;
    rig.Poll();
    // Shift+Enter: the binding of plain Enter does not fire, the one of Shift
    // does whatever else is held.
    const TSystemKeyData* hit = keys.MatchBinding(rig.input);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->action, "skip");
    // A locked set matches nothing, and ClearBindings lifts the lock as well as emptying the list.
    keys.SetLocked(true);
    EXPECT_EQ(keys.MatchBinding(rig.input), nullptr);
    keys.ClearBindings();
    EXPECT_FALSE(keys.Locked());
    EXPECT_TRUE(keys.Bindings().empty());
}

TEST(SystemKey, RemoveTakesOnlyThatKeyValue) {
    TVekSystemKey keys;
    keys.AddBinding(13, "click", "", "");
    keys.AddBinding(13 | kKindClick, "keyclick", "", "");
    // RemoveBinding takes an exact key value, so the click-kind binding of 13 stays.
    keys.RemoveBinding(13);
    ASSERT_EQ(keys.Bindings().size(), 1u);
    EXPECT_EQ(keys.Bindings()[0].action, "keyclick");
}

TEST(SystemKey, SavedBindingsReadBackAndDuplicatesCollapse) {
    TVekSystemKey keys;
    keys.AddBinding(1 | kKindClick, "click", "", "");
    keys.AddBinding(27, "custom", "@@esc", "12", "");
    keys.SetLocked(true);
    ByteWriter out;
    keys.SaveBindings(out);
    const std::vector<uint8_t> bytes = out.Take();
    // locked, count, then key value and four counted strings each
    ASSERT_EQ(bytes.size(), 1u + 4 + (4 + 2 + 5 + 2 + 2 + 2) + (4 + 2 + 6 + 2 + 5 + 2 + 2 + 2));
    EXPECT_EQ(bytes[0], 1);
    // The count 2 sits in bytes[1], directly after the lock byte, so the count is stored low byte
    // first.
    EXPECT_EQ(bytes[1], 2);

    TVekSystemKey loaded;
    ByteReader in(bytes);
    std::string error;
    // Loading restores the lock and each field: "12" becomes the value 12 and the action name
    // "custom" gives Custom.
    ASSERT_TRUE(loaded.LoadBindings(in, &error)) << error;
    EXPECT_TRUE(loaded.Locked());
    ASSERT_EQ(loaded.Bindings().size(), 2u);
    EXPECT_EQ(loaded.Bindings()[1].text, "@@esc");
    EXPECT_EQ(loaded.Bindings()[1].value, 12);
    EXPECT_EQ(loaded.Bindings()[1].code, TSystemKeyAction::Custom);

    // Two bindings of one key value in a save: the first stays.
    ByteWriter dup;
    dup.U8(0);
    dup.U32(2);
    for (const char* action : {"menu", "save"}) {
        dup.U32(13);
        dup.CountedString(action);
        for (int i = 0; i < 3; ++i) dup.CountedString("");
    }
    const std::vector<uint8_t> dupBytes = dup.Take();
    ByteReader dupIn(dupBytes);
    // The load replaces the two bindings loaded before. Of the two saved bindings for 13, only the
    // first, menu, is kept.
    ASSERT_TRUE(loaded.LoadBindings(dupIn, &error));
    ASSERT_EQ(loaded.Bindings().size(), 1u);
    EXPECT_EQ(loaded.Bindings()[0].action, "menu");
}

TEST(SystemKey, DamagedSavesFailAndKeepTheBindings) {
    TVekSystemKey keys;
    keys.AddBinding(13, "click", "", "");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each save is either cut short or claims more than it holds. One claims 0xFFFFFFFF bindings;
    // another gives a string length of 0xFFFF with only a few bytes after it.
    const Case cases[] = {
        {"empty", {}},
        {"count cut short", {0, 1, 0}},
        {"count beyond the data", {0, 0xFF, 0xFF, 0xFF, 0xFF, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"string longer than the data", {0, 1, 0, 0, 0, 13, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ByteReader in(c.bytes);
        std::string error;
        // A failed load fills in an error and leaves the earlier click binding untouched.
        EXPECT_FALSE(keys.LoadBindings(in, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        ASSERT_EQ(keys.Bindings().size(), 1u) << c.what;
        EXPECT_EQ(keys.Bindings()[0].action, "click");
    }
}

}  // namespace
}  // namespace vek
