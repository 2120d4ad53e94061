// The layout values the engine's screens share, and the frozen picture of
// the game under them.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Lib.h"
#include "screens/ScreenLayout.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

using R = TLayoutListRule;

// Brackets each field so that empty fields and kept spaces show up in the compared string.
std::string Joined(const std::vector<std::string>& fields) {
    std::string out;
    for (const std::string& f : fields) out += "[" + f + "]";
    return out;
}

// SkipEmpty drops empty fields but keeps spaces. StripBlanks keeps empty fields, removes spaces
// and tabs even inside a field ("a b" → "ab"), and stops at "//". Both pad the result to eight
// fields and never cut it short.
TEST(ScreenLayout, ListsSplitAtCommasByEachScreensRuleAndPadToEight) {
    struct Case {
        const char* value;
        R rule;
        const char* fields;
    } cases[] = {
        {"", R::SkipEmpty, "[][][][][][][][]"},
        {"", R::StripBlanks, "[][][][][][][][]"},
        // The backlog's rule loses empty fields, a leading one too.
        {",1,,2", R::SkipEmpty, "[1][2][][][][][][]"},
        {" 1 , 2", R::SkipEmpty, "[ 1 ][ 2][][][][][][]"},
        // The menu's rule keeps them, drops blanks and ends at "//".
        {",1,,2", R::StripBlanks, "[][1][][2][][][][]"},
        {" 1 ,\t2 // 3,4", R::StripBlanks, "[1][2][][][][][][]"},
        {"a b,c//", R::StripBlanks, "[ab][c][][][][][][]"},
        // More than eight fields are all kept.
        {"1,2,3,4,5,6,7,8,9", R::StripBlanks, "[1][2][3][4][5][6][7][8][9]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(SplitLayoutList(c.value, c.rule)), c.fields) << c.value;
}

// Each of the eight numbers falls back to its default when its field is missing, empty or
// unreadable. "$10" is hex 16, and 4294967297 = 2^32 + 1 keeps its low 32 bits, giving 1. A ninth
// field is dropped because TLayoutNumbers holds eight.
TEST(ScreenLayout, NumbersTakeTheLow32BitsAndTheDefaultWhereAFieldIsMissingOrUnreadable) {
    const TLayoutNumbers defaults{7, 7, 7, 7, 7, 7, 7, 7};
    struct Case {
        const char* value;
        R rule;
        TLayoutNumbers expected;
    } cases[] = {
        {"10, 20 ,-30", R::StripBlanks, {10, 20, -30, 7, 7, 7, 7, 7}},
        {"10, 20 ,-30", R::SkipEmpty, {10, 20, -30, 7, 7, 7, 7, 7}},
        {"$10,x,,4294967297", R::StripBlanks, {16, 7, 7, 1, 7, 7, 7, 7}},
        {",5", R::SkipEmpty, {5, 7, 7, 7, 7, 7, 7, 7}},
        {"1,2 // 3", R::StripBlanks, {1, 2, 7, 7, 7, 7, 7, 7}},
        {"1,2,3,4,5,6,7,8,9", R::StripBlanks, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutNumbers(c.value, c.rule, defaults), c.expected) << c.value;

    const TSettingsText layout("btn[0].Position=3,4,5\r\n");
    // The key matches regardless of case. Without a defaults argument, missing numbers are 0.
    EXPECT_EQ(LayoutNumbers(layout, "BTN[0].position", R::StripBlanks), (TLayoutNumbers{3, 4, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LayoutNumbers(layout, "btn[1].Position", R::StripBlanks, defaults), defaults);
}

// -1 gives all ones, and "$1FF00FF00" loses bit 32 and becomes 0xFF00FF00. Blanks around a number
// are ignored, and empty or unreadable text gives the fallback.
TEST(ScreenLayout, ColoursKeepTheLow32BitsOfA64BitValue) {
    struct Case {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"-1", 0xFFFFFFFFu},         {"$80FF0000", 0x80FF0000u}, {"$1FF00FF00", 0xFF00FF00u},
        {"4294967296", 0u},          {"4294967297", 1u},         {" 255 ", 255u},
        {"red", 0x12345678u},        {"", 0x12345678u},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutColor(c.text, 0x12345678u), c.expected) << c.text;
    const TSettingsText layout("BlendColor=$7F000000\r\n");
    EXPECT_EQ(LayoutColor(layout, "blendcolor", 0), 0x7F000000u);
    EXPECT_EQ(LayoutColor(layout, "BGColor", 0x88FFFFFFu), 0x88FFFFFFu);
}

// Results are clamped to the range 0 through cap. Negative, unreadable and missing values give 0,
// and 99999999999 gives the cap. A negative cap gives 0 for every value.
TEST(ScreenLayout, CountsAreCappedAndNeverNegative) {
    const TSettingsText layout("A=-3\r\nB=300\r\nC=12\r\nD=lots\r\nE=99999999999\r\n");
    struct Case {
        const char* name;
        int32_t cap;
        int32_t expected;
    } cases[] = {{"A", 256, 0},  {"B", 256, 256}, {"C", 256, 12}, {"D", 256, 0},
                 {"E", 256, 256}, {"missing", 256, 0}, {"C", 10, 10}, {"C", -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(LayoutCount(layout, c.name, c.cap), c.expected) << c.name;
}

// The composed pixels all have alpha 0. Freeze with colour 0 only forces alpha to 0xFF and keeps
// the RGB unchanged, including in the third column.
TEST(ScreenLayout, AFrozenPictureIsOpaqueWithTheColourBlendedOver) {
    // An odd width: the last column must be made opaque too.
    TARGB8888 composed;
    ASSERT_TRUE(composed.SetSize(3, 2));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) composed.ScanLine(y)[x] = 0x00102030u + static_cast<uint32_t>(x);

    TFrozenPicture frozen;
    frozen.Freeze(composed, 0);
    ASSERT_FALSE(frozen.Empty());
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(frozen.Picture()->ScanLine(1)[x], 0xFF102030u + x) << x;

    // An opaque colour covers the whole picture; a half one lies between.
    frozen.Freeze(composed, 0xFF00FF00u);
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(frozen.Picture()->ScanLine(1)[x], 0xFF00FF00u) << x;
    // Blending 0x80FFFFFF over red 0x10 leaves the red channel strictly between 0x10 and 0xFF,
    // while alpha stays 0xFF.
    frozen.Freeze(composed, 0x80FFFFFFu);
    const uint32_t half = frozen.Picture()->ScanLine(0)[2];
    EXPECT_EQ(half >> 24, 0xFFu);
    EXPECT_GT((half >> 16) & 0xFF, 0x10u);
    EXPECT_LT((half >> 16) & 0xFF, 0xFFu);

    // Drawn as one plain copy at the screen's depth.
    TARGB8888CellDraw draw;
    draw.SetSize(3, 2);
    // Freeze makes a picture that is drawn as a single command of mode 1 pointing at the frozen
    // picture itself.
    frozen.Draw(draw);
    ASSERT_EQ(draw.CommandCount(), 1);
    EXPECT_EQ(draw.Command(0).Mode, 1u);
    EXPECT_EQ(draw.Command(0).Image, frozen.Picture());

    frozen.Free();
    EXPECT_TRUE(frozen.Empty());
    // After Free, Draw adds no command, so the count stays 1.
    frozen.Draw(draw);
    EXPECT_EQ(draw.CommandCount(), 1);
}

TEST(ScreenLayout, TheFrozenGameLeavesTheScreenFixedObjectsOut) {
    ScriptThread s;
    // bg is a 64×48 red picture placed with 10, and ui is an 8×8 green square placed with 1000.
    // Two steps run the script far enough for both to be placed.
    s.Start(
        "@@top\n\\gvar,img,bg,ui\n"
        "\\scp,bg\n\\fr,0,0,64,48,$FFFF0000\n\\p,0,0,10,0\n\\e,1\n"
        "\\scp,ui\n\\fr,0,0,8,8,$FF00FF00\n\\p,0,0,1000,0\n\\e,1\n"
        "@@idle\n\\wait,1000\n\\go,@@idle\n");
    s.Steps(2);
    TFrozenPicture frozen;
    frozen.Freeze(s.thread, 0);
    ASSERT_FALSE(frozen.Empty());
    EXPECT_EQ(frozen.Picture()->Width(), 64);
    // (2, 2) would be green if the ui square were in the frozen picture. It reads red, so only bg
    // is kept, and the picture is bg's 64 pixels wide.
    EXPECT_EQ(frozen.Picture()->ScanLine(2)[2], 0xFFFF0000u);
    EXPECT_EQ(frozen.Picture()->ScanLine(20)[20], 0xFFFF0000u);
}

}  // namespace
}  // namespace vek
