// The command family of the save data object `dat`: games saved, loaded,
// deleted, copied and their headers read or retitled, by file name in the
// save folder.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool SaveDataFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
