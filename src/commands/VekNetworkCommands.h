// The command family of the network object `tcp`. The engine offers no
// network service to scripts: the family accepts what games send so that
// a game written for it still runs.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

// Every command is accepted and does nothing: no socket is opened and no
// name is resolved.
bool NetworkFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
