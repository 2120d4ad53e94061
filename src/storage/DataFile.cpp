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

bool IsScript(std::string_view name) { return FoldedExtension(name) == ".s"; }

std::unique_ptr<TMemoryStream> ReadLoose(TLooseFiles& loose, const std::string& p) {
    const std::string host = loose.FindFile(p);
    std::vector<uint8_t> bytes;
    if (host.empty() || !ReadHostFile(host, bytes)) return nullptr;
    return std::make_unique<TMemoryStream>(std::move(bytes));
}

// The folder name without a trailing separator (which may not be the trail
// byte of a two-byte character).
std::string FolderName(std::string_view folder) {
    std::string base = NormalizePath(folder);
    size_t last = std::string::npos;
    for (size_t i = 0; i < base.size(); i = NextCharPos(base, i)) last = i;
    if (last != std::string::npos && base[last] == '\\') base.resize(last);
    return base;
}

}  // namespace

TDataFiles::TDataFiles() : loose_(std::make_unique<TLooseFiles>()) {}

TDataFiles::~TDataFiles() = default;

void TDataFiles::OnChecksumFailure(const std::string& entryName) {
    if (checksumFailure_) {
        checksumFailure_(entryName);
        return;
    }
    std::fprintf(stderr, "vek: the checksum of pack entry %s does not match: the game data is damaged\n",
                 SjisToUtf8(entryName).c_str());
    RequestFatalExit();
}

// Reads entry k of a slot; a copy of a small file goes to the cache, idle.
std::unique_ptr<TMemoryStream> TDataFiles::ReadFromSlot(THashFilePack& slot, int k, const std::string& p) {
    std::vector<uint8_t> bytes;
    std::string error;
    const auto status = slot.Pack().Read(static_cast<size_t>(k), bytes, &error);
    if (status == TFilePack::ReadStatus::ChecksumMismatch) return nullptr;
    if (status == TFilePack::ReadStatus::Failed) {
        lastError_ = error;
        AddErrorLine(Sjis("パッケージからの読み込みに失敗しました:") + p);
        return nullptr;
    }
    auto stream = std::make_unique<TMemoryStream>(std::move(bytes));
    // A file larger than the whole budget would only be copied to be dropped
    // again at once (taking every other idle entry with it).
    if (fileCache_ && stream->Size() <= kFileCacheMaxFile && stream->Size() <= fileCache_->Capacity()) {
        auto cached = fileCache_->GetStream(*stream, p);
        fileCache_->Release(cached);
        stream->Seek(0);
    }
    return stream;
}

std::string TDataFiles::Resolve(std::string_view name) {
    if (name.empty()) return {};
    std::string p = NormalizePath(name);
    if (loose_->FileExists(p)) return IsScript(name) ? std::string() : p;
    const std::string folded = FoldCase(p);
    const uint32_t hash = NameHash(folded);
    for (int i = kPackSlots - 1; i >= 0; --i)
        if (slots_[i] && slots_[i]->ContainsFolded(folded, hash)) return p;
    if (exists_ && exists_(p)) return p;
    return {};
}

std::unique_ptr<TMemoryStream> TDataFiles::Open(std::string_view name) {
    const std::string p = Resolve(name);
    if (p.empty()) return nullptr;
    if (fileCache_) {
        if (auto hit = fileCache_->Find(p, false, true)) return std::make_unique<TMemoryStream>(hit->Buffer());
    }
    const std::string folded = FoldCase(p);
    const uint32_t hash = NameHash(folded);
    for (int i = kPackSlots - 1; i >= 0; --i) {
        if (!slots_[i]) continue;
        const int k = slots_[i]->IndexOfFolded(folded, hash);
        if (k >= 0) return ReadFromSlot(*slots_[i], k, p);
    }
    if (open_) return open_(p);
    if (looseAllowed_ && !IsScript(name)) return ReadLoose(*loose_, p);
    return nullptr;
}

bool TDataFiles::OpenPacks(std::string_view folder) {
    ClosePacks();
    fileCache_ = std::make_unique<TFileMemoryCache>();
    lastError_.clear();
    // Start-up looks at the folders as they are now.
    loose_->Forget();
    const std::string base = FolderName(folder);
    const std::string prefix = base.empty() ? std::string() : base + "\\";
    int opened = 0;
    for (int i = 0; i < kPackSlots; ++i) {
        const std::string stem = prefix + "data" + std::to_string(i);
        const std::string packPath = loose_->FindFile(stem + ".pack");
        if (packPath.empty()) continue;
        packFolder_ = base.empty() ? std::string("./") : loose_->Find(base) + "/";
        auto slot = std::make_unique<THashFilePack>();
        if (!slot->Open(packPath, loose_->FindFile(stem + ".hash"), true, &lastError_)) return false;
        slot->Pack().SetChecksumCheck(checksumCheck_);
        slot->Pack().SetChecksumFailure([this](const std::string& entry) { OnChecksumFailure(entry); });
        slots_[i] = std::move(slot);
        ++opened;
    }
    if (opened == 0) lastError_ = "no pack data0.pack ... data15.pack in " + SjisToUtf8(prefix.empty() ? "." : prefix);
    return opened > 0;
}

void TDataFiles::ClosePacks() {
    loose_->Forget();
    for (auto& slot : slots_) slot.reset();
    packFolder_.clear();
    fileCache_.reset();
}

bool TDataFiles::SlotInUse(int slot) const { return slot >= 0 && slot < kPackSlots && slots_[slot] != nullptr; }

void TDataFiles::SetPseudoFiles(ExistsHook exists, OpenHook open) {
    exists_ = std::move(exists);
    open_ = std::move(open);
}

void TDataFiles::SetChecksumCheck(bool on) {
    checksumCheck_ = on;
    for (auto& slot : slots_)
        if (slot) slot->Pack().SetChecksumCheck(on);
}

void TDataFiles::SetChecksumFailureHandler(std::function<void(const std::string&)> handler) {
    checksumFailure_ = std::move(handler);
}

void TDataFiles::SetFileCacheCapacity(uint64_t bytes) {
    if (fileCache_) fileCache_->SetCapacity(bytes);
}

void TDataFiles::FlushFileCache() {
    if (fileCache_) fileCache_->Flush();
}

}  // namespace vek
