// The hit family: "?hit" asks whether the object is among the objects the
// scene finds under a point (the given one, or the pointer), which stops at
// the first blocking object, so an object covered by one is not hit.
#include "scene/uVekObjectManager.h"
#include "commands/VekScriptImage.h"
#include "script/VekScriptSplit.h"

namespace vek {

bool HitFamily(ICommandContext& c, TVekObjectDataCustom& object, int32_t code) {
    if (code != CommandCode("?hit")) return false;
    c.ClearResults();
    int32_t x = 0, y = 0;
    if (!c.ArgEmpty(1) && !c.ArgEmpty(2)) {
        x = c.ArgInt(1);
        y = c.ArgInt(2);
    } else {
        c.PointerPosition(x, y);
    }
    constexpr uint16_t kDrawLayers = 4094;  // layers 1 to 11
    for (TVekObjectDataCustom* o : c.Objects().ObjectsAt(c.InputMask(), x, y, kDrawLayers)) {
        if (o == &object) {
            c.SetResultInt(0, 1);
            break;
        }
    }
    return true;
}

}  // namespace vek
