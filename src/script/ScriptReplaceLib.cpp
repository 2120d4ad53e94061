// Loading and calling the optional line-replacement library.
#include "script/ScriptReplaceLib.h"

#include <cstring>
#include <vector>

namespace vek {
namespace {

// The buffer size the library was written for.
constexpr size_t kLineBufferSize = 1024;

}  // namespace

bool TScriptReplaceDLL::Load(std::string_view windowsPath) {
    Unload();
    std::string path = FindSharedLibrary(windowsPath);
    if (path.empty() || !library_.Open(path)) return false;
    replace_ = reinterpret_cast<ReplaceFunction>(library_.Symbol("SRReplace"));
    if (!replace_) library_.Close();
    return replace_ != nullptr;
}

void TScriptReplaceDLL::Unload() {
    replace_ = nullptr;
    library_.Close();
}

std::string TScriptReplaceDLL::ReplaceLine(std::string_view line) {
    if (!replace_) return std::string(line);
    // The library was written for a zero-filled buffer of 1024 bytes: a line
    // of up to 1023 bytes and the rest as room to edit in. A longer line would
    // not fit, so rather than cut it every line goes in a buffer of its own
    // length plus those 1024 bytes: a long line reaches the library whole,
    // and a library that lengthens a line near the old limit writes into
    // zeros that belong to us rather than past the end.
    size_t size = line.size() + kLineBufferSize;
    std::vector<char> buffer(size, '\0');
    std::memcpy(buffer.data(), line.data(), line.size());
    replace_(buffer.data());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace vek
