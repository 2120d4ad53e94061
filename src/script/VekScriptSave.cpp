// The game thread's save files and system data: SaveGame, LoadGame (also
// as a load carried out after the current command), WriteSystemData and
// ReadSystemData (see VekScriptLib.h).
//
// System data file: a sealed stream whose content is a 304-byte header
// (magic "VEKSYSDATA12", the key check) and three sections, each a 4-byte
// length and its bytes: the system store (compressed, enciphered), the
// viewed-files log and the read log. It is read whole into scratch copies
// and swapped in only when all three read, so a damaged file changes
// nothing and the backup gets its turn.
#include <cstdio>
#include <cstring>

#include "base/ByteStream.h"
#include "base/MemoryStream.h"
#include "base/Names.h"
#include "graphics/ImageCodecs.h"
#include "platform/Platform.h"
#include "script/VekObjectTypes.h"
#include "script/VekScriptLib.h"
#include "script/VekScriptStaged.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "storage/PackLib.h"
#include "storage/SaveFolder.h"
#include "storage/TLabelLog.h"
#include "storage/VekLogData.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

constexpr std::string_view kSystemDataMagic = "VEKSYSDATA12";
constexpr size_t kSystemHeaderSize = 304;
constexpr size_t kSystemKeyCheckAt = 16;
// Headless runs date their saves from a fixed day (2000-01-01) plus the
// virtual clock, so that the order of quick saves is the same every run.
constexpr double kHeadlessStartDay = 36526.0;

uint32_t Seed(const TEngineContext& engine) { return static_cast<uint32_t>(engine.settings.CodeKey); }

std::vector<uint8_t> LogBytes(const TLabelLog* log) {
    TLabelLog empty;
    TMemoryStream stream;
    (log ? *log : empty).SaveToStream(stream);
    return std::move(stream.Buffer());
}

// A log's saved form is compressed and enciphered, which for thousands of
// keys costs more than the rest of a save: it is made again only when the
// log changed since.
const std::vector<uint8_t>& KeptLogBytes(TSavedLogBytes& kept, const TLabelLog* log) {
    const uint64_t stamp = log ? log->Stamp() : 0;
    if (!kept.valid || kept.log != log || kept.stamp != stamp) {
        kept.bytes = LogBytes(log);
        kept.log = log;
        kept.stamp = stamp;
        kept.valid = true;
    }
    return kept.bytes;
}

// The thumbnail: the presented picture scaled to the thumbnail size, as a
// 15-bit bitmap file.
std::vector<uint8_t> Thumbnail(const TARGB8888& screen, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || screen.Width() <= 0 || screen.Height() <= 0) return {};
    TARGB8888 thumb;
    if (!thumb.SetSize(width, height) || !thumb.Bitmap()) return {};
    if (width <= screen.Width() && height <= screen.Height())
        screen.Shrink(&thumb, 0, 0, screen.Width(), screen.Height(), 0, 0, width, height);
    else
        screen.DrawStretch(&thumb, 0, 0, width, height, 0, 0, screen.Width(), screen.Height(), TDrawStyle{});
    return EncodeBmp15(*thumb.Bitmap());
}

}  // namespace

// ---- system data -----------------------------------------------------------

bool TVekScript::WriteSystemData(const std::string& name) {
    // Only the game thread keeps the system data, and only once it has read
    // it: an earlier write would put an empty store over the player's.
    if (parent_ || !initialised_) return true;
    const std::vector<uint8_t> bytes = SystemDataBytes();
    return WriteSaveFile(engine_->files.Loose(), engine_->saveFolder, name, bytes);
}

std::vector<uint8_t> TVekScript::SystemDataBytes() {
    const uint32_t seed = Seed(*engine_);
    ByteWriter content;
    content.Bytes(kSystemDataMagic);
    content.Zeros(16 - kSystemDataMagic.size());
    const std::vector<uint8_t> check = SaveKeyCheck(seed);
    content.Bytes(check.data(), check.size());
    content.Zeros(kSystemHeaderSize - content.Size());

    ByteWriter store;
    calc_.SaveStore(kStoreSystem, store);
    const std::vector<uint8_t> section1 = PackSection(store.Data(), true, true, seed);
    content.U32(static_cast<uint32_t>(section1.size()));
    content.Bytes(section1.data(), section1.size());
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& bytes =
            KeptLogBytes(savedLogs_[i], i == 0 ? services_.viewedLog : services_.readLog);
        content.U32(static_cast<uint32_t>(bytes.size()));
        content.Bytes(bytes.data(), bytes.size());
    }
    return Seal(content.Data());
}

bool TVekScript::ReadSystemData(const std::string& name) {
    std::vector<uint8_t> file;
    if (!ReadSaveFile(engine_->files.Loose(), engine_->saveFolder, name, file)) return false;
    return ReadSystemDataBytes(file);
}

bool TVekScript::ReadSystemDataBytes(std::span<const uint8_t> file) {
    const uint32_t seed = Seed(*engine_);
    const auto content = Unseal(file);
    if (!content) return false;
    ByteReader in(*content);
    const auto header = in.View(kSystemHeaderSize);
    if (!in.Ok()) return false;
    size_t n = 0;
    while (n < 16 && header[n] != 0) ++n;
    if (!SameName(std::string_view(reinterpret_cast<const char*>(header.data()), n), kSystemDataMagic)) return false;
    if (!SaveKeyCheckMatches(header.subspan(kSystemKeyCheckAt, kSaveKey.size()), seed)) return false;

    std::span<const uint8_t> sections[3];
    for (auto& section : sections) {
        const uint32_t length = in.U32();
        section = in.View(length);
        if (!in.Ok()) return false;
    }
    std::vector<uint8_t> storeBytes;
    if (!UnpackSection(sections[0], true, true, seed, storeBytes)) return false;

    // Everything into scratch copies first.
    StagingFactory factory(types_, *engine_);
    TValue store(&factory);
    store.SetReporting(false);
    ByteReader storeIn(storeBytes);
    std::string error;
    if (!store.Load(storeIn, error)) return false;
    TLabelLog logs[2];
    for (int i = 0; i < 2; ++i) {
        TMemoryStream stream(std::vector<uint8_t>(sections[i + 1].begin(), sections[i + 1].end()));
        if (!logs[i].LoadFromStream(stream)) return false;
    }

    TValue& live = calc_.OwnStore(kStoreSystem);
    live.TakeOver(store);
    for (auto& object : factory.objects) {
        objects_.DeleteObject(object->Name);
        objects_.Add(std::move(object));
    }
    if (services_.viewedLog) std::swap(*services_.viewedLog, logs[0]);
    if (services_.readLog) std::swap(*services_.readLog, logs[1]);
    return true;
}

// ---- save files ------------------------------------------------------------

bool TVekScript::SaveGame(const std::string& name, bool compress) {
    if (name.empty() || !IsSafeSaveName(name)) return false;
    // The system data goes first, the same bytes to the file and its backup.
    if (!parent_ && initialised_) {
        const std::vector<uint8_t> system = SystemDataBytes();
        WriteSaveFile(engine_->files.Loose(), engine_->saveFolder, "SystemData.dat", system);
        WriteSaveFile(engine_->files.Loose(), engine_->saveFolder, "SystemData.dat.bak", system);
    }
    ByteWriter state;
    SaveState(state);

    TVekSaveData save(Seed(*engine_));
    const TThreadSettings& s = settings_;
    double day = -1;
    if (engine_->platform && engine_->platform->headless && engine_->platform->clock)
        day = kHeadlessStartDay + static_cast<double>(engine_->platform->clock->NowMs()) / 86400000.0;
    save.SetInfo(s.names[0], s.names[1], s.names[2], s.names[3], Backlog().DisplayText(0), day);
    save.SetData(state.Data());
    save.SetThumbnail(Thumbnail(graphic_->PresentedImage(), engine_->settings.ThumWidth, engine_->settings.ThumHeight));
    const std::vector<uint8_t> file = save.Build(true, compress);
    return !file.empty() && WriteSaveFile(engine_->files.Loose(), engine_->saveFolder, name, file);
}

bool TVekScript::LoadGame(const std::string& name) {
    if (name.empty() || !SaveFileExists(engine_->files.Loose(), engine_->saveFolder, name)) return false;
    WriteSystemData("SystemData.dat");
    std::vector<uint8_t> file;
    TVekSaveData save(Seed(*engine_));
    std::unique_ptr<StagedState> staged;
    bool ok = ReadSaveFile(engine_->files.Loose(), engine_->saveFolder, name, file) && save.ReadSaveBytes(file, true, false);
    if (ok) {
        staged = std::make_unique<StagedState>(types_, *engine_);
        ByteReader in(save.Data());
        std::string error;
        ok = ParseState(in, *staged, error);
    }
    if (!ok) {
        ShowNotice(*engine_, "", engine_->messages.Value("ReadSaveFileError"), "OK");
        return false;
    }
    ApplyState(*staged);
    MarkAllDirty();
    StopPlayMode();
    Compose(false, true);
    return true;
}

void TVekScript::RequestLoad(const std::string& name, std::function<void(bool)> done) {
    pendingLoad_ = TPendingLoad{name, std::move(done)};
    // Outside any command there is nothing to wait for.
    if (commandDepth_ == 0 && eventDepth_ == 0) {
        RunPendingLoad();
        loadedInCommand_ = false;
    }
}

void TVekScript::RunPendingLoad() {
    if (!pendingLoad_) return;
    TPendingLoad load = std::move(*pendingLoad_);
    pendingLoad_.reset();
    const bool ok = LoadGame(load.name);
    loadedInCommand_ = loadedInCommand_ || ok;
    if (load.done) load.done(ok);
}

// ---- creation --------------------------------------------------------------

void TVekScript::OpenSystemData() {
    // Only the game thread of an engine keeps system data; a thread made
    // without one (tools, fuzzing) leaves the working folder alone.
    if (parent_ || ownEngine_) return;
    if (!EnsureSaveFolder(engine_->files.Loose(), engine_->saveFolder)) {
        std::fprintf(stderr, "vek: the save folder \"%s\" cannot be made\n", engine_->saveFolder.c_str());
        ShowNotice(*engine_, "", engine_->messages.Value("SaveDirectoryERROR"), "OK");
    }
    if (!ReadSystemData("SystemData.dat")) ReadSystemData("SystemData.dat.bak");
    initialised_ = true;
}

}  // namespace vek
