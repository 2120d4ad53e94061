// The `path` command family (see VekPathCommands.h). The lock flag is only
// kept and saved for the script; nothing in the engine reads it.
#include "commands/VekPathCommands.h"

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"
#include "script/uVekPath.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, TVekPath& path);

void Add(ICommandContext& c, TVekPath& path) { path.AddFolder(c.ArgString(1)); }

void Remove(ICommandContext& c, TVekPath& path) { path.RemoveFolder(c.ArgString(1)); }

void Clear(ICommandContext&, TVekPath& path) { path.ClearFolders(); }

// A flag counts only when it is 1.
void Lock(ICommandContext& c, TVekPath& path) { path.SetLocked(c.ArgInt(1) == 1); }

void LockQuery(ICommandContext& c, TVekPath& path) {
    AnswerInt(c, path.Locked() ? 1 : 0);
}

constexpr TCommandRow<Handler> kRows[] = {
    {"a", &Add}, {"d", &Remove}, {"i", &Clear}, {"lk", &Lock}, {"?lk", &LockQuery},
};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool PathFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, PartnerTarget(c).Path());
}

}  // namespace vek
