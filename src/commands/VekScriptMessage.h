// The message family: the commands of message windows ("msg", and the
// windows inside buttons), which add text and tags, clear and advance,
// set the layout and the line-breaking sets, and drive the voice.
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

class TMessageLib;

// Runs a message-family command on a window; false when the code is not
// one of the family's.
bool MessageCommands(ICommandContext& context, TMessageLib& window, int32_t code);

// The family as a row of the object type table.
bool MessageFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
