// Configuring the font table: candidate lists from fontdata.dat and the
// font settings, with bitmap fonts found through the data-file layer.
#include <gtest/gtest.h>

#include <map>

#include "FakeGlyphs.h"
#include "base/ByteStream.h"
#include "base/MemoryStream.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "services/SettingsText.h"
#include "storage/DataFile.h"
#include "../MemoryFiles.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

// The smallest readable ".of" set: 1 x 1 cells on one 16 x 16 page.
std::vector<uint8_t> TinyOf() {
    ByteWriter w;
    w.Zeros(0x40 + 0x8000 + 0x8000 + 1024);
    w.U16(1);
    w.U16(1);
    w.U8(1);
    w.U16(16);
    w.U16(16);
    w.U8(0);
    w.Zeros(256);
    return w.Take();
}

struct FontSettingsTest : ::testing::Test {
    test::FakeGlyphs glyphs;
    TFontTable table{&glyphs};
    test::MemoryFiles files;
    std::array<TFontSetting, kSettingFonts> settings;

    void SetUp() override { table.UseDataFiles(&files.Files()); }
};

TEST(FontFileName, StepsShiftJisCharacters) {
    // 0x5C is the trail byte of "ソ" and "表": not a separator there.
    EXPECT_EQ(FileNamePart(Sjis("ソフト")), Sjis("ソフト"));
    EXPECT_EQ(FileNamePart(Sjis("c:\\fonts\\表示")), Sjis("表示"));
    EXPECT_EQ(FileNamePart("a/b\\c"), "c");
    EXPECT_EQ(FileNamePart("dir\\"), "");
}

TEST_F(FontSettingsTest, CandidateListsFromTheFile) {
    table.LoadFontCandidates(
        TSettingsText("font[0].list[0]=system\r\n"
                      "font[0].list[1]=" +
                      Sjis("ＭＳ ゴシック") +
                      "\r\n"
                      "font[1].list[3]=fonts\\system_fix\r\n"
                      "font[1].list[4]=\r\n"
                      "font[2].list[0]=SYSTEM_PRO\r\n"
                      "font[7].list[31]=last\r\n"
                      "font[7].list[32]=beyond\r\n"));
    const auto& zero = table.Candidates(0);
    ASSERT_EQ(zero.size(), 4u);
    EXPECT_EQ(zero[0].Name, "Fake Serif Regular");
    EXPECT_EQ(zero[0].Kind, '0');
    EXPECT_EQ(zero[2].Name, Sjis("IPAゴシック"));
    EXPECT_EQ(zero[3].Name, Sjis("ＭＳ ゴシック"));
    EXPECT_EQ(zero[3].Kind, '1');
    ASSERT_EQ(table.Candidates(1).size(), 1u);
    EXPECT_EQ(table.Candidates(1)[0].Name, Sjis("IPAゴシック"));
    EXPECT_EQ(table.Candidates(2).size(), 2u);
    ASSERT_EQ(table.Candidates(7).size(), 1u);
    EXPECT_EQ(table.Candidates(7)[0].Name, "last");
    EXPECT_TRUE(table.Candidates(3).empty());
}

TEST_F(FontSettingsTest, NamesChosenByListAndKind) {
    table.LoadFontCandidates(
        TSettingsText("font[0].list[0]=First\r\nfont[0].list[1]=Second\r\n"
                      "font[1].list[0]=One\r\nfont[1].list[1]=system_fix\r\n"
                      "font[5].list[0]=system_fix\r\n"));
    settings[0].Name = "  second ";  // listed (any case, blanks trimmed)
    settings[1].Name = "Elsewhere";  // not listed; entry 1 of list 1 is kind 0
    settings[2].Name = "Ignored";    // no list: DefaultFont
    settings[5].Name = "Elsewhere";  // list 5 has one entry (kind 0): no entry 5, the first decides
    table.ApplyFontSettings(settings, "Default Face");
    EXPECT_EQ(table.Font(0).Name(), "second");
    EXPECT_EQ(table.Font(1).Name(), "Default Face");
    EXPECT_EQ(table.Font(2).Name(), "Default Face");
    EXPECT_EQ(table.Font(5).Name(), "Default Face");
    settings[0].Name = "Unlisted";  // kind 1 at position 0: the first candidate
    table.ApplyFontSettings(settings, "Default Face");
    EXPECT_EQ(table.Font(0).Name(), "First");
}

TEST_F(FontSettingsTest, SystemAndBitmapFonts) {
    files.Put("system\\font\\bmp.of", TinyOf());
    files.Put("system\\font\\@broken.of", std::vector<uint8_t>(100, 0xFF));
    table.LoadFontCandidates(
        TSettingsText("font[0].list[0]=bmp\r\nfont[0].list[1]=broken\r\n"
                      "font[1].list[0]=IPAGothic\r\n"));
    settings[0].Name = "bmp";
    settings[1].Name = "IPAGothic";
    settings[1].Style = 1;
    settings[1].AA = 2;
    table.ApplyFontSettings(settings, "IPAGothic");
    ASSERT_NE(table.Font(0).BitmapFont(), nullptr);
    EXPECT_EQ(table.Font(0).SystemFont(), nullptr);
    const TBitmapFont* bitmap = table.Font(0).BitmapFont();
    ASSERT_NE(table.Font(1).SystemFont(), nullptr);
    EXPECT_EQ(table.Font(1).SystemFont()->Factor(), 4);
    EXPECT_EQ(table.Font(1).SystemFont()->Style().Weight[15], 3);
    // Applying again keeps the bitmap font as it is and reconfigures the
    // system font; a damaged ".of" leaves a system font of that name.
    settings[1].AA = 0;
    table.ApplyFontSettings(settings, "IPAGothic");
    EXPECT_EQ(table.Font(0).BitmapFont(), bitmap);
    EXPECT_EQ(table.Font(1).SystemFont()->Factor(), 1);
    settings[0].Name = "broken";
    table.ApplyFontSettings(settings, "IPAGothic");
    ASSERT_NE(table.Font(0).SystemFont(), nullptr);
    EXPECT_EQ(table.Font(0).Name(), "broken");
    // A bitmap font without a glyph measures (0, 0); DrawText then uses font 0.
    settings[2].Name = "bmp";
    table.LoadFontCandidates(TSettingsText("font[2].list[0]=bmp\r\n"));
    table.ApplyFontSettings(settings, "IPAGothic");
    EXPECT_EQ(table.MeasureChar(2, "A", 8, 8, false).W, 0);
    EXPECT_EQ(table.MeasureChar(9, "A", 8, 8, false).W, 4);  // number 9 is font 0
}

}  // namespace
}  // namespace vek
