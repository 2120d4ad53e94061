// The button family: the commands of "btn" and "sbtn" objects of their own
// (clicking, the checked and locked flags, polling the click pulse); their
// placement, pictures and captions come from the image, hit and message
// families.
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

class TButtonLib;

// Runs a button-family command on a button; false when the code is not one
// of the family's.
bool ButtonCommands(ICommandContext& context, TButtonLib& button, int32_t code);

// The family as a row of the object type table.
bool ButtonFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
