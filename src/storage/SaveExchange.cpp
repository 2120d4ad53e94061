// The exchange of two save files (see SaveExchange.h).
#include "storage/SaveExchange.h"

#include <fcntl.h>
#include <stdio.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "storage/GamePathPolicy.h"
#include "storage/SaveFolder.h"

namespace vek {
namespace {

constexpr std::string_view kPrefix = "~exchange-";
constexpr std::string_view kSuffix = ".tmp";

bool PlainName(std::string_view name) {
    return IsSafeSaveName(name) && name.find('\\') == std::string_view::npos &&
           name.find('/') == std::string_view::npos;
}

// Where a name of the folder lives on disk: the existing file (in any
// letter case), or the path a new file of that name gets.
std::optional<std::string> HostPath(const std::string& folder, std::string_view name) {
    if (auto found = FindSaveFile(folder, name)) return found;
    return ResolveGamePathForWrite(folder + "\\" + std::string(name));
}

bool Exists(const std::optional<std::string>& path) {
    std::error_code ec;
    return path && std::filesystem::exists(std::filesystem::symlink_status(*path, ec));
}

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

// One atomic exchange of two existing files; false where the system or
// the file system has none (the caller then renames through a temporary).
bool AtomicExchange(const std::string& a, const std::string& b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a;
    (void)b;
    return false;
#endif
}

void Heard(const TExchangeHooks* hooks, int step) {
    if (hooks && hooks->afterRename) hooks->afterRename(step, hooks->data);
}

// The two names a temporary records; false for any other file.
bool ParseTemporary(std::string_view file, std::string& a, std::string& b) {
    if (file.substr(0, kPrefix.size()) != kPrefix || file.size() < kPrefix.size() + kSuffix.size() ||
        file.substr(file.size() - kSuffix.size()) != kSuffix)
        return false;
    std::string_view rest = file.substr(kPrefix.size(), file.size() - kPrefix.size() - kSuffix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 4) return false;
    size_t length = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    rest.remove_prefix(dash + 1);
    if (length == 0 || length >= rest.size()) return false;
    a = rest.substr(0, length);
    b = rest.substr(length);
    return PlainName(a) && PlainName(b);
}

}  // namespace

std::string ExchangeTemporaryName(std::string_view a, std::string_view b) {
    // The length of the first name keeps the two apart whatever they hold.
    return std::string(kPrefix) + std::to_string(a.size()) + "-" + std::string(a) + std::string(b) +
           std::string(kSuffix);
}

TExchangeResult ExchangeSaveFiles(const std::string& folder, std::string_view a, std::string_view b,
                                  const TExchangeHooks* hooks) {
    if (a == b) return TExchangeResult::Done;
    if (!PlainName(a) || !PlainName(b)) return TExchangeResult::Failed;
    const auto pathA = HostPath(folder, a), pathB = HostPath(folder, b);
    if (!pathA || !pathB) return TExchangeResult::Failed;
    const bool hasA = Exists(pathA), hasB = Exists(pathB);
    // Read both through before touching either: something under a name
    // that does not read is not taken for a free name.
    std::vector<uint8_t> bytes;
    if ((hasA && !ReadSaveFile(folder, a, bytes)) || (hasB && !ReadSaveFile(folder, b, bytes)))
        return TExchangeResult::Unreadable;
    if (!hasA && !hasB) return TExchangeResult::Done;

    bool ok = false;
    if (!hasB) {
        ok = Rename(*pathA, *pathB);
    } else if (!hasA) {
        ok = Rename(*pathB, *pathA);
    } else if (!(hooks && hooks->forceRenames) && AtomicExchange(*pathA, *pathB)) {
        ok = true;
    } else {
        const auto temp = ResolveGamePathForWrite(folder + "\\" + ExchangeTemporaryName(a, b));
        if (temp && !Exists(temp) && Rename(*pathA, *temp)) {
            Heard(hooks, 1);
            if (!Rename(*pathB, *pathA)) {
                // B stays where it was; A goes back.
                Rename(*temp, *pathA);
            } else {
                Heard(hooks, 2);
                // Should this fail, the temporary is finished at the next
                // start, as after a kill here.
                ok = Rename(*temp, *pathB);
            }
        }
    }
    SaveFolderChanged();
    return ok ? TExchangeResult::Done : TExchangeResult::Failed;
}

int RecoverSaveExchanges(const std::string& folder) {
    // Whatever was listed before may have changed under another process.
    SaveFolderChanged();
    const auto dir = ResolveGamePathForRead(folder);
    if (!dir) return 0;
    std::vector<std::string> temporaries;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*dir, ec)) {
        const std::string file = entry.path().filename().string();
        std::string a, b;
        if (ParseTemporary(file, a, b)) temporaries.push_back(file);
    }
    int recovered = 0;
    for (const std::string& file : temporaries) {
        std::string a, b;
        ParseTemporary(file, a, b);
        const std::string temp = (std::filesystem::path(*dir) / file).string();
        const auto pathA = HostPath(folder, a), pathB = HostPath(folder, b);
        if (!pathA || !pathB) continue;
        const bool hasA = Exists(pathA), hasB = Exists(pathB);
        // The temporary holds A's save. With A's name free the exchange
        // stopped before B moved: undo. With B's name free B had moved
        // into A's: finish. With both taken nothing is certain, and
        // nothing is thrown away: the temporary stays.
        bool moved = false;
        if (!hasA) moved = Rename(temp, *pathA);
        else if (!hasB) moved = Rename(temp, *pathB);
        else
            std::fprintf(stderr, "vek: an interrupted exchange left \"%s\" beside both saves; it is kept\n",
                         file.c_str());
        if (moved) ++recovered;
    }
    if (recovered > 0) SaveFolderChanged();
    return recovered;
}

}  // namespace vek
