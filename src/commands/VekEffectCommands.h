// The command families of the screen effects ("eff": the graphic's freeze,
// fades, rule wipes, colour fades, background, afterimage and the transition
// animation's sound channels) and of the camera ("cam").
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

bool EffectCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool CameraCommands(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
