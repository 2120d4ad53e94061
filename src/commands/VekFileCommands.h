// The command family of file objects (`\var,file,table`): a text file of
// the game read into lines, its line count, a line by number, a value by
// "key=value" key, and its name.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool FileFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
