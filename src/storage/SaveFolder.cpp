// The save folder (see SaveFolder.h).
#include "storage/SaveFolder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/ShiftJis.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// The game path of a save name: the folder, "\" and the name.
std::string GamePath(const std::string& folder, std::string_view name) {
    // Game paths always use "\" as the separator, whatever the host: folder "SaveData" and name
    // "s1.svd" give "SaveData\s1.svd", which the GamePathPolicy calls then resolve to a host path.
    return folder + "\\" + std::string(name);
}

}  // namespace

bool IsSafeSaveName(std::string_view name) {
    // An empty name is refused, and so is a leading separator of either kind, since it would start
    // outside the folder.
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    // Components by characters: a trail byte 0x5C is not a separator.
    size_t start = 0;
    // The loop runs one step past the last byte, so the final component gets the same ".." test as
    // the ones that end at a separator.
    for (size_t i = 0; i <= name.size();) {
        const bool end = i == name.size();
        if (!end && (name[i] == '\0' || name[i] == ':')) return false;
        // At the end, next is set to i + 1 only to leave the loop; a double-byte character
        // advances by two, so its trail byte is never tested as a separator.
        const size_t next = end ? i + 1 : NextCharPos(name, i);
        if (end || (next == i + 1 && (name[i] == '\\' || name[i] == '/'))) {
            // Only a component that is exactly ".." is refused: "a\..\b" fails, while "..a" and
            // "." pass.
            if (name.substr(start, i - start) == "..") return false;
            start = i + 1;
        }
        i = next;
    }
    return true;
}

bool EnsureSaveFolder(TLooseFiles& files, const std::string& folder) {
    // The folder is already listed, so nothing is made and the listing is kept.
    if (!files.Find(folder).empty()) return true;
    std::error_code ec;
    // With an error_code this overload does not throw; a failure only lands in ec.
    std::filesystem::create_directories(files.PathForNewFile(folder), ec);
    // The listing is dropped before the recheck below, or Find would still answer from the listing
    // made before the folder existed.
    SaveFolderChanged(files);
    // Success needs both: no error, and the folder now found through the listing.
    return !ec && !files.Find(folder).empty();
}

std::optional<std::string> FindSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name) {
    // A refused name never reaches path resolution; it is reported like a missing file.
    if (!IsSafeSaveName(name)) return std::nullopt;
    return ResolveGamePathForRead(files, GamePath(folder, name));
}

bool SaveFileExists(TLooseFiles& files, const std::string& folder, std::string_view name) {
    const auto host = FindSaveFile(files, folder, name);
    // A directory under the name does not count as a save.
    return host && std::filesystem::is_regular_file(*host);
}

bool ReadSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name, std::vector<uint8_t>& out) {
    const auto host = FindSaveFile(files, folder, name);
    return host && ReadHostFile(*host, out);
}

bool WriteSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name, std::span<const uint8_t> bytes) {
    if (!IsSafeSaveName(name)) return false;
    const auto host = ResolveGamePathForWrite(files, GamePath(folder, name));
    if (!host) return false;
    std::string why;
    const bool ok =
        WriteFileAtomically(*host, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &why);
    // The listing is dropped whether or not the write succeeded.
    SaveFolderChanged(files);
    // The name is converted from Shift-JIS only for the message.
    if (!ok) std::fprintf(stderr, "vek: the save file \"%s\" could not be written: %s\n", SjisToUtf8(name).c_str(),
                          why.c_str());
    return ok;
}

bool DeleteSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name) {
    if (!IsSafeSaveName(name)) return false;
    const auto host = FindSaveFile(files, folder, name);
    // No such file counts as already deleted; the listing is left alone because nothing changed.
    if (!host) return true;
    const bool ok = std::remove(host->c_str()) == 0;
    SaveFolderChanged(files);
    return ok;
}

bool RenameSaveFile(TLooseFiles& files, const std::string& folder, std::string_view from, std::string_view to) {
    const auto source = FindSaveFile(files, folder, from);
    if (!source || !IsSafeSaveName(to)) return false;
    const auto target = ResolveGamePathForWrite(files, GamePath(folder, to));
    if (!target) return false;
    // When both names resolve to the same host path nothing is renamed, and the call still
    // succeeds.
    const bool ok = *source == *target || std::rename(source->c_str(), target->c_str()) == 0;
    SaveFolderChanged(files);
    return ok;
}

// Dropping the listing makes the next lookup build it again from disk.
void SaveFolderChanged(TLooseFiles& files) { files.Forget(); }

}  // namespace vek
