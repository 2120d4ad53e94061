// The `dat` command family (see VekSaveDataCommands.h). Every name is a file
// of the save folder and goes through the game path rules, so a name with
// "..", a drive or a leading separator never leaves the folder, and a name
// in another letter case finds the file that is there. Saving and loading
// act on the partner thread while the partner switch is on.
#include "commands/VekSaveDataCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/DayCount.h"
#include "base/ShiftJis.h"
#include "commands/CommandTable.h"
#include "scene/ImageRecord.h"
#include "script/VekCommandContext.h"
#include "services/EngineContext.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c);

constexpr size_t kTitleBytes = 127;

std::string SavePath(ICommandContext& c, const std::string& name) { return c.Engine().saveFolder + "\\" + name; }

std::optional<std::string> ExistingSave(ICommandContext& c, const std::string& name) {
    if (name.empty()) return std::nullopt;
    return ResolveGamePathForRead(SavePath(c, name));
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
    const auto path = ExistingSave(c, c.ArgString(1));
    const bool deleted = path && std::remove(path->c_str()) == 0;
    // The folder listing would still show the file.
    if (deleted) LooseFiles().Forget();
    AnswerInt(c, deleted ? 1 : 0);
}

// The header of the named save, or nothing when it does not read.
std::optional<TVekSaveData> Header(ICommandContext& c) {
    const auto path = ExistingSave(c, c.ArgString(1));
    TVekSaveData save;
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
    const auto path = ExistingSave(c, c.ArgString(1));
    TVekSaveData save;
    bool done = false;
    if (path && save.ReadSave(*path, true, true)) {
        std::string titles[4];
        for (size_t i = 0; i < 4; ++i) titles[i] = CutSjis(c.ArgString(i + 2), kTitleBytes);
        save.SetInfo(titles[0], titles[1], titles[2], titles[3], save.Message(), save.SaveTime());
        done = save.WriteSave(*path, save.Enciphered(), save.Compressed());
    }
    AnswerInt(c, done ? 1 : 0);
}

// Read whole, then written through the atomic writer: a copy onto itself
// is a successful no-op instead of a truncated file.
void Copy(ICommandContext& c) {
    const std::string from = c.ArgString(1), to = c.ArgString(2);
    if (from.empty() || to.empty()) {
        c.Report(Sjis("コピー元、コピー先ファイルを指定してください。"));
        return;
    }
    bool done = false;
    std::vector<uint8_t> bytes;
    const auto source = ExistingSave(c, from);
    if (source && ReadHostFile(*source, bytes)) {
        const auto target = ResolveGamePathForWrite(SavePath(c, to));
        if (target && *target == *source) done = true;
        else if (target) done = WriteGameFile(SavePath(c, to), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
