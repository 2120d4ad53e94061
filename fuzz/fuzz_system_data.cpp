// Fuzz target: reading system data into a game thread. First byte even: the
// bytes are the whole file; odd: they are the three sections, behind a
// header and seal made here. A refused file changes nothing: the thread's
// system variables are the ones it had.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ByteStream.h"
#include "base/ErrorLog.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekScriptLib.h"
#include "FuzzThread.h"
#include "services/EngineContext.h"
#include "storage/VekSaveData.h"

namespace {

using namespace vek;

std::vector<uint8_t> SystemFile(const uint8_t* data, size_t size, uint32_t seed) {
    ByteWriter w;
    char magic[16] = {};
    std::memcpy(magic, "VEKSYSDATA12", 12);
    w.Bytes(magic, 16);
    const std::vector<uint8_t> check = SaveKeyCheck(seed);
    w.Bytes(check.data(), check.size());
    w.Zeros(304 - w.Size());
    w.Bytes(data, size);
    return Seal(w.Data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TVekScript& thread = fuzz::GameThread("\\svar,int,kept\\cal,kept=7");
    const uint32_t seed = static_cast<uint32_t>(thread.Engine().settings.CodeKey);
    const std::vector<uint8_t> file =
        (data[0] & 1) ? SystemFile(data + 1, size - 1, seed) : std::vector<uint8_t>(data + 1, data + size);
    const std::vector<uint8_t> before = thread.SystemDataBytes();
    if (!thread.ReadSystemDataBytes(file)) {
        if (thread.SystemDataBytes() != before) __builtin_trap();
        return 0;
    }
    // Read: put the known state back for the next input.
    if (!thread.ReadSystemDataBytes(before)) __builtin_trap();
    ClearErrors();
    return 0;
}
