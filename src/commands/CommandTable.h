// A command family's table from packed command codes to handlers, built at
// compile time: the codes are spread over a power-of-two slot array by a
// multiply-shift hash whose multiplier is searched for until no two codes
// share a slot. A lookup is one multiplication, one shift and one compare,
// whatever the number of commands, and never allocates. A name longer than
// four bytes (it could never be called) or a name written twice stops the
// build. (A row without a handler is not caught here: with the undefined-
// behaviour sanitizer the compiler cannot test a function's address in a
// constant evaluation. Such a row answers as an unknown command.)
//
// The handler type is the family's own: a family that acts on one part of
// the thread or of the object finds it once and hands it to every handler.
//
//     using Handler = void (*)(ICommandContext& c, TVekPath& path);
//     constexpr TCommandRow<Handler> kRows[] = {{"a", &Add}, {"d", &Remove}};
//     constexpr TCommandTable kCommands(kRows);
//     bool PathFamily(ICommandContext& c, TVekObjectDataCustom&, int32_t code) {
//         return kCommands.Run(code, c, PartnerTarget(c).Path());
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "script/VekScriptSplit.h"

namespace vek {

// Set on a thread while a probe asks the families whether they know a code
// (commands/CommandProbe.h): a table that finds the code then throws
// TCommandProbeHit instead of handing out its handler, so nothing runs.
inline thread_local bool commandProbeActive = false;
struct TCommandProbeHit {};

template <class Handler>
struct TCommandRow {
    const char* name;
    Handler handler;
};

template <class Handler, size_t N>
class TCommandTable {
public:
    consteval explicit TCommandTable(const TCommandRow<Handler> (&rows)[N]) {
        int32_t codes[N] = {};
        for (size_t i = 0; i < N; ++i) {
            codes[i] = CommandCode(rows[i].name);
            // A throw in a constant evaluation is a build error with this text.
            if (codes[i] == -1 || codes[i] == 0) throw "command name empty or longer than four bytes";
            for (size_t j = 0; j < i; ++j)
                if (codes[j] == codes[i]) throw "command name given twice";
        }
        // Slots at least four times the commands: a random multiplier then
        // spreads them without a collision often enough that the search
        // ends after a few dozen tries.
        uint32_t multiplier = 0x9E3779B1u;
        for (;; multiplier += 0x6A09E668u) {
            bool used[kSlots] = {};
            bool clash = false;
            for (size_t i = 0; i < N && !clash; ++i) {
                const size_t s = Slot(codes[i], multiplier);
                clash = used[s];
                used[s] = true;
            }
            if (!clash) break;
        }
        multiplier_ = multiplier;
        for (size_t i = 0; i < N; ++i) {
            const size_t s = Slot(codes[i], multiplier);
            codes_[s] = codes[i];
            handlers_[s] = rows[i].handler;
        }
    }

    // The handler of a code, or nullptr when the family does not know it.
    Handler Find(int32_t code) const {
        const size_t s = Slot(code, multiplier_);
        const Handler handler = codes_[s] == code ? handlers_[s] : nullptr;
        if (handler && commandProbeActive) throw TCommandProbeHit{};
        return handler;
    }

    // Runs the handler of a code with the arguments; false when the family
    // does not know the code.
    template <class... Args>
    bool Run(int32_t code, Args&&... args) const {
        const Handler handler = Find(code);
        if (!handler) return false;
        handler(std::forward<Args>(args)...);
        return true;
    }

private:
    static constexpr int kBits = [] {
        int b = 3;
        while ((size_t{1} << b) < 4 * N) ++b;
        return b;
    }();
    static constexpr size_t kSlots = size_t{1} << kBits;

    static constexpr size_t Slot(int32_t code, uint32_t multiplier) {
        return static_cast<size_t>((static_cast<uint32_t>(code) * multiplier) >> (32 - kBits));
    }

    uint32_t multiplier_ = 0;
    int32_t codes_[kSlots] = {};
    Handler handlers_[kSlots] = {};
};

}  // namespace vek
