// The `dat` command family (see VekSaveDataCommands.h). Every name is a file
// of the save folder and goes through the save folder's rules, so a name
// with "..", a drive or a leading separator never leaves the folder, and a
// name in another letter case finds the file that is there. Saving and loading
// act on the partner thread while the partner switch is on.
#include "commands/VekSaveDataCommands.h"

#include <optional>
#include <string>

#include "base/DayCount.h"
#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/ImageRecord.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"
#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c);

constexpr size_t kTitleBytes = 127;

const std::string& Folder(ICommandContext& c) { return c.Engine().saveFolder; }

std::optional<std::string> ExistingSave(ICommandContext& c, const std::string& name) {
    return FindSaveFile(c.Engine().files.Loose(), Folder(c), name);
}

void Save(ICommandContext& c) {
    const std::string name = c.ArgString(1);
    AnswerInt(c, !name.empty() && PartnerTarget(c).SaveGameFile(name) ? 1 : 0);
}

// The result is 0 until the load has run; a load into the thread that asked
// runs after its current command and writes 1 into the loaded store.
void Load(ICommandContext& c) {
    const std::string name = c.ArgString(1);
    AnswerInt(c, 0);
    if (name.empty()) return;
    ICommandContext& target = PartnerTarget(c);
    target.LoadGameFile(name, [&target](bool loaded) {
        if (loaded) target.SetResultInt(0, 1);
    });
}

void Delete(ICommandContext& c) {
    const std::string name = c.ArgString(1);
    AnswerInt(c, ExistingSave(c, name) && DeleteSaveFile(c.Engine().files.Loose(), Folder(c), name) ? 1 : 0);
}

// The header of the named save, or nothing when it does not read.
std::optional<TVekSaveData> Header(ICommandContext& c) {
    const auto path = ExistingSave(c, c.ArgString(1));
    TVekSaveData save(static_cast<uint32_t>(c.Engine().settings.CodeKey));
    if (!path || !save.ReadSave(*path, false, false)) return std::nullopt;
    return save;
}

void Exists(ICommandContext& c) { AnswerInt(c, Header(c) ? 1 : 0); }

void Details(ICommandContext& c) {
    c.ClearResults();
    const auto save = Header(c);
    if (!save) return;
    const TCivilTime t = CivilTimeOfDayCount(save->SaveTime());
    const int32_t values[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (int32_t i = 0; i < 6; ++i) c.SetResultInt(i, values[i]);
    for (int32_t i = 0; i < 4; ++i) c.SetResultStr(i, save->Title(i));
}

// The whole save is read and written again with the new titles; the write
// replaces the file only once it is complete.
void Retitle(ICommandContext& c) {
    const std::string name = c.ArgString(1);
    const auto path = ExistingSave(c, name);
    TVekSaveData save(static_cast<uint32_t>(c.Engine().settings.CodeKey));
    bool done = false;
    if (path && save.ReadSave(*path, true, true)) {
        std::string titles[4];
        for (size_t i = 0; i < 4; ++i) titles[i] = CutSjis(c.ArgString(i + 2), kTitleBytes);
        save.SetInfo(titles[0], titles[1], titles[2], titles[3], save.Message(), save.SaveTime());
        const std::vector<uint8_t> bytes = save.Build(save.Enciphered(), save.Compressed());
        done = !bytes.empty() && WriteSaveFile(c.Engine().files.Loose(), Folder(c), name, bytes);
    }
    AnswerInt(c, done ? 1 : 0);
}

// Read whole, then written through the atomic writer: a copy onto itself
// (the same file, in any letter case) is a successful no-op instead of a
// truncated file.
void Copy(ICommandContext& c) {
    const std::string from = c.ArgString(1), to = c.ArgString(2);
    if (from.empty() || to.empty()) {
        c.Report(Sjis("コピー元、コピー先ファイルを指定してください。"));
        return;
    }
    bool done = false;
    std::vector<uint8_t> bytes;
    const auto source = ExistingSave(c, from);
    if (source && ReadSaveFile(c.Engine().files.Loose(), Folder(c), from, bytes)) {
        const auto target = ExistingSave(c, to);
        done = (target && *target == *source) || WriteSaveFile(c.Engine().files.Loose(), Folder(c), to, bytes);
    }
    AnswerInt(c, done ? 1 : 0);
}

constexpr TCommandRow<Handler> kRows[] = {
    {"s", &Save},    {"l", &Load},     {"d", &Delete}, {"g", &Exists},     {"?g", &Exists},
    {"gd", &Details}, {"?gd", &Details}, {"c", &Retitle}, {"cp", &Copy},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool SaveDataFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) { return kCommands.Run(code, c); }

}  // namespace vek
