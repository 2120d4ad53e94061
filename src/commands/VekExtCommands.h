// The command family of the object type `ext` (type 37): a text handed to
// the engine as the thread's request text, and a pause of one frame.
#pragma once

#include <cstdint>

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

// `s,text` leaves the text as the thread's request text; `s` and `i` then
// let one frame be drawn before the next command, as \draw does.
bool ExtFamily(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
