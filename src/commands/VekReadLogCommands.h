// The command family of the read-text log object (`llog`, type "slog"): the
// lines read under each label, whether the current text was read, and the
// thread's switch that stops recording.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

bool ReadLogFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
