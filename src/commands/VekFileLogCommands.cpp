// The `flog` command family (see VekFileLogCommands.h). Prefixes and file
// names are folded everywhere, so what `a` stored, `d` removes, and a count
// `s` stored under capitals, `g` finds. The counts are the engine's, shared
// by both threads; without them `g` answers -1 and `s` stores nothing.
#include "commands/VekFileLogCommands.h"

#include <string>

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "storage/FileViewLog.h"
#include "storage/TLabelLog.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TFileViewLog& views);

void AddPrefix(ICommandContext& c, TFileViewLog& views) { views.AddPrefix(c.ArgString(1)); }

void RemovePrefix(ICommandContext& c, TFileViewLog& views) { views.RemovePrefix(c.ArgString(1)); }

void Restart(ICommandContext&, TFileViewLog& views) {
    views.SetOff(false);
    views.ClearPrefixes();
}

void Get(ICommandContext& c, TFileViewLog& views) {
    TLabelLog* counts = views.Counts();
    AnswerInt(c, counts ? counts->Value(c.ArgString(1)) : TLabelLog::kMissing);
}

void Set(ICommandContext& c, TFileViewLog& views) {
    const std::string name = c.ArgString(1);
    const int32_t count = c.ArgInt(2);
    if (TLabelLog* counts = views.Counts()) counts->Record(name, count, true);
}

void ClearCounts(ICommandContext&, TFileViewLog& views) {
    if (TLabelLog* counts = views.Counts()) counts->Clear();
}

// A flag counts only when it is 1.
void Lock(ICommandContext& c, TFileViewLog& views) { views.SetOff(c.ArgInt(1) == 1); }

void LockQuery(ICommandContext& c, TFileViewLog& views) { AnswerInt(c, views.Off() ? 1 : 0); }

constexpr TCommandRow<Handler> kRows[] = {
    {"a", &AddPrefix}, {"d", &RemovePrefix}, {"i", &Restart},  {"g", &Get},
    {"s", &Set},       {"cc", &ClearCounts}, {"lk", &Lock},    {"?lk", &LockQuery},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool FileLogFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, c.FileViews());
}

}  // namespace vek
