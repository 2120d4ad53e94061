/*
 * Drives forms through the headless platform. Script lines set controls, wait, click, change page
 * or close, and the forms driver prints the opening state, each change, each refusal and the
 * closing to the dialog stream. SampleForm builds a two-page form. Its Recorder controller logs
 * changes, refuses OK while the name edit is empty, and counts timer ticks into a label. The
 * choosers take their answers from the same queue. The Form model's setters and page rules are
 * checked on their own.
 */
#include "platform/headless/HeadlessForms.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/HeadlessPlatform.h"

namespace vek {
namespace {

using Kind = FormControlKind;

// Only the fields every control has are filled in; callers set kind-specific ones such as items or
// maxLength before Add.
FormControl Control(const char* id, Kind kind, const char* page, const char* caption = "") {
    FormControl c;
    c.id = id;
    c.kind = kind;
    c.page = page;
    c.caption = caption;
    return c;
}

// Two pages (the second hidden), one control of each settable kind, an OK
// that refuses while the edit is empty, and a timer that counts.
Form SampleForm() {
    Form f;
    f.caption = "Settings";
    f.defaultButton = "ok";
    f.timerMs = 50;
    f.Add(Control("main", Kind::Page, "", "Main"));
    FormControl hidden = Control("more", Kind::Page, "", "More");
    hidden.visible = false;
    f.Add(hidden);
    FormControl list = Control("main.fps", Kind::List, "main");
    list.items = {"20 FPS", "40 FPS"};
    f.Add(list);
    f.Add(Control("main.volume", Kind::Slider, "main"));
    f.Add(Control("main.mute", Kind::Check, "main", "Mute"));
    FormControl edit = Control("main.name", Kind::Edit, "main");
    edit.maxLength = 3;
    f.Add(edit);
    f.Add(Control("main.colour", Kind::Swatch, "main"));
    f.Add(Control("main.ticks", Kind::Label, "main"));
    f.Add(Control("more.secret", Kind::Check, "more"));
    f.Add(Control("ok", Kind::Button, "", "OK"));
    return f;
}

struct Recorder final : IFormController {
    std::vector<std::string> changes;
    int ticks = 0;
    bool closeBoxAllowed = true;
    std::string closedBy = "(open)";
    // Changed also rewrites the volume slider's text as ten times its value plus " %", which the
    // log shows as "(70 %)" for 7.
    void Changed(Form& form, FormControl& c) override {
        changes.push_back(c.id);
        if (c.id == "main.volume") form.SetText(c.id, std::to_string(c.value * 10) + " %");
    }
    // Returning false refuses the click and keeps the form open, which the tests use whenever the
    // name edit is empty.
    bool Clicked(Form& form, FormControl&) override { return !form.Text("main.name").empty(); }
    void Timer(Form& form) override { form.SetText("main.ticks", std::to_string(++ticks)); }
    bool CloseBox(Form&) override { return closeBoxAllowed; }
    void Closed(Form&, const std::string& button) override { closedBy = button; }
};

// The script is given as text, and the dialog log goes to out. A failed creation is reported
// through the expectation, and the null pointer is still returned.
std::unique_ptr<Platform> Make(const std::string& script, std::ostream* out) {
    HeadlessOptions options;
    options.inputText = script;
    options.dialogOut = out;
    std::string error;
    auto platform = CreateHeadlessPlatform(options, &error);
    EXPECT_TRUE(platform) << error;
    return platform;
}

TEST(HeadlessForms, LinesSetControlsAndEveryChangeIsPrinted) {
    std::ostringstream out;
    auto p = Make(
        "form set main.fps 40 FPS\n"
        "form set main.volume 7\n"
        "form set main.mute 1\n"
        "form set main.name あいうえ\n"
        "form set main.colour $00FF80\n"
        "form wait 120\n"
        "form click ok\n"
        "form set main.fps 0\n",  // left for the next form
        &out);
    Form form = SampleForm();
    Recorder r;
    // The last set line comes after the click that closes the form, so it stays queued.
    EXPECT_EQ(p->forms->Run(form, r), "ok");
    EXPECT_EQ(r.closedBy, "ok");
    EXPECT_EQ(form.Value("main.fps"), 1);
    EXPECT_EQ(form.Value("main.volume"), 7);
    EXPECT_EQ(form.Value("main.mute"), 1);
    // maxLength counts characters rather than bytes, so four kana are cut to three.
    EXPECT_EQ(form.Text("main.name"), "あいう");  // cut to three characters
    EXPECT_EQ(form.Value("main.colour"), 0x00FF80);
    EXPECT_EQ(r.ticks, 2);
    EXPECT_EQ(r.changes, (std::vector<std::string>{"main.fps", "main.volume", "main.mute", "main.name", "main.colour"}));
    // "form wait 120" with a 50 ms timer gives two ticks. The clock, starting at 1000, moves by
    // the two whole periods.
    EXPECT_EQ(p->clock->NowMs(), 1100);  // two timer periods passed; 20 ms carry
    EXPECT_EQ(GetHeadlessDrivers(*p).forms->ActionsLeft(), 1u);
    const std::string log = out.str();
    // The opening dump prints the caption, the front page marked with *, and each control's
    // starting value; controls on the hidden page are never printed.
    EXPECT_NE(log.find("[form] Settings\n[page] main Main *\nmain.fps = 0 (20 FPS)\nmain.volume = 0\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("more.secret"), std::string::npos) << log;
    for (const char* line : {"main.fps = 1 (40 FPS)\n", "main.volume = 7 (70 %)\n", "main.colour = $00FF80\n",
                             "main.ticks = 2\n", "[click] ok OK (line 7)\n", "[form closed] ok\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
}

TEST(HeadlessForms, RefusedLinesChangeNothing) {
    std::ostringstream out;
    auto p = Make(
        "form set main.volume 11\n"
        "form set main.fps 2\n"
        "form set main.fps 60 FPS\n"
        "form set main.mute yes\n"
        "form set main.colour 00FF80\n"
        "form set more.secret 1\n"
        "form set nothing 1\n"
        "form page 1\n"
        "form page 9\n"
        "form click main.mute\n"
        "form set main.name ab\n"
        "form close\n",
        &out);
    Form form = SampleForm();
    Recorder r;
    // "form close" ends the form through the close box, so Run returns the empty string.
    EXPECT_EQ(p->forms->Run(form, r), "");
    EXPECT_EQ(r.changes, std::vector<std::string>{"main.name"});
    EXPECT_EQ(form.Value("main.volume"), 0);
    EXPECT_EQ(form.Value("more.secret"), 0);
    const std::string log = out.str();
    for (int line = 1; line <= 10; ++line)
        EXPECT_NE(log.find("[form] line " + std::to_string(line) + " refused: "), std::string::npos) << line << log;
    EXPECT_NE(log.find("[form closed] close box\n"), std::string::npos) << log;
}

// With nothing queued the default button is taken; a refusal falls back to
// the close box, and a refused close box still ends the form.
TEST(HeadlessForms, WithNoLinesLeftTheFormClosesOnItsOwn) {
    struct Case {
        const char* name;  // typed into the edit first
        bool closeBox;
        const char* closedBy;
        const char* logLine;
    } cases[] = {
        {"x", true, "ok", "[click] ok OK (default)\n"},
        {"", true, "", "[form] close box (default)\n"},
        {"", false, "", "[form] closed although the close box was refused\n"},
    };
    // Each case types into the name edit and then lets the script run out, so the form must close
    // by itself.
    for (const Case& c : cases) {
        std::ostringstream out;
        auto p = Make(std::string("form set main.name ") + c.name + "\n", &out);
        Form form = SampleForm();
        Recorder r;
        r.closeBoxAllowed = c.closeBox;
        EXPECT_EQ(p->forms->Run(form, r), c.closedBy) << c.name;
        EXPECT_EQ(r.closedBy, c.closedBy);
        EXPECT_NE(out.str().find(c.logLine), std::string::npos) << out.str();
    }
}

TEST(HeadlessForms, ChoosersTakeTheirAnswersFromTheDialogQueue) {
    std::ostringstream out;
    // The colour line, the cancelling colour 0, the button answer and the file line answer the
    // choosers in turn; the file name keeps its space.
    auto p = Make("dialog colour $102030\ndialog colour 0\ndialog 1\ndialog file a b.txt\n", &out);
    IForms& forms = *p->forms;
    uint32_t rgb = 0xABCDEF;
    EXPECT_TRUE(forms.ChooseColour(&rgb));
    EXPECT_EQ(rgb, 0x102030u);
    EXPECT_FALSE(forms.ChooseColour(&rgb));  // cancelled
    EXPECT_FALSE(forms.ChooseColour(&rgb));  // a button answer is no colour
    EXPECT_EQ(rgb, 0x102030u);
    std::string path = "unchanged";
    EXPECT_TRUE(forms.ChooseFile("Open", false, &path));
    EXPECT_EQ(path, "a b.txt");
    EXPECT_FALSE(forms.ChooseFile("Open", false, &path));  // nothing queued
    EXPECT_EQ(path, "a b.txt");
    // The log shows the colour before and after, and the script line it came from.
    EXPECT_NE(out.str().find("[colour] $ABCDEF -> $102030 (line 1)\n"), std::string::npos) << out.str();
}

TEST(FormModel, SettersMoveTheRevisionOnlyOnChange) {
    Form f = SampleForm();
    const uint64_t start = f.revision;
    // Setting a value already held, a text already held, a shown page to shown, or an unknown id
    // leaves the revision alone. Each real change moves it by one.
    f.SetValue("main.volume", 0);
    f.SetText("main.ticks", "");
    f.SetVisible("main", true);
    f.SetValue("no.such", 3);
    EXPECT_EQ(f.revision, start);
    f.SetValue("main.volume", 4);
    f.SetPixels("main.ticks", 1, 1, {0xFF000000u});
    EXPECT_EQ(f.revision, start + 2);
    f.SetPixels("main.ticks", 1, 1, {0xFF000000u});
    EXPECT_EQ(f.revision, start + 2);
    // Setting the same pixels a second time changes neither the revision nor the control's serial.
    EXPECT_EQ(f.Find("main.ticks")->serial, 1u);
    f.activePage = "more";  // hidden: the first shown page is in front
    EXPECT_EQ(f.FrontPage(), "main");
    // A control on a hidden page is not shown.
    EXPECT_FALSE(f.Shown(*f.Find("more.secret")));
}

}  // namespace
}  // namespace vek
