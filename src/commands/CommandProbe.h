// Whether an object type knows a command name, asked of its command
// families themselves, without running the command: a porter's checker
// reads a whole game's scripts this way before anyone plays it.
//
// A family is called as the dispatcher calls it, with a context that lends
// it the thread's in-memory parts (settings, path resolver, reader,
// compositor, camera, scene, key bindings, a silent sound object) and stops
// it at the first thing only a running command does (reading an argument,
// answering, reporting, a request); a command table it looks the code up in
// stops it at a hit. So every family answers from its own table or switch,
// a family added later included, and none needs code for the question.
#pragma once

#include <cstdint>

#include "script/VekObjectTypes.h"

namespace vek {

enum class TCommandKnowledge {
    Unknown,     // no family of the type takes the name
    Known,
    CannotTell,  // a family needs what a probe cannot lend to decide
};

// The answer of the type's family chain, most particular first, for a code
// (PackName in script/VekScriptSplit.h). Main thread only; the first call
// builds the probe (a few objects, a silent sound object).
TCommandKnowledge TypeKnowsCommand(TObjectTypeTable types, const TObjectTypeRow& row, int32_t code);

}  // namespace vek
