// The command family of the predefined `flash` object. There is no Flash
// runtime to play a movie with, so the family answers as a player that never
// has a movie loaded: a load fails with the script's usual report, the
// players' operations do nothing, the queries give nothing loaded, and only
// the place and size are kept so that the script reads back what it set.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool FlashFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
