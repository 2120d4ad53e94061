// The gamepad settings form (see PadMenuForm.h).
#include "screens/PadMenuForm.h"

#include <cstdio>

#include "base/ShiftJis.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// The mouse functions' lists, in the order of kPadFunctions.
constexpr const char* kFunctionIds[] = {"mouse.left", "mouse.right", "mouse.wheelclick", "mouse.wheelup",
                                        "mouse.wheeldown"};
// Paired by index with kFunctionIds, and both must follow kPadFunctions in order and count.
constexpr const char* kFunctionCaptions[] = {"左クリック", "右クリック", "ホイールクリック", "ホイールアップ",
                                             "ホイールダウン"};
// Paired by index with kShortcutCaptions.
constexpr const char* kShortcutIds[] = {"shortcut.save", "shortcut.load",  "shortcut.screen",
                                        "shortcut.boss", "shortcut.backlog", "shortcut.config"};
constexpr const char* kShortcutCaptions[] = {"セーブ", "ロード", "画面切替", "ボスキタ", "履歴表示", "環境設定"};

// "なし", then the pad's buttons by number.
std::vector<std::string> ButtonItems() {
    // Item 0 is "none" and item b is pad button b, so a list's value is the button number.
    std::vector<std::string> items = {"なし"};
    for (int b = 1; b <= kPadButtons; ++b) items.push_back("ボタン" + std::to_string(b));
    return items;
}

std::string Readout(const char* format, int value) {
    char text[48];
    // Output longer than 47 bytes is cut off by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

TPadMenuForm::TPadMenuForm(const TEngineContext& engine, std::string path) : engine_(engine), path_(std::move(path)) {
    std::string error;
    // A load error is shown as a notice, converted to Shift-JIS, and the form is still built from
    // whatever the model holds.
    if (!model_.Load(path_, &error)) ShowNotice(engine_, {}, Utf8ToSjis(error));
    // The controls must exist before ShowModel sets their values and texts.
    Build();
    ShowModel();
}

void TPadMenuForm::Build() {
    form_.caption = "ゲームパッド設定";
    auto add = [&](FormControl c) { form_.Add(std::move(c)); };
    auto page = [&](const char* id, const char* caption) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::Page;
        c.caption = caption;
        add(std::move(c));
    };
    auto list = [&](const char* id, const char* pageId, const char* caption) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::List;
        c.page = pageId;
        c.caption = caption;
        c.items = ButtonItems();
        add(std::move(c));
    };
    // Sliders run from `minimum` to 10: speed from 1 to 10, dead zone from 0 to 10.
    auto slider = [&](const char* id, const char* caption, int minimum) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::Slider;
        c.page = "mouse";
        c.caption = caption;
        c.minimum = minimum;
        c.maximum = 10;
        add(std::move(c));
    };
    auto button = [&](const char* id, const char* pageId, const char* caption) {
        FormControl c;
        c.id = id;
        c.kind = FormControlKind::Button;
        c.page = pageId;
        c.caption = caption;
        add(std::move(c));
    };
    page("mouse", "マウス");
    for (size_t f = 0; f < kPadFunctions.size(); ++f) list(kFunctionIds[f], "mouse", kFunctionCaptions[f]);
    slider("mouse.speed", "ポインタ速度", 1);
    slider("mouse.deadzone", "デッドゾーン", 0);
    button("mouse.reset", "mouse", "初期設定に戻す");
    page("shortcut", "ショートカット");
    for (size_t i = 0; i < std::size(kShortcutIds); ++i) list(kShortcutIds[i], "shortcut", kShortcutCaptions[i]);
    button("shortcut.reset", "shortcut", "初期設定に戻す");
    button("ok", "", "設定完了");
    button("cancel", "", "キャンセル");
    // A player who does nothing writes nothing.
    form_.defaultButton = "cancel";
}

void TPadMenuForm::ShowModel() {
    // Only the mouse function lists are filled from the model; the shortcut lists keep their own
    // values.
    for (size_t f = 0; f < kPadFunctions.size(); ++f) form_.SetValue(kFunctionIds[f], model_.ButtonOf(f));
    form_.SetValue("mouse.speed", model_.SpeedPosition());
    form_.SetValue("mouse.deadzone", model_.DeadZonePosition());
    // The readouts show the model's actual values derived from the slider positions, not the
    // positions themselves.
    form_.SetText("mouse.speed", Readout("(%dpix/sec)", model_.Speed()));
    form_.SetText("mouse.deadzone", Readout("%d ％", model_.DeadZone()));
}

void TPadMenuForm::Changed(Form& form, FormControl& control) {
    for (size_t f = 0; f < kPadFunctions.size(); ++f)
        if (control.id == kFunctionIds[f]) model_.Choose(f, control.value);
    if (control.id == "mouse.speed") model_.SetSpeedPosition(control.value);
    if (control.id == "mouse.deadzone") model_.SetDeadZonePosition(control.value);
    // A shortcut list left without an item shows its first.
    if (control.kind == FormControlKind::List && control.value < 0) form.SetValue(control.id, 0);
    // The whole form is refreshed after every change so that the readouts follow the sliders.
    ShowModel();
}

bool TPadMenuForm::Clicked(Form& form, FormControl& button) {
    // A hidden or disabled button does nothing, whoever reports the click.
    if (!form.Shown(button) || !button.enabled) return false;
    if (button.id == "ok") {
        std::string error;
        // When writing fails, a notice is shown, saved_ stays false and false is returned, as for
        // any button other than ok and cancel.
        if (!model_.Save(path_, &error)) {
            ShowNotice(engine_, {}, Utf8ToSjis(error));
            return false;
        }
        saved_ = true;
        return true;
    }
    if (button.id == "cancel") return true;
    if (button.id == "mouse.reset") {
        const bool yes = AskYesNo(engine_, {}, Sjis("マウスのキー設定を初期設定に戻します。宜しいですか？")) == 1;
        // A copy is kept so that the button choices can be put back when the player answers no.
        const TPadMenu before = model_;
        model_.RestoreMouseDefaults();
        // The sliders go back whatever the answer; the buttons only on yes.
        if (!yes)
            for (size_t f = 0; f < kPadFunctions.size(); ++f) model_.Choose(f, before.ButtonOf(f));
        ShowModel();
    } else if (button.id == "shortcut.reset") {
        // Only a yes resets the shortcut lists, and it resets them to item 0.
        if (AskYesNo(engine_, {}, Sjis("ショートカットのキー設定を初期設定に戻します。宜しいですか？")) == 1)
            for (const char* id : kShortcutIds) form.SetValue(id, 0);
    }
    return false;
}

// True only after "設定完了" wrote the file during this run.
bool RunPadMenuForm(const TEngineContext& engine, IForms& forms, const std::string& path) {
    TPadMenuForm menu(engine, path);
    forms.Run(menu.GetForm(), menu);
    return menu.Saved();
}

}  // namespace vek
