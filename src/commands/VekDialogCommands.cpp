// The `dlg` and `dlgs` families (see VekDialogCommands.h).
#include "commands/VekDialogCommands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "input/uInputDevice.h"
#include "platform/Platform.h"
#include "scene/ListObject.h"
#include "scene/uVekObjectManager.h"
#include "script/VekCommandContext.h"
#include "script/VekScriptRecords.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "services/TextDialogs.h"

namespace vek {
namespace {

// ---- dlg ----

using TextHandler = void (*)(ICommandContext& c, TTextDialogState& dialog);

void SetCaption(ICommandContext& c, TTextDialogState& d) { d.caption = c.ArgText(1); }
void SetPrompt(ICommandContext& c, TTextDialogState& d) { d.prompt = c.ArgText(1); }
// The preset is cut as the field would cut it, so a save can carry it whole.
void SetText(ICommandContext& c, TTextDialogState& d) { d.text = CutOnCharacter(c.ArgText(1), kTextFieldCapacity); }
void SetMaxLength(ICommandContext& c, TTextDialogState& d) { d.maxLength = c.ArgInt(1); }
void ResetDialog(ICommandContext&, TTextDialogState& d) { d.Reset(); }

void RunDialog(ICommandContext& c, TTextDialogState& d) {
    const int confirmed = RunTextInputDialog(c.Engine(), d.caption, d.prompt, d.text, d.maxLength);
    AnswerInt(c, confirmed);
    c.SetResultStr(0, confirmed ? d.text : std::string());
    // The window held the frame loop; the thread lets one frame pass before
    // it goes on, as after a draw.
    c.SetDrawWait(1);
}

constexpr TCommandRow<TextHandler> kTextRows[] = {
    {"t", &SetCaption}, {"c", &SetPrompt}, {"p", &SetText}, {"l", &SetMaxLength}, {"i", &ResetDialog}, {"e", &RunDialog},
};
constexpr TCommandTable kTextCommands(kTextRows);

// ---- dlgs ----

using DialogsHandler = void (*)(ICommandContext& c);

// A message box with the script's buttons: the 1-based choice, 0 for the
// close box. An empty title is the application's.
int Choose(ICommandContext& c, std::vector<std::string> buttons) {
    return AskButtons(c.Engine(), c.ArgText(2), c.ArgText(1), std::move(buttons)) + 1;
}

void OneButton(ICommandContext& c) { Choose(c, {c.ArgText(3)}); }
void TwoButtons(ICommandContext& c) { AnswerInt(c, Choose(c, {c.ArgText(3), c.ArgText(4)})); }
void ThreeButtons(ICommandContext& c) { AnswerInt(c, Choose(c, {c.ArgText(3), c.ArgText(4), c.ArgText(5)})); }

void OneOrTwoButtons(ICommandContext& c) {
    if (c.ArgEmpty(4)) {
        Choose(c, {c.ArgText(3)});
        AnswerInt(c, 1);
    } else {
        AnswerInt(c, Choose(c, {c.ArgText(3), c.ArgText(4)}));
    }
}

void TextBox(ICommandContext& c) {
    std::string text = c.ArgText(1);
    const std::string second = c.ArgText(5);
    const int button = RunTextInputBox(c.Engine(), c.ArgText(2), c.ArgText(3), text, c.ArgText(4), second);
    AnswerInt(c, second.empty() || button == 0 ? 1 : 0);
    c.SetResultStr(0, text);
}

void ListBox(ICommandContext& c) {
    const std::string name = c.ArgString(1);
    TVekObjectDataCustom* object = name.empty() ? nullptr : c.Objects().Find(name);
    if (!object) {
        c.Report(Sjis("\\sl:オブジェクトが存在しません：") + c.Arg(1));
        return;
    }
    TVekStringList* list = ListOf(*object);
    if (!list) {
        c.Report(Sjis("\\sl:異なるオブジェクトはAssignできません：") + c.Arg(1));
        return;
    }
    TMemoBox box;
    box.title = c.ArgText(2);
    box.group = c.ArgText(3);
    box.copyButton = c.ArgText(4);
    box.okButton = c.ArgText(5);
    box.cancelButton = c.ArgText(6);
    box.editable = c.ArgInt(7) != 0;
    box.width = c.ArgInt(8);
    // The ninth argument may be past the items the command carries.
    box.height = c.ArgCount() > 9 ? c.ArgInt(9) : 0;
    std::string text = list->Joined("\r\n");
    const int answer = RunMemoBox(c.Engine(), box, text);
    if (answer == 1 && box.editable) list->SetText(text);
    AnswerInt(c, answer);
}

IForms* FormsOf(ICommandContext& c) {
    Platform* platform = c.Engine().platform;
    return platform ? platform->forms.get() : nullptr;
}

// The colour chooser: whether it was confirmed, and the colour (the one
// given when it was not) as a number and as "$rrggbb".
void ChooseColour(ICommandContext& c) {
    uint32_t rgb = static_cast<uint32_t>(c.ArgInt(1)) & 0xFFFFFFu;
    IForms* forms = FormsOf(c);
    const bool chosen = forms && forms->ChooseColour(&rgb);
    rgb &= 0xFFFFFFu;
    char text[16];
    std::snprintf(text, sizeof text, "$%.6x", static_cast<unsigned>(rgb));
    AnswerInt(c, chosen ? 1 : 0);
    c.SetResultInt(1, static_cast<int32_t>(rgb));
    c.SetResultStr(0, text);
}

// The file choosers: file, title, folder, extension, filter. The chooser
// opens on the folder and file given and never moves the working folder; a
// name chosen without an extension takes the one given. The filter is not
// offered: the chooser lists every file.
void ChooseFile(ICommandContext& c, bool save) {
    const std::string file = SjisToUtf8(c.ArgText(1));
    const std::string folder = SjisToUtf8(c.ArgText(3));
    std::string extension = SjisToUtf8(c.ArgText(4));
    std::string path = folder.empty() || file.empty() ? folder + file : folder + "/" + file;
    IForms* forms = FormsOf(c);
    const bool chosen = forms && forms->ChooseFile(SjisToUtf8(c.ArgText(2)), save, &path);
    if (chosen && !extension.empty()) {
        if (extension[0] == '.') extension.erase(0, 1);
        const size_t name = path.find_last_of("/\\");
        if (!extension.empty() && path.find('.', name == std::string::npos ? 0 : name + 1) == std::string::npos)
            path += "." + extension;
    }
    AnswerInt(c, chosen ? 1 : 0);
    c.SetResultStr(0, chosen ? Utf8ToSjis(path) : std::string());
}

void OpenFile(ICommandContext& c) { ChooseFile(c, false); }
void SaveFile(ICommandContext& c) { ChooseFile(c, true); }

// The font settings dialog: font number, caption, the two buttons, then
// the preview's sample text, character height and width, and its text and
// background colours (a text colour of 16777216 shades the characters from
// black to white).
void FontDialog(ICommandContext& c) {
    TFontDialogRequest r;
    r.font = c.ArgInt(1);
    r.caption = c.ArgText(2);
    r.ok = c.ArgText(3);
    r.cancel = c.ArgText(4);
    r.text = c.ArgText(5);
    r.height = c.ArgInt(6);
    r.width = c.ArgInt(7);
    r.textColour = c.ArgEmpty(8) ? 16777216u : static_cast<uint32_t>(c.ArgInt(8));
    // The ninth argument may be past the items the command carries.
    r.background = c.ArgCount() <= 9 || c.ArgEmpty(9) ? 8947848u : static_cast<uint32_t>(c.ArgInt(9));
    const TEngineContext& engine = c.Engine();
    AnswerInt(c, engine.fontDialog ? engine.fontDialog(r) : 0);
}

constexpr TCommandRow<DialogsHandler> kDialogsRows[] = {
    {"d1", &OneButton}, {"d2", &TwoButtons}, {"d3", &ThreeButtons}, {"d", &OneOrTwoButtons},
    {"c", &ChooseColour}, {"o", &OpenFile},  {"s", &SaveFile},      {"t", &TextBox},
    {"f", &FontDialog},   {"sl", &ListBox},
};
constexpr TCommandTable kDialogsCommands(kDialogsRows);

}  // namespace

bool TextDialogFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kTextCommands.Run(code, c, PartnerTarget(c).TextDialog());
}

bool DialogsFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    if (!kDialogsCommands.Run(code, c)) return false;
    // What the player pressed to answer the window must not reach the game.
    if (TInput* input = c.Input()) input->ResetInput();
    return true;
}

}  // namespace vek
