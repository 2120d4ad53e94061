// The font settings dialog: the faces of the font being set, the style bits
// with the strong outline, cancelling, and the preview of the script's text.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSandbox.h"
#include "base/ShiftJis.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/FontDialog.h"
#include "services/SettingsText.h"
#include "text/ARGB8888Font.h"
#include "text/FakeGlyphs.h"

namespace vek {
namespace {

// Each test gets its own sandbox and font table. Font 0 and font 2 get face lists from the
// settings text, and the headless platform replays `script` as user input and logs dialog output
// to `out`. The engine's platform is set before the dialog is built, and the dialog's apply
// callback only counts its calls into `applied`.
struct Fixture {
    test::TestSandbox sandbox{"vek-fontdialog"};
    test::FakeGlyphs glyphs;
    TFontTable fonts{&glyphs};
    std::ostringstream out;
    std::unique_ptr<Platform> platform;
    int applied = 0;
    std::unique_ptr<TVekFontDialog> dialog;

    explicit Fixture(const std::string& script) {
        // Font 0 gets one candidate face and font 2 gets two, in this order. Fonts with no list,
        // such as font 5 below, offer no faces at all.
        fonts.LoadFontCandidates(TSettingsText("font[0].list[0]=IPAGothic\r\n"
                                               "font[2].list[0]=Fake Serif\r\n"
                                               "font[2].list[1]=IPAPGothic\r\n"));
        HeadlessOptions options;
        options.inputText = script;
        options.dialogOut = &out;
        std::string error;
        platform = CreateHeadlessPlatform(options, &error);
        sandbox.Engine().platform = platform.get();
        dialog = std::make_unique<TVekFontDialog>(sandbox.Engine(), &fonts, [this] { ++applied; });
    }
    // Returns a writable reference into the engine's settings, so a test can preset a font before
    // `Setup` and inspect it after `Show`.
    TFontSetting& Font(int n) { return sandbox.Engine().settings.Font[static_cast<size_t>(n)]; }
};

TEST(FontDialog, TheFacesAreThoseOfTheFontBeingSetAndCancelPutsItBack) {
    Fixture f("form set face IPAPGothic\nform set thickness 1\nform click cancel\n");
    // "Fake Serif" is the first of font 2's candidates, so the face control starts at index 0.
    f.Font(2) = {"Fake Serif", 4 | 2, 1, 0x102030};
    f.dialog->Setup(2, "", 0x888888, 0x1000000, 0, 0);
    EXPECT_EQ(f.dialog->GetForm().Find("face")->items, (std::vector<std::string>{"Fake Serif", "IPAPGothic"}));
    EXPECT_EQ(f.dialog->GetForm().Value("face"), 0);
    // The script picks face 1 and thickness 1, then clicks cancel, so `Show` gives 0. The callback
    // runs once per change plus once for the cancel, three in all, and the preset name and style
    // 4|2 are restored.
    EXPECT_EQ(f.dialog->Show(), 0);
    const std::string log = f.out.str();
    EXPECT_NE(log.find("face = 1 (IPAPGothic)\n"), std::string::npos) << log;
    EXPECT_EQ(f.applied, 3);  // two changes and the cancel
    EXPECT_EQ(f.Font(2).Name, "Fake Serif");
    EXPECT_EQ(f.Font(2).Style, 4 | 2);
}

TEST(FontDialog, StyleBitsAndTheStrongOutlineAreKeptOnConfirm) {
    struct Case {
        const char* lines;
        int32_t style;
    } cases[] = {
        {"form set thickness 1\n", 4 | 8 | 0x10},
        {"form set outline 0\nform set thickness 1\n", 0x10},  // the strong outline needs the outline
        {"form set bold 1\nform set shadow 1\n", 1 | 2 | 4 | 0x10},
    };
    // Each case starts from style 4|0x10. Bit 0x10 is not touched by any control here, so it
    // survives every case. Setting thickness 1 adds bit 8 only while the outline bit 4 stays set:
    // with outline 0 the result is just 0x10.
    for (const Case& c : cases) {
        Fixture f(std::string(c.lines) + "form click ok\n");
        f.Font(5) = {"", 4 | 0x10, 0, 0};
        // Font 5 has no face list, so only the style bits can change; the stored name stays empty.
        f.dialog->Setup(5, "", 0, 0xFFFFFF, 16, 16);
        EXPECT_EQ(f.dialog->Show(), 1) << c.lines;
        EXPECT_EQ(f.Font(5).Style, c.style) << c.lines;
        EXPECT_EQ(f.Font(5).Name, "");  // font 5 has no faces: nothing stored
    }
}

TEST(FontDialog, SetupKeepsWhatIsNotGivenAndTheColourComesFromTheChooser) {
    // Clicking the colour control opens the chooser, the next script line answers it with $00FF00,
    // and ok confirms.
    Fixture f("form click colour\ndialog colour $00FF00\nform click ok\n");
    // An empty third caption leaves the cancel button with its default text.
    f.dialog->SetCaptions("書体の設定", "決定", "");
    f.dialog->Setup(9, Sjis("あい"), 0x000000, 0x1000000, -1, 0);  // font 9: font 0 stays
    EXPECT_EQ(f.dialog->GetForm().caption, "書体の設定");
    EXPECT_EQ(f.dialog->GetForm().Find("ok")->caption, "決定");
    EXPECT_EQ(f.dialog->GetForm().Find("cancel")->caption, "キャンセル");
    EXPECT_EQ(f.dialog->GetForm().Find("face")->items, std::vector<std::string>{"IPAGothic"});
    EXPECT_TRUE(f.dialog->GetForm().Find("bold")->enabled);  // a system font
    EXPECT_EQ(f.dialog->Show(), 1);
    // Setup was called with font 9, yet the chosen colour lands in font 0, which is the font this
    // dialog edits.
    EXPECT_EQ(f.Font(0).StyleColor, 0x00FF00);
    // The preview: black, with the two characters drawn from x = 10.
    const FormControl* preview = f.dialog->GetForm().Find("preview");
    ASSERT_EQ(preview->pixels.size(), static_cast<size_t>(preview->width * preview->height));
    // Row 1, column 2 lies just inside the preview's frame, so it reads the background, which is
    // Setup's 0x000000 made opaque.
    EXPECT_EQ(preview->pixels[static_cast<size_t>(preview->width + 2)], 0xFF000000u);
}

}  // namespace
}  // namespace vek
