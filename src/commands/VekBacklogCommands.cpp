// The `log` command family (see VekBacklogCommands.h). Entries the script
// adds carry no voice start offset and no silence threshold. An entry is
// read by its age: 0 is the newest.
#include "commands/VekBacklogCommands.h"

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "storage/VekLogData.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekLogData& log);

void Clear(ICommandContext&, TVekLogData& log) { log.Clear(); }

// Arguments: name, text, voice, volume, AGC level.
void Add(ICommandContext& c, TVekLogData& log) {
    const std::string name = c.ArgString(1), text = c.ArgString(2), voice = c.ArgString(3);
    const int32_t volume = c.ArgInt(4), agc = c.ArgInt(5);
    log.Add(text, name, agc, volume, 0, 0, voice);
}

// The same with the three texts as written, unevaluated.
void AddAsWritten(ICommandContext& c, TVekLogData& log) {
    log.Add(c.Arg(2), c.Arg(1), c.ArgInt(5), c.ArgInt(4), 0, 0, c.Arg(3));
}

void Count(ICommandContext& c, TVekLogData& log) { AnswerInt(c, log.Count()); }

// The same order as the adding commands take: name, text, voice, volume,
// AGC level.
void Entry(ICommandContext& c, TVekLogData& log) {
    const int32_t age = c.ArgInt(1);
    c.ClearResults();
    c.SetResultStr(0, log.Name(age));
    c.SetResultStr(1, log.Text(age));
    c.SetResultStr(2, log.Voice(age));
    c.SetResultInt(0, log.Volume(age));
    c.SetResultInt(1, log.AgcLevel(age));
}

constexpr TCommandRow<Handler> kRows[] = {
    {"i", &Clear}, {"o", &Add}, {"t", &AddAsWritten}, {"?c", &Count}, {"?o", &Entry},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool BacklogFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    TVekLogData* log = PartnerTarget(c).BacklogData();
    if (!log) return kCommands.Find(code) != nullptr;
    return kCommands.Run(code, c, *log);
}

}  // namespace vek
