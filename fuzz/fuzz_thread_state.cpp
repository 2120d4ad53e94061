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
#include "FuzzThread.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TVekScript& thread = fuzz::GameThread();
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
