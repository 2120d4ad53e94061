// Fuzzes a script thread with what it reads from outside: a saved thread
// state (first byte even) or script lines run as commands (first byte odd).
// Either must be refused or run with reports, never crash, hang or leave a
// thread that cannot step.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/ObjectTypeTable.h"
#include "base/ByteStream.h"
#include "base/ErrorLog.h"
#include "script/VekScriptLib.h"
#include "FuzzThread.h"

using namespace vek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TVekScript& thread = fuzz::GameThread();
    thread.Reset();
    ClearErrors();
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        ByteReader in(data + 1, size - 1);
        std::string error;
        if (thread.LoadState(in, error)) {
            ByteWriter out;
            thread.SaveState(out);
        }
    } else {
        size_t start = 0;
        for (int n = 0; n < 200 && start < input.size(); ++n) {
            size_t end = input.find('\n', start);
            if (end == std::string_view::npos) end = input.size();
            thread.ExecuteLine(input.substr(start, end - start));
            thread.ExecuteCommand(input.substr(start, end - start));
            start = end + 1;
        }
    }
    // Whatever happened, the thread still steps.
    thread.Settings().commandsPerFrame = 50;
    thread.Step(16, false, true);
    return 0;
}
