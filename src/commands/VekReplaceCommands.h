// The command family of the replacement object `rep`: the reader's
// replacement table, its on/off switch and the two line prefixes that turn
// plain text lines and empty lines of a scenario into commands. It acts on
// the partner thread's reader while the partner switch is on.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool ReplaceFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
