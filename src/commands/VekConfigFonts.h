// The font commands of the configuration object `cfg`: the face, anti-
// aliasing level, style and style colour of fonts 0 to 7, set one at a time
// or all eight, read back from the live or the factory settings.
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

bool ConfigFontCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
