// The `sdat` command family (see VekSystemDataCommands.h). It acts on the
// partner thread while the partner switch is on; only the game thread writes
// the file, and a failed read leaves the store as it was.
#include "commands/VekSystemDataCommands.h"

#include "commands/CommandTable.h"
#include "script/VekCommandContext.h"

namespace vek {
namespace {

using Handler = void (*)(ICommandContext& c, ICommandContext& target);

void Clear(ICommandContext&, ICommandContext& target) { target.ClearSystemStore(); }

void Read(ICommandContext& c, ICommandContext& target) {
    const std::string name = c.ArgString(1);
    if (!name.empty()) target.ReadSystemDataFile(name);
}

void Write(ICommandContext& c, ICommandContext& target) {
    const std::string name = c.ArgString(1);
    if (!name.empty()) target.WriteSystemDataFile(name);
}

constexpr TCommandRow<Handler> kRows[] = {{"i", &Clear}, {"l", &Read}, {"s", &Write}};
constexpr TCommandTable kCommands(kRows);

}  // namespace

bool SystemDataFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    return kCommands.Run(code, c, PartnerTarget(c));
}

}  // namespace vek
