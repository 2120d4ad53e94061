#include "graphics/FontTableInterface.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace vek {
namespace {

// Font 3 has glyphs only for ASCII letters (8 x 16); font 0 has every
// character (16 x 16). Draws are recorded.
struct TFakeFonts : IFontTable {
    std::vector<std::string> drawn;
    TTextSize MeasureChar(int32_t font, std::string_view text, int32_t, int32_t, bool) override {
        if (font == 0) return {16, 16};
        if (font == 3 && !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) return {8, 16};
        return {};
    }
    void DrawChars(int32_t font, TARGB8888&, int32_t x, int32_t y, bool, uint32_t, int32_t, int32_t,
                   std::string_view text) override {
        drawn.push_back(std::to_string(font) + ":" + std::string(text) + "@" + std::to_string(x) + "," +
                        std::to_string(y));
    }
};

TEST(FontTableInterface, DrawTextFallsBackToFontZeroPerCharacter) {
    TARGB8888 img;
    img.SetSize(64, 64);
    EXPECT_EQ(img.MeasureText("a", 16, false, 3, 16).W, 0);  // no table: nothing
    img.DrawText(0, 0, false, 3, 0xFFFFFFFF, 16, 16, "a");

    TFakeFonts fonts;
    img.UseFonts(&fonts);
    // "a", a two-byte character (0x82 0xA0), "b": the middle one is drawn
    // with font 0 and advances by its own width.
    img.DrawText(2, 5, false, 3, 0xFFFFFFFF, 16, 16,
                 "a\x82\xA0"
                 "b");
    EXPECT_EQ(fonts.drawn, (std::vector<std::string>{"3:a@2,5", "0:\x82\xA0@10,5", "3:b@26,5"}));
    fonts.drawn.clear();
    img.DrawText(0, 0, true, 9, 0xFFFFFFFF, 16, 16, "ab");  // font 9 taken as 0; vertical advance
    EXPECT_EQ(fonts.drawn, (std::vector<std::string>{"0:a@0,0", "0:b@0,16"}));
    EXPECT_EQ(img.MeasureText("1", 16, false, 3, 16).W, 16);
    EXPECT_EQ(img.MeasureText("x", 16, false, 3, 16).W, 8);
}

}  // namespace
}  // namespace vek
