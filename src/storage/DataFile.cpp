// Loose files only, until the pack layer arrives: names are resolved relative
// to the current directory (the game folder).
#include "storage/DataFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Names.h"

namespace vek {
namespace {

std::string ToHostPath(std::string_view name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// Only regular files: a folder opens as a stream on Linux but throws when read.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string ResolveDataFile(std::string_view name) {
    return IsFile(ToHostPath(name)) ? std::string(name) : std::string();
}

std::unique_ptr<TMemoryStream> OpenDataFile(std::string_view name) {
    std::string path = ToHostPath(name);
    if (!IsFile(path)) return nullptr;
    std::ifstream f(path, std::ios::binary);
    if (!f) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

}  // namespace vek

namespace vek {
// No pack reader yet: opening packs fails honestly, so start-up stops with
// its "no data" message rather than running on loose files.
bool OpenPacks(std::string_view) { return false; }
void ClosePacks() {}
bool SlotInUse(int) { return false; }
void SetLooseFilesAllowed(bool) {}
void SetHooks(ExistsHook, OpenHook) {}
void SetChecksumCheck(bool) {}
void SetChecksumFailureHandler(std::function<void(const std::string&)>) {}
}  // namespace vek
