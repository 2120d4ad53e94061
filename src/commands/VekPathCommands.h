// The command family of the path object `path`: the search folders of the
// thread's path resolver and the lock flag kept with them. It acts on the
// partner thread's resolver while the partner switch is on.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool PathFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
