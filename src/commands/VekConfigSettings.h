// The plain settings of the configuration object `cfg`: screen, cache,
// checksum, frame-rate, message and auto-play settings of the player's
// configuration, each set by its name, read by "?" and its name, and read
// from the factory record by "d" and its name.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool ConfigSettingCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
