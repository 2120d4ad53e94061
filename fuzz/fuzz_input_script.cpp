// Fuzz target: the headless input script parser, the scripted input and
// the forms it drives, and its dialog answers given to text windows and
// judged as the checked text window judges typed text, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessForms.h"
#include "platform/headless/HeadlessInput.h"
#include "platform/headless/InputScript.h"
#include "services/TextDialogs.h"

namespace {

// A form with one control of each kind a line can set, whose OK refuses
// every other time and whose buttons change other controls.
struct Controller final : vek::IFormController {
    int clicks = 0;
    void Changed(vek::Form& form, vek::FormControl& c) override { form.SetText("p.label", c.id + c.text); }
    bool Clicked(vek::Form& form, vek::FormControl&) override {
        form.SetVisible("q", clicks % 2 == 0);
        return ++clicks % 2 == 0;
    }
    void Timer(vek::Form& form) override { form.SetValue("p.scroll", form.Value("p.scroll") ^ 1); }
    bool CloseBox(vek::Form&) override { return clicks % 3 != 1; }
};

vek::Form SampleForm() {
    using K = vek::FormControlKind;
    vek::Form f;
    f.caption = "fuzz";
    f.defaultButton = "ok";
    f.timerMs = 50;
    auto add = [&](const char* id, K kind, const char* page) {
        vek::FormControl c;
        c.id = id;
        c.kind = kind;
        c.page = page;
        c.items = {"a", "b"};
        c.maxLength = 4;
        return &f.Add(c);
    };
    add("p", K::Page, "");
    add("q", K::Page, "");
    for (auto [id, kind] : {std::pair{"p.list", K::List}, {"p.slider", K::Slider}, {"p.check", K::Check},
                            {"p.edit", K::Edit}, {"p.memo", K::Memo}, {"p.swatch", K::Swatch},
                            {"p.scroll", K::Scroll}, {"p.label", K::Label}, {"p.picture", K::Picture}})
        add(id, kind, "p");
    add("q.check", K::Check, "q");
    add("ok", K::Button, "");
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!ParseInputScript(text, &script, &error)) return 0;
    HeadlessClock clock(1000);
    HeadlessDisplay display;
    HeadlessInput input(script, &clock, &display);
    std::vector<WindowEvent> events;
    for (int frame = 0; frame < 64; ++frame) {
        input.PumpEvents(events);
        for (int key = 0; key < 256; key += 15) (void)input.KeyDown(key);
        (void)input.TakeWheel();
        clock.SleepMs(16);
        events.clear();
    }
    std::ostringstream out;
    HeadlessDialogs dialogs(script.dialogAnswers, &out);
    HeadlessForms forms(script.formActions, &clock, &dialogs, &out);
    for (int i = 0; i < 4 && forms.ActionsLeft() > 0; ++i) {
        Form form = SampleForm();
        Controller controller;
        forms.Run(form, controller);
        uint32_t rgb = 0;
        std::string path;
        forms.ChooseColour(&rgb);
        forms.ChooseFile("f", false, &path);
    }
    // The same answers given to text windows, and judged.
    HeadlessDialogs texts(script.dialogAnswers, &out);
    TextRequest request;
    request.caption = "fuzz";
    request.buttons = {"OK", "Cancel"};
    for (size_t i = 0; i < script.dialogAnswers.size() && i < 64; ++i) {
        request.multiLine = (i & 1) != 0;
        const TextAnswer answer = texts.ShowText(request);
        (void)TextInputRefusal(answer.text, static_cast<int32_t>(i) - 1);
        (void)CutOnCharacter(Utf8ToSjisStrict(answer.text).value_or(std::string()), 16);
    }
    return 0;
}
