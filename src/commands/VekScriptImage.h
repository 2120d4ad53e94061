// The command families of image objects: the image family (placement,
// fades, motions, loading, the object's fields) and the hit family.
#pragma once

#include <cstdint>

#include "script/VekCommandContext.h"

namespace vek {

class TImageLib;

// Runs an image-family command on an image object; false when the code is
// not one of the family's.
bool ImageCommands(ICommandContext& context, TImageLib& image, int32_t code);

// The families as rows of the object type table.
bool ImageFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);
bool HitFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
