// The command family of the miscellaneous object `misc`: text check values
// and scrambling, file names taken apart, files on disk tested for and
// copied out of the game data, small facts of the engine, the current and
// special folders, the clock, and addresses and documents opened with the
// desktop's opener (through the engine's shell).
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool MiscFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
