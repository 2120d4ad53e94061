// The command family of the system object `sys`: the engine's requests
// (quit, exit, menus, save and load screens, resets), and the settings of
// the thread a script steers (play mode, locks, masks, commands per frame,
// names, screen settings, the per-frame event).
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool SystemFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
