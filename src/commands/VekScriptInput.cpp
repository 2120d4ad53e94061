// The `inp` and `skey` command families (see VekScriptInput.h). The objects
// themselves hold nothing: every command acts on the engine's input object
// or on the thread (or, under the partner switch, its partner).
#include "commands/VekScriptInput.h"

#include <string>
#include <vector>

#include "base/Names.h"
#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"
#include "script/VekCommandContext.h"
#include "script/VekScriptSettings.h"
#include "script/VekScriptSplit.h"
#include "text/ButtonObject.h"
#include "text/ScrollBarObject.h"

namespace vek {
namespace {

// The number of ResultInt slots "kl" writes: codes past the sixteenth are dropped, and slots past
// the list are set to 0.
constexpr int kResultSlots = 16;

// Arguments 1.. up to the first empty one.
template <class Each>
void ForEachArgument(ICommandContext& c, Each&& each) {
    // Stops at the first empty argument: with arguments 1 and 3 given and 2 empty, only argument 1
    // is visited.
    for (size_t i = 1; i < c.ArgCount() && !c.ArgEmpty(i); ++i) each(i);
}

// Only a value of exactly 1 counts as on; 2 or -1 count as off.
bool IsFlag(ICommandContext& c, size_t i) { return c.ArgInt(i) == 1; }

// The name is trimmed and its case folded, so " Down " matches "down". Direction names move with
// step 0, and the tab names move by a step with no direction. An unknown name does nothing.
void MoveSelectionByName(ICommandContext& c, const std::string& name) {
    struct Move {
        const char* name;
        int dirX, dirY, step;
    };
    static constexpr Move kMoves[] = {
        {"up", 0, -1, 0},     {"down", 0, 1, 0},     {"left", -1, 0, 0},        {"right", 1, 0, 0},
        {"tabnext", 0, 0, 1}, {"tabprev", 0, 0, -1}, {"tab100next", 0, 0, 100}, {"tab100prev", 0, 0, -100},
    };
    const std::string folded = FoldCase(Trim(name));
    for (const Move& m : kMoves)
        if (folded == m.name) return c.MoveSelection(m.dirX, m.dirY, m.step);
}

}  // namespace

// The partner is chosen only when one exists and this thread's own partnerSwitch is nonzero; the
// partner's setting is never read.
ICommandContext& PartnerTarget(ICommandContext& context) {
    ICommandContext* partner = context.Partner();
    return partner && context.Settings().partnerSwitch != 0 ? *partner : context;
}

// Without an input object the reading commands answer 0 and the acting ones do nothing. Apart from
// "?bsv", these commands write their Results without clearing them first.
bool InputFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    TInput* in = c.Input();
    switch (code) {
        // Answers 1 when any listed key tests true; after the first hit the remaining keys are not
        // tested.
        case CommandCode("k"): {
            bool any = false;
            ForEachArgument(c, [&](size_t i) {
                const auto key = static_cast<uint32_t>(c.ArgInt(i));
                if (!any && in && in->Test(key)) any = true;
            });
            c.SetResultInt(0, any ? 1 : 0);
            return true;
        }
        case CommandCode("kl"): {
            // Each argument is a trigger kind; the codes for which it holds
            // come out as the input object lists them, kinds in order.
            std::vector<std::string> keys;
            ForEachArgument(c, [&](size_t i) {
                if (!in) return;
                for (std::string& k : in->ListKeys(static_cast<uint32_t>(c.ArgInt(i)))) keys.push_back(std::move(k));
            });
            // Each listed code, kept as text, is converted back to a number for its slot.
            for (int i = 0; i < kResultSlots; ++i)
                c.SetResultInt(i, i < static_cast<int>(keys.size()) ? std::stoi(keys[static_cast<size_t>(i)]) : 0);
            return true;
        }
        case CommandCode("mp"):
            c.SetResultInt(0, in ? in->MouseX() : 0);
            c.SetResultInt(1, in ? in->MouseY() : 0);
            return true;
        case CommandCode("smp"):
            if (in) in->MoveCursor(c.ArgInt(1), c.ArgInt(2));
            return true;
        case CommandCode("mw"): c.SetResultInt(0, in ? in->LastWheelDelta() : 0); return true;
        // Answers 1 when the pending count is above zero and sets that count to 1, so a count of 3
        // becomes 1; a count of 0 is left alone.
        case CommandCode("sc"): {
            const bool pending = c.ClickPending() > 0;
            c.SetResultInt(0, pending ? 1 : 0);
            if (pending) c.SetClickPending(1);
            return true;
        }
        // "ms" and "mh", like the selection commands below, change the settings of the partner
        // when the partner switch is on.
        case CommandCode("ms"): PartnerTarget(c).Settings().pointerInput = IsFlag(c, 1) ? 1 : 0; return true;
        case CommandCode("mh"): PartnerTarget(c).Settings().inputRepeat = c.ArgInt(1); return true;
        case CommandCode("sk"):
            if (in) in->InjectKey(static_cast<uint32_t>(c.ArgInt(1)));
            return true;
        case CommandCode("bs"): MoveSelectionByName(PartnerTarget(c), c.ArgString(1)); return true;
        case CommandCode("bsv"): {
            TThreadSettings& s = PartnerTarget(c).Settings();
            s.navAlong = c.ArgInt(1);
            s.navAcross = c.ArgInt(2);
            return true;
        }
        case CommandCode("?bsv"): {
            const TThreadSettings& s = PartnerTarget(c).Settings();
            c.ClearResults();
            c.SetResultInt(0, s.navAlong);
            c.SetResultInt(1, s.navAcross);
            return true;
        }
        case CommandCode("gbc"): {
            // Like the other "g" queries it does not clear: with no
            // unclaimed click the Result arrays stay as they were.
            TButtonHit hit;
            if (!ClaimButtonClick(c.Objects(), hit)) return true;
            c.SetResultObj(0, hit.name);
            for (int i = 0; i < 4; ++i) {
                c.SetResultInt(i, hit.values[i]);
                c.SetResultStr(i, hit.texts[i]);
            }
            return true;
        }
        // Works like "gbc" but for a scroll bar change: it does not clear, and with no change to
        // claim the Results stay as they were.
        case CommandCode("gsc"): {
            TScrollBarHit hit;
            if (!ClaimScrollBarChange(c.Objects(), hit)) return true;
            c.SetResultObj(0, hit.name);
            for (int i = 0; i < 4; ++i) {
                c.SetResultInt(i, hit.values[i]);
                c.SetResultStr(i, hit.texts[i]);
            }
            return true;
        }
        default: return false;
    }
}

// The target thread's system keys are fetched before the code is checked, even for a code this
// family does not know.
bool SystemKeyFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
    TVekSystemKey& keys = PartnerTarget(c).SystemKeys();
    switch (code) {
        // Argument 3 is read as a label and argument 4 as the text of its value; either one left
        // empty is passed on as an empty string.
        case CommandCode("a"): {
            const auto key = static_cast<uint32_t>(c.ArgInt(1));
            const std::string action = c.ArgString(2);
            const std::string label = c.ArgEmpty(3) ? std::string() : c.ArgLabel(3);
            const std::string number = c.ArgEmpty(4) ? std::string() : c.ArgValue(4).text;
            keys.AddBinding(key, action, label, number);
            return true;
        }
        case CommandCode("d"): keys.RemoveBinding(static_cast<uint32_t>(c.ArgInt(1))); return true;
        case CommandCode("i"): keys.ClearBindings(); return true;
        case CommandCode("lk"): keys.SetLocked(IsFlag(c, 1)); return true;
        case CommandCode("?lk"):
            c.ClearResults();
            c.SetResultInt(0, keys.Locked() ? 1 : 0);
            return true;
        default: return false;
    }
}

}  // namespace vek
