// The engine's object types: every type word a script can declare, with the
// constructor of its objects and the chain of command families they answer.
// Types whose commands are not built yet are plain objects of their type:
// declaring them works, and a command on them is reported as unknown.
// Adding a type is one row here plus the type's own files.
#pragma once

#include "script/VekObjectTypes.h"

namespace vek {

// The table script threads of the engine dispatch through.
TObjectTypeTable EngineObjectTypes();

}  // namespace vek
