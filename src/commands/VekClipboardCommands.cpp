// The `clip` command family (see VekClipboardCommands.h). The desktop's
// clipboard is reached through the engine's shell; without one the
// clipboard reads as empty and takes nothing. Only text is exchanged: the
// desktop library offers no picture clipboard, so `gt` never answers 2 and
// `cb` puts nothing there.
#include "commands/VekClipboardCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/ClipboardText.h"
#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "platform/Shell.h"
#include "scene/ListObject.h"
#include "scene/uVekObjectManager.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, IShell* shell);

// The clipboard's text in Shift-JIS; nullopt when it holds none.
std::optional<std::string> TextOnClipboard(IShell* shell) {
    if (!shell) return std::nullopt;
    const std::optional<std::string> text = shell->ClipboardText();
    if (!text) return std::nullopt;
    return ClipboardToSjis(*text);
}

void PutText(IShell* shell, std::string_view sjis) {
    if (shell) shell->SetClipboardText(SjisToClipboard(sjis));
}

// The list object the command names; a missing object or one of another
// type is reported as the list's assignment reports it.
TVekStringList* NamedList(ICommandContext& c, const char* command) {
    const std::string name = c.ArgString(1);
    TVekObjectDataCustom* object = name.empty() ? nullptr : c.Objects().Find(name);
    if (!object) {
        c.Report(Sjis("\\") + command + Sjis(":オブジェクトが存在しません：") + c.Arg(1));
        return nullptr;
    }
    TVekStringList* list = ListOf(*object);
    if (!list) c.Report(Sjis("\\") + command + Sjis(":異なるオブジェクトはAssignできません：") + c.Arg(1));
    return list;
}

void CopyText(ICommandContext& c, IShell* shell) { PutText(shell, c.ArgText(1)); }

void PasteText(ICommandContext& c, IShell* shell) { AnswerStr(c, TextOnClipboard(shell).value_or(std::string())); }

void ContentType(ICommandContext& c, IShell* shell) {
    AnswerInt(c, shell && shell->ClipboardText() ? 1 : 0);
}

void CopyPicture(ICommandContext&, IShell*) {
    std::fprintf(stderr, "vek: \\cb: the clipboard takes no pictures on this platform\n");
}

void CopyList(ICommandContext& c, IShell* shell) {
    if (const TVekStringList* list = NamedList(c, "cl")) PutText(shell, list->FileText());
}

void PasteList(ICommandContext& c, IShell* shell) {
    TVekStringList* list = NamedList(c, "pl");
    if (!list) return;
    if (const std::optional<std::string> text = TextOnClipboard(shell)) list->SetText(*text);
}

void Nothing(ICommandContext&, IShell*) {}

constexpr TCommandRow<Handler> kRows[] = {
    {"ct", &CopyText}, {"pt", &PasteText}, {"gt", &ContentType}, {"cb", &CopyPicture},
    {"cl", &CopyList}, {"pl", &PasteList}, {"ci", &Nothing},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool ClipboardFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, c.Engine().shell);
}

}  // namespace vek
