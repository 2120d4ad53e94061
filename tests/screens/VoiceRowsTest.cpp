// The voice page's rows from VoiceData.dat, and the "show" switch.
#include <gtest/gtest.h>

#include "base/ShiftJis.h"
#include "screens/VoiceRows.h"
#include "services/SettingsText.h"

namespace vek {
namespace {

// Fields split at commas outside quotes and brackets and are trimmed of spaces and tabs; quotes
// are dropped, // outside quotes ends the value, and an empty value is one empty field.
TEST(VoiceRows, FieldsSplitAtOutsideCommasAndKeepTheirPlaces) {
    struct Case {
        const char* value;
        std::vector<std::string> fields;
    } cases[] = {
        {"$FF0000,,???", {"$FF0000", "", "???"}},
        {" a , b ,\t,", {"a", "b", "", ""}},
        {"\"x, y\",f(1,2),[3,4]", {"x, y", "f(1,2)", "[3,4]"}},
        {"a,b//,c", {"a", "b"}},
        {"\"a//b\",c", {"a//b", "c"}},
        {"", {""}},
        {")),(,", {"))", "(,"}},  // an unmatched bracket holds the rest together
    };
    for (const Case& c : cases) EXPECT_EQ(SplitVoiceFields(c.value), c.fields) << c.value;
    // A lead byte at the very end is kept, not read past.
    EXPECT_EQ(SplitVoiceFields("a,\x82"), (std::vector<std::string>{"a", "\x82"}));
}

// Colours read as $ or 0x hex and an unreadable one as 0; a row needs a name, so the nameless
// gui[4] and gui[32] add nothing and HighestRow stays 7.
TEST(VoiceRows, RowsNeedANameAndShowNeedsEnable) {
    const TSettingsText file(Sjis("Show=ENABLE\r\n"
                                  "gui[0]=$FF0000,あかね,？？？,akane.png,hidden.png,flag==1\r\n"
                                  "gui[3]=0x00FF00,Bob\r\n"
                                  "gui[4]=$0000FF,,nobody\r\n"
                                  "gui[32]=$000000,Out of range\r\n"
                                  "gui[7]=green,Carol,,,,\r\n"));
    const TVoiceData data = ParseVoiceData(file);
    EXPECT_EQ(data.show, true);
    ASSERT_TRUE(data.rows[0]);
    EXPECT_EQ(data.rows[0]->colour, 0xFF0000u);
    EXPECT_EQ(data.rows[0]->name, Sjis("あかね"));
    EXPECT_EQ(data.rows[0]->hiddenName, Sjis("？？？"));
    EXPECT_EQ(data.rows[0]->picture, "akane.png");
    EXPECT_EQ(data.rows[0]->hiddenPicture, "hidden.png");
    EXPECT_EQ(data.rows[0]->condition, "flag==1");
    ASSERT_TRUE(data.rows[3]);
    EXPECT_EQ(data.rows[3]->colour, 0x00FF00u);
    EXPECT_EQ(data.rows[3]->picture, "");
    EXPECT_FALSE(data.rows[4]);  // no name: no row
    ASSERT_TRUE(data.rows[7]);
    EXPECT_EQ(data.rows[7]->colour, 0u);  // unreadable colour: black
    EXPECT_EQ(data.HighestRow(), 7);
    // A space before enable, a disable value or no show key at all gives false, while ENABLE in
    // capitals gave true.
    for (const char* show : {"show=disable\r\n", "show= enable\r\n", "\r\n"})
        EXPECT_EQ(ParseVoiceData(TSettingsText(show)).show, false) << show;
    // An empty file has no rows, so HighestRow gives -1.
    EXPECT_EQ(ParseVoiceData(TSettingsText("")).HighestRow(), -1);
}

}  // namespace
}  // namespace vek
