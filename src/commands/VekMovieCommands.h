// The command family of the predefined `show` object: the engine's movie
// player (animation/MoviePlayer), shared by both threads.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool MovieFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
