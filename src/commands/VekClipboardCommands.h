// The command family of the clipboard object `clip`: text to and from the
// desktop's clipboard, and a list object's lines as that text.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool ClipboardFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
