// The data-file layer (see DataFile.h): pack slots, lookup order, the file
// memory cache and the loose-file rules.
//
// Lookups fold and hash a name once and ask the slots from 15 down to 0, so a
// resolve is sixteen hash-table probes at most, never a scan.
#include "storage/DataFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "storage/DataPath.h"
#include "storage/LooseFiles.h"
#include "storage/uCache.h"
#include "storage/uHashFilePack.h"

namespace vek {
namespace {

struct DataFileState {
    std::array<std::unique_ptr<THashFilePack>, kPackSlots> slots;
    std::string packFolder;
    ExistsHook exists;
    OpenHook open;
    bool checksumCheck = false;
    std::function<void(const std::string&)> checksumFailure;
    bool looseAllowed = true;
    std::unique_ptr<TFileMemoryCache> fileCache;
    std::string lastError;
};

DataFileState& State() {
    static DataFileState s;
    return s;
}

void OnChecksumFailure(const std::string& entryName) {
    DataFileState& s = State();
    if (s.checksumFailure) {
        s.checksumFailure(entryName);
        return;
    }
    std::fprintf(stderr, "vek: the checksum of pack entry %s does not match: the game data is damaged\n",
                 SjisToUtf8(entryName).c_str());
    RequestFatalExit();
}

bool IsScript(std::string_view name) { return FoldedExtension(name) == ".s"; }

std::unique_ptr<TMemoryStream> ReadLoose(const std::string& p) {
    const std::string host = LooseFiles().FindFile(p);
    std::vector<uint8_t> bytes;
    if (host.empty() || !ReadHostFile(host, bytes)) return nullptr;
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

// Reads entry k of a slot; a copy of a small file goes to the cache, idle.
std::unique_ptr<TMemoryStream> ReadFromSlot(THashFilePack& slot, int k, const std::string& p) {
    DataFileState& s = State();
    std::vector<uint8_t> bytes;
    std::string error;
    const auto status = slot.Pack().Read(static_cast<size_t>(k), bytes, &error);
    if (status == TFilePack::ReadStatus::ChecksumMismatch) return nullptr;
    if (status == TFilePack::ReadStatus::Failed) {
        s.lastError = error;
        AddErrorLine(Sjis("パッケージからの読み込みに失敗しました:") + p);
        return nullptr;
    }
    auto stream = std::make_unique<TMemoryStream>(std::move(bytes));
    // A file larger than the whole budget would only be copied to be dropped
    // again at once (taking every other idle entry with it).
    if (s.fileCache && stream->Size() <= kFileCacheMaxFile && stream->Size() <= s.fileCache->Capacity()) {
        auto cached = s.fileCache->GetStream(*stream, p);
        s.fileCache->Release(cached);
        stream->Seek(0);
    }
    return stream;
}

}  // namespace

std::string ResolveDataFile(std::string_view name) {
    if (name.empty()) return {};
    std::string p = NormalizePath(name);
    if (LooseFiles().FileExists(p)) return IsScript(name) ? std::string() : p;
    DataFileState& s = State();
    const std::string folded = FoldCase(p);
    const uint32_t hash = NameHash(folded);
    for (int i = kPackSlots - 1; i >= 0; --i)
        if (s.slots[i] && s.slots[i]->ContainsFolded(folded, hash)) return p;
    if (s.exists && s.exists(p)) return p;
    return {};
}

std::unique_ptr<TMemoryStream> OpenDataFile(std::string_view name) {
    const std::string p = ResolveDataFile(name);
    if (p.empty()) return nullptr;
    DataFileState& s = State();
    if (s.fileCache) {
        if (auto hit = s.fileCache->Find(p, false, true)) return std::make_unique<TMemoryStream>(hit->Buffer());
    }
    const std::string folded = FoldCase(p);
    const uint32_t hash = NameHash(folded);
    for (int i = kPackSlots - 1; i >= 0; --i) {
        if (!s.slots[i]) continue;
        const int k = s.slots[i]->IndexOfFolded(folded, hash);
        if (k >= 0) return ReadFromSlot(*s.slots[i], k, p);
    }
    if (s.open) return s.open(p);
    if (s.looseAllowed && !IsScript(name)) return ReadLoose(p);
    return nullptr;
}

// The folder name without a trailing separator (which may not be the trail
// byte of a two-byte character).
static std::string FolderName(std::string_view folder) {
    std::string base = NormalizePath(folder);
    size_t last = std::string::npos;
    for (size_t i = 0; i < base.size(); i = NextCharPos(base, i)) last = i;
    if (last != std::string::npos && base[last] == '\\') base.resize(last);
    return base;
}

bool OpenPacks(std::string_view folder) {
    ClosePacks();
    DataFileState& s = State();
    s.fileCache = std::make_unique<TFileMemoryCache>();
    s.lastError.clear();
    // Start-up looks at the folders as they are now.
    LooseFiles().Forget();
    const std::string base = FolderName(folder);
    const std::string prefix = base.empty() ? std::string() : base + "\\";
    int opened = 0;
    for (int i = 0; i < kPackSlots; ++i) {
        const std::string stem = prefix + "data" + std::to_string(i);
        const std::string packPath = LooseFiles().FindFile(stem + ".pack");
        if (packPath.empty()) continue;
        s.packFolder = base.empty() ? std::string("./") : LooseFiles().Find(base) + "/";
        auto slot = std::make_unique<THashFilePack>();
        if (!slot->Open(packPath, LooseFiles().FindFile(stem + ".hash"), true, &s.lastError)) return false;
        slot->Pack().SetChecksumCheck(s.checksumCheck);
        slot->Pack().SetChecksumFailure(OnChecksumFailure);
        s.slots[i] = std::move(slot);
        ++opened;
    }
    if (opened == 0) s.lastError = "no pack data0.pack ... data15.pack in " + SjisToUtf8(prefix.empty() ? "." : prefix);
    return opened > 0;
}

void ClosePacks() {
    DataFileState& s = State();
    LooseFiles().Forget();
    for (auto& slot : s.slots) slot.reset();
    s.packFolder.clear();
    s.fileCache.reset();
}

bool SlotInUse(int slot) { return slot >= 0 && slot < kPackSlots && State().slots[slot] != nullptr; }

const std::string& PackFolder() { return State().packFolder; }

void SetLooseFilesAllowed(bool allowed) { State().looseAllowed = allowed; }

void SetHooks(ExistsHook exists, OpenHook open) {
    State().exists = std::move(exists);
    State().open = std::move(open);
}

void SetChecksumCheck(bool on) {
    DataFileState& s = State();
    s.checksumCheck = on;
    for (auto& slot : s.slots)
        if (slot) slot->Pack().SetChecksumCheck(on);
}

void SetChecksumFailureHandler(std::function<void(const std::string&)> handler) {
    State().checksumFailure = std::move(handler);
}

void SetFileCacheCapacity(uint64_t bytes) {
    if (State().fileCache) State().fileCache->SetCapacity(bytes);
}

void FlushFileCache() {
    if (State().fileCache) State().fileCache->Flush();
}

TFileMemoryCache* FileMemoryCache() { return State().fileCache.get(); }

const std::string& LastDataFileError() { return State().lastError; }

}  // namespace vek
