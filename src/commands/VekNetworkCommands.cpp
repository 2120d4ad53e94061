// The `tcp` family (see VekNetworkCommands.h).
#include "commands/VekNetworkCommands.h"

namespace vek {

bool NetworkFamily(ICommandContext&, TVekObjectDataCustom&, int32_t) { return true; }

}  // namespace vek
