// The data-file layer: the only way game data is read.
//
// A name is looked up in the pack archives of GameData\ (highest slot wins),
// the file memory cache and the engine's pseudo-files, and before the engine
// is set up also as a loose file. Names use '\' and any letter case.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/MemoryStream.h"

namespace vek {

class TFileMemoryCache;
class THashFilePack;
class TLooseFiles;

inline constexpr int kPackSlots = 16;
// Files up to this size are kept in the file memory cache after a pack read.
inline constexpr size_t kFileCacheMaxFile = 0x200000;

// The pseudo-files of the engine (generated pictures and the like), asked
// with the normalised name; either may be empty.
using ExistsHook = std::function<bool(const std::string& name)>;
using OpenHook = std::function<std::unique_ptr<TMemoryStream>(const std::string& name)>;

// One game's data files. The engine context owns the game's instance; tools
// and tests make their own. Main thread only.
class TDataFiles {
public:
    TDataFiles();
    ~TDataFiles();
    TDataFiles(const TDataFiles&) = delete;
    TDataFiles& operator=(const TDataFiles&) = delete;

    // The normalised name when the file exists, else empty. A loose script
    // file (".s") never resolves and hides a packed one of the same name.
    std::string Resolve(std::string_view name);

    // The file's bytes in a stream owned by the caller, positioned at 0;
    // nullptr when the file does not exist or cannot be read.
    std::unique_ptr<TMemoryStream> Open(std::string_view name);

    // Opens data0.pack ... data15.pack (with their .hash indexes) in
    // `folder` (the engine passes "GameData\\"). False when none opens or one
    // is damaged; LastError() then says which and why.
    bool OpenPacks(std::string_view folder);
    // Frees all slots, forgets the pack folder and frees the file memory
    // cache.
    void ClosePacks();
    bool SlotInUse(int slot) const;
    // Host path of the folder the packs were found in ("" when none are
    // open); the movie player looks for loose movies in its movie\ subfolder.
    const std::string& PackFolder() const { return packFolder_; }

    // After setup only packs and pseudo-files are read; loose files are read
    // only before the engine is set up. The engine calls this at the end of
    // setup.
    void SetLooseFilesAllowed(bool allowed) { looseAllowed_ = allowed; }

    // The engine's pseudo-files; empty hooks: none.
    void SetPseudoFiles(ExistsHook exists, OpenHook open);

    // Checksum checking of pack entries (the setting CRCCheck), and the
    // handler called with the entry name when a checksum does not match. The
    // handler is expected to end the program (the host's fatal dialog);
    // without one the layer says so on stderr and requests the fatal exit.
    void SetChecksumCheck(bool on);
    void SetChecksumFailureHandler(std::function<void(const std::string& entryName)> handler);

    // The file memory cache: its budget in bytes (0 until the settings are
    // applied), and dropping every entry nobody uses.
    void SetFileCacheCapacity(uint64_t bytes);
    void FlushFileCache();
    TFileMemoryCache* FileCache() { return fileCache_.get(); }

    // Why the last OpenPacks or pack read failed.
    const std::string& LastError() const { return lastError_; }

    // The game folder's loose files (relative to the current directory): the
    // packs, the configuration and the save folder are found through it.
    TLooseFiles& Loose() { return *loose_; }

private:
    void OnChecksumFailure(const std::string& entryName);
    std::unique_ptr<TMemoryStream> ReadFromSlot(THashFilePack& slot, int k, const std::string& p);

    std::array<std::unique_ptr<THashFilePack>, kPackSlots> slots_;
    std::string packFolder_;
    ExistsHook exists_;
    OpenHook open_;
    bool checksumCheck_ = false;
    std::function<void(const std::string&)> checksumFailure_;
    bool looseAllowed_ = true;
    std::unique_ptr<TFileMemoryCache> fileCache_;
    std::unique_ptr<TLooseFiles> loose_;
    std::string lastError_;
};

}  // namespace vek
