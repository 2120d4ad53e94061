// The command family of list objects (`\var,list,names`): lines added,
// inserted, replaced, deleted, sorted, read from a game file, written to a
// file in the game folder, looked up by text or by "key=value" key.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool ListFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
