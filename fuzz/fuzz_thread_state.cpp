// Fuzz target: the staged parser of a thread's saved state. A state that is
// refused must leave the thread exactly as it was (its own saved state
// unchanged); one that loads must save again and load once more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "base/ErrorLog.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekScriptLib.h"

namespace {

using namespace vek;

TVekScript& Thread() {
    static TVekScript* thread = [] {
        SetErrorLogPath("/dev/null");
        auto* t = new TVekScript("GameThread", EngineObjectTypes());
        t->Initialize({}, nullptr, 16, 16);
        return t;
    }();
    return *thread;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TVekScript& thread = Thread();
    thread.Reset();
    thread.ExecuteLine("\\gvar,int,mark\\cal,mark=3\\gvar,img,pic");
    ClearErrors();
    ByteWriter before;
    thread.SaveState(before);
    ByteReader in(data, size);
    std::string error;
    if (!thread.LoadState(in, error)) {
        ByteWriter after;
        thread.SaveState(after);
        if (after.Data() != before.Data()) __builtin_trap();
        return 0;
    }
    ByteWriter again;
    thread.SaveState(again);
    ByteReader back(again.Data());
    if (!thread.LoadState(back, error)) __builtin_trap();
    ClearErrors();
    return 0;
}
