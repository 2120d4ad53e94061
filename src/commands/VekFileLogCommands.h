// The command family of the viewed-files log object (type "flog"): the
// thread's prefixes of the files worth counting, its counting switch, and
// the counts themselves.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool FileLogFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
