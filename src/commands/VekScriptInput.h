// Command families of the input object `inp` (keys, pointer, wheel, pending
// clicks, keyboard selection, the input switches of the thread) and of the
// system key object `skey` (the thread's key bindings).
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool InputFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool SystemKeyFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
