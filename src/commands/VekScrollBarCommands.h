// The scroll-bar family: the commands of "bar" objects (their pictures,
// place and opacity with their curves, the position and its maximum, group
// masks, sound channels, the blocking flag and the user values) and their
// queries, which clear the Result arrays first.
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

// The family as a row of the object type table.
bool ScrollBarFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
