// The `ext` family (see VekExtCommands.h).
#include "commands/VekExtCommands.h"

#include "script/VekCommandContext.h"
#include "script/VekScriptSplit.h"

namespace vek {

bool ExtFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    if (code == CommandCode("s")) {
        // No request code goes with the text: the engine's frame step acts
        // on none, the text is only kept for whoever reads it.
        c.Request(TSystemRequest::None, c.ArgText(1));
    } else if (code != CommandCode("i")) {
        return false;
    }
    c.SetDrawWait(1);
    return true;
}

}  // namespace vek
