// The game thread the script-thread fuzz targets feed: made once, with the
// engine's object types and no services, its error log discarded.
#pragma once

#include "base/ErrorLog.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekScriptLib.h"

namespace vek::fuzz {

// `setup` runs once, after the thread is made (variables every input
// expects to find).
inline TVekScript& GameThread(const char* setup = nullptr) {
    static TVekScript* thread = [setup] {
        SetErrorLogPath("/dev/null");
        auto* t = new TVekScript("GameThread", EngineObjectTypes());
        t->Initialize({}, nullptr, 16, 16);
        if (setup) t->ExecuteLine(setup);
        return t;
    }();
    return *thread;
}

}  // namespace vek::fuzz
