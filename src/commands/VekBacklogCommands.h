// The command family of the backlog object `log`: the backlog ring both
// threads share, cleared, added to, counted and read by age.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool BacklogFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
