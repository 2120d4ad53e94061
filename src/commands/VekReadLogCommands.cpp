// The `slog` command family (see VekReadLogCommands.h). The log is the
// engine's, shared by both threads; keys are folded on the way in and out,
// so a key written with capitals is found again. A thread without a log
// answers -1 and stores nothing.
#include "commands/VekReadLogCommands.h"

#include <string>

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "storage/TLabelLog.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TLabelLog* log);

void Get(ICommandContext& c, TLabelLog* log) { AnswerInt(c, log ? log->Value(c.ArgString(1)) : TLabelLog::kMissing); }

// Replaces the value whether it is larger or smaller.
void Set(ICommandContext& c, TLabelLog* log) {
    const std::string key = c.ArgString(1);
    const int32_t value = c.ArgInt(2);
    if (log) log->Record(key, value, true);
}

void Read(ICommandContext& c, TLabelLog*) { AnswerInt(c, c.PositionRead() ? 1 : 0); }

void Clear(ICommandContext&, TLabelLog* log) {
    if (log) log->Clear();
}

// A flag counts only when it is 1.
void Lock(ICommandContext& c, TLabelLog*) { c.SetReadLogStopped(c.ArgInt(1) == 1); }

void LockQuery(ICommandContext& c, TLabelLog*) { AnswerInt(c, c.ReadLogStopped() ? 1 : 0); }

void Resume(ICommandContext& c, TLabelLog*) { c.SetReadLogStopped(false); }

constexpr TCommandRow<Handler> kRows[] = {
    {"g", &Get}, {"s", &Set}, {"k", &Read}, {"cc", &Clear}, {"lk", &Lock}, {"?lk", &LockQuery}, {"i", &Resume},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool ReadLogFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, c.ReadLog());
}

}  // namespace vek
