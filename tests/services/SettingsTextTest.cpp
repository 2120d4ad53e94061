/*
 * Tests how TSettingsText looks up and rewrites name=value lines, and which arguments
 * ParseCommandLine accepts or refuses with a message.
 */
#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

TEST(SettingsText, NamesIgnoreCaseFirstMatchWinsBadValuesGiveDefaults) {
    // Lines may end in CRLF, LF or a lone CR. Names match without case and the first matching line
    // wins, so FullScreen reads 1. $ marks hexadecimal, unparsable values give the default, and
    // Bool keeps its default for "maybe".
    TSettingsText t("fullscreen=1\r\nFPSLimit=abc\nFullScreen=0\rColor=$FF00FF00\nFlag=true\nBad=maybe\n// note");
    EXPECT_EQ(t.Int("FullScreen", 0), 1);
    EXPECT_EQ(t.Int("FPSLimit", 40), 40);
    EXPECT_EQ(t.Int("Color", 0), static_cast<int32_t>(0xFF00FF00u));
    EXPECT_TRUE(t.Bool("FLAG", false));
    EXPECT_TRUE(t.Bool("Bad", true));
    EXPECT_EQ(t.Text("Missing", "x"), "x");
    EXPECT_EQ(t.Int("Missing", 7), 7);
}

TEST(SettingsText, SetReplacesInPlaceAndKeepsForeignLines) {
    TSettingsText t("// comment\r\nFPSLimit=40\r\nOther=1\r\n");
    // Set rewrites the first matching line in place, using the name as passed to Set. An unknown
    // name is appended at the end with CRLF, and comments and other lines stay unchanged.
    t.Set("fpslimit", "60");
    t.Set("New", "x");
    EXPECT_EQ(t.ToText(), "// comment\r\nfpslimit=60\r\nOther=1\r\nNew=x\r\n");
}

TEST(CommandLine, ParsesOptionsAndRejectsBadOnes) {
    std::string error;
    auto cl = ParseCommandLine({"games/x", "--headless", "--frames", "120", "--capture", "out",
                                "--capture-at", "1,5,9", "--window"},
                               error);
    // gameDir is the single positional argument. fullScreen reads 0 because --window was given.
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->gameDir, "games/x");
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->frames, 120u);
    EXPECT_EQ(cl->captureAt, "1,5,9");
    EXPECT_EQ(cl->fullScreen, 0);
    // The refused cases are a missing value, a non-numeric value, a negative number, an unknown
    // option and a second positional argument.
    for (auto bad : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "x"}, {"--seconds", "-1"}, {"--bogus"}, {"a", "b"}}) {
        EXPECT_FALSE(ParseCommandLine(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace vek
