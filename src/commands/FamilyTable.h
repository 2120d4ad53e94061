// A command family's names and handlers as a fixed hash table built at
// compile time: finding the handler of a command code costs one multiply and
// a probe or two, whatever the family's size, and nothing is allocated. A
// name written twice stops the build.
//
//     constexpr TFamilyEntry kMath[] = {{"abs", &Abs}, {"sqr", &Sqr}};
//     constexpr TFamilyTable<std::size(kMath)> kMathTable(kMath);
//     bool MathFamily(ICommandContext& c, TVekObjectDataCustom& o, int32_t code) {
//         return kMathTable.Run(c, o, code);
//     }
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "script/VekScriptSplit.h"

namespace vek {

class ICommandContext;
class TVekObjectDataCustom;

using TFamilyHandler = void (*)(ICommandContext& context, TVekObjectDataCustom& object);

struct TFamilyEntry {
    const char* name;
    TFamilyHandler handler;
};

template <size_t N>
class TFamilyTable {
public:
    constexpr explicit TFamilyTable(const TFamilyEntry (&entries)[N]) {
        for (const TFamilyEntry& e : entries) {
            const int32_t code = CommandCode(e.name);
            // A name of more than four bytes could never be called.
            if (code == -1 || !e.handler) throw "command name longer than four bytes, or no handler";
            size_t i = Slot(code);
            while (slots_[i].handler) {
                if (slots_[i].code == code) throw "command name given twice";
                i = (i + 1) & kMask;
            }
            slots_[i] = {code, e.handler};
        }
    }

    TFamilyHandler Find(int32_t code) const {
        for (size_t i = Slot(code);; i = (i + 1) & kMask) {
            if (!slots_[i].handler) return nullptr;
            if (slots_[i].code == code) return slots_[i].handler;
        }
    }

    // Runs the command when the family knows it.
    bool Run(ICommandContext& context, TVekObjectDataCustom& object, int32_t code) const {
        const TFamilyHandler handler = Find(code);
        if (!handler) return false;
        handler(context, object);
        return true;
    }

private:
    // At most half full, so an unknown code meets an empty slot soon.
    static constexpr size_t kSlots = std::bit_ceil(N * 2 < 8 ? size_t{8} : N * 2);
    static constexpr size_t kMask = kSlots - 1;
    static constexpr int kShift = 32 - std::countr_zero(kSlots);

    // Fibonacci hashing: codes of short names differ in their low bytes
    // only, which the multiply spreads into the high bits kept.
    static constexpr size_t Slot(int32_t code) {
        return static_cast<size_t>((static_cast<uint32_t>(code) * 0x9E3779B1u) >> kShift);
    }

    struct Row {
        int32_t code = 0;
        TFamilyHandler handler = nullptr;
    };
    Row slots_[kSlots] = {};
};

}  // namespace vek
