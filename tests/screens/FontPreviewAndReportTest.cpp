// The font preview's characters, places and colours, and the system
// report's lines.
#include <gtest/gtest.h>

#include "base/ShiftJis.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/FontTableInterface.h"
#include "screens/FontPreview.h"
#include "screens/SystemReport.h"
#include "services/SystemConfigLib.h"

namespace vek {
namespace {

// One recorded DrawChars call, with every argument the preview passed.
struct Drawn {
    int32_t font, x, y;
    uint32_t colour;
    int32_t width, height;
    std::string text;
};

// A font table that measures every character as an empty size and records draw calls instead of
// drawing. The tests can then check exactly which characters the preview asks for, and where and
// in what colour.
struct RecordingFonts final : IFontTable {
    std::vector<Drawn> drawn;
    TTextSize MeasureChar(int32_t, std::string_view, int32_t, int32_t, bool) override { return {}; }
    void DrawChars(int32_t font, TARGB8888&, int32_t x, int32_t y, bool, uint32_t colour, int32_t width, int32_t height,
                   std::string_view text) override {
        drawn.push_back({font, x, y, colour, width, height, std::string(text)});
    }
};

// The grey of character i is i × 255 / (n − 1) in integer steps: three characters give 0, 255 / 2
// = 127, and 255. "あ" is two Shift_JIS bytes drawn as one character, and a lone lead byte at the
// end is drawn by itself.
TEST(FontPreview, CharactersAreSteppedOneAtATimeAlongAGreyRamp) {
    struct Case {
        std::string text;
        std::vector<std::string> chars;
        std::vector<uint32_t> greys;
    } cases[] = {
        {Sjis("あaい"), {Sjis("あ"), "a", Sjis("い")}, {0, 127, 255}},
        {"x", {"x"}, {0}},  // one character: grey 0, no division by zero
        {"ab\x82", {"a", "b", "\x82"}, {0, 127, 255}},  // a lead byte at the end stands alone
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        RecordingFonts fonts;
        TFontPreviewRequest r;
        r.font = 3;
        r.boxWidth = 200;
        r.boxHeight = 40;
        r.text = c.text;
        r.charWidth = 20;
        r.charHeight = 24;
        const std::vector<uint32_t> pixels = DrawFontPreview(&fonts, r);
        // The pixel buffer is always the full box size, even when the text is empty and nothing is
        // drawn.
        ASSERT_EQ(pixels.size(), 200u * 40u);
        ASSERT_EQ(fonts.drawn.size(), c.chars.size()) << c.text;
        for (size_t i = 0; i < c.chars.size(); ++i) {
            const Drawn& d = fonts.drawn[i];
            EXPECT_EQ(d.text, c.chars[i]);
            // Characters step by charWidth (20) from x = 10: the third one sits at 10 + 2 × 20 =
            // 50.
            EXPECT_EQ(d.x, 10 + 20 * static_cast<int32_t>(i));
            EXPECT_EQ(d.y, 8);
            EXPECT_EQ(d.font, 3);
            EXPECT_EQ(d.colour, 0xFF000000u | c.greys[i] * 0x010101u) << i;
        }
        // Corner pixels belong to the black frame. Pixel 201 (row 1, column 1) is the default grey
        // background, made opaque.
        EXPECT_EQ(pixels[0], 0xFF000000u);                 // the frame
        EXPECT_EQ(pixels[200 + 1], 0xFF888888u);           // the background
        EXPECT_EQ(pixels[200 * 40 - 1], 0xFF000000u);
    }
}

// Both colours have their alpha replaced by 0xFF: text 0x12345678 becomes 0xFF345678, and
// background 0x7F00FF00 becomes 0xFF00FF00.
TEST(FontPreview, AColourIsTakenOpaqueAndBadBoxesDrawNothing) {
    RecordingFonts fonts;
    TFontPreviewRequest r;
    r.boxWidth = 100;
    r.boxHeight = 50;
    r.text = "ab";
    r.textColour = 0x12345678;
    r.background = 0x7F00FF00;
    const std::vector<uint32_t> pixels = DrawFontPreview(&fonts, r);
    ASSERT_EQ(fonts.drawn.size(), 2u);
    EXPECT_EQ(fonts.drawn[1].colour, 0xFF345678u);
    EXPECT_EQ(pixels[100 + 1], 0xFF00FF00u);
    // A zero width, a negative height and an oversized width of 5000 each give an empty pixel
    // vector.
    for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {5000, 10}}) {
        r.boxWidth = w;
        r.boxHeight = h;
        EXPECT_TRUE(DrawFontPreview(&fonts, r).empty()) << w << "x" << h;
    }
}

TEST(SystemReport, FailedQueriesShowNAAndDrivesGetTwoLines) {
    TSystemData s;
    s.CacheSize = 5;
    // Any key not listed returns an empty string, which the report prints as "N/A". "lots" cannot
    // be read as a number and shows as 0, and the empty entry in "C,,D" is skipped, leaving drives
    // C and D.
    auto query = [](std::string_view key) -> std::string {
        if (key == "DRIVE,drives") return "C,,D";
        if (key == "MEM,TotalMemory") return "2147483648";
        if (key == "MEM,AvailMemory") return "lots";
        if (key == "DRIVE,Total,C") return "1073741824";
        if (key == "DRIVE,Name,D") return "Data";
        if (key == "CPU,Name") return "Fast";
        return {};
    };
    // The report comes back in Shift_JIS and is converted to UTF-8 so it can be compared with the
    // literals containing ■ and 以上. In the memory line, 2147483648 bytes / 1048576 = 2048 MB; on
    // drive C's second line, 1073741824 bytes = 1024 MB.
    const std::string report = SjisToUtf8(BuildSystemReport(s, {"d", "t", "p", ""}, query));
    for (const char* line : {"Cache  :5\r\n", "Memory :0/2048MB\r\n", "Page   :N/A/N/A\r\n",
                             "Name   :Fast (famiryN/A/modelN/A/steppingN/A)\r\n", "Version:N/A 以上\r\n",
                             "ddraw  :N/A\r\n", "d3d9   :N/A\r\n", "C:\\    :N/A [N/A]\r\n       :0/1024MB \r\n",
                             "D:\\    :Data [N/A]\r\n", "State  :N/AxN/A N/Abit N/AHz\r\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    // No blank lines anywhere, even though many values are missing.
    EXPECT_EQ(report.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(report.rfind("■APPLICATION\r\n", 0), 0u);
    // With no query function, no drives are listed, so the report ends right at the DRIVE heading.
    EXPECT_EQ(SjisToUtf8(BuildSystemReport(s, {}, nullptr)).find("■DRIVE\r\n"),
              SjisToUtf8(BuildSystemReport(s, {}, nullptr)).size() - std::string("■DRIVE\r\n").size());
}

}  // namespace
}  // namespace vek
