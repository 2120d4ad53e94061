// The command family of the system data object `sdat`: the system store
// freed, and the system data file read or written.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool SystemDataFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
