// The button family (see VekScriptButton.h). A flag is set by the low byte
// of its value, so 256 counts as off.
#include "commands/VekScriptButton.h"

#include "script/VekScriptSplit.h"
#include "text/ButtonObject.h"

namespace vek {
namespace {

constexpr int32_t C(const char* name) { return CommandCode(name); }

bool LowByte(ICommandContext& c) { return (c.ArgInt(1) & 0xFF) != 0; }

void Answer(ICommandContext& c, bool yes) {
    c.ClearResults();
    if (yes) c.SetResultInt(0, 1);
}

}  // namespace

bool ButtonCommands(ICommandContext& c, TButtonLib& b, int32_t code) {
    switch (code) {
        case C("bc"):
            // At the button's own anchor point, as a player pointing at it.
            b.Click(c.InputMask(), b.X + b.AnchorDX, b.Y + b.AnchorDY);
            return true;
        case C("ck"): b.SetChecked(LowByte(c)); return true;
        case C("?ck"): Answer(c, b.Checked()); return true;
        case C("lk"): b.SetLocked(LowByte(c)); return true;
        case C("?lk"): Answer(c, b.Locked()); return true;
        case C("?bc"): Answer(c, b.PollClick()); return true;
        default: return false;
    }
}

bool ButtonFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    TButtonLib* b = ButtonOf(object);
    return b ? ButtonCommands(c, *b, code) : false;
}

}  // namespace vek
