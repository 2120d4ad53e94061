// The system actions that save or load (see VekSystemLib.h): quick save into
// the first free or the oldest slot, quick load through the list form,
// loading the "select" save, and the save and load of the save screen.
#include "base/DayCount.h"
#include "host/VekSystemLib.h"
#include "screens/QuickSaveLoad.h"
#include "script/VekScriptLib.h"
#include "services/Dialogs.h"
#include "services/MessageTable.h"
#include "storage/DataFile.h"
#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

constexpr const char* kQuickLayout = "System\\QuickSaveLoad\\Layout.dat";
constexpr const char* kSelectSave = "SelectSaveData.svd";

std::optional<std::string> SaveFilePath(const TEngineContext& engine, const std::string& file) {
    return FindSaveFile(engine.files.Loose(), engine.saveFolder, file);
}

// Every quick-save slot as its file and header say.
std::vector<TQuickSlot> QuickSlots(const TEngineContext& engine) {
    std::vector<TQuickSlot> slots;
    const int32_t count = QuickSaveSlotCount(engine.settings.QuickSaveCount);
    for (int32_t n = 0; n < count; ++n) {
        TQuickSlot slot;
        slot.file = QuickSaveFileName(n);
        if (const auto path = SaveFilePath(engine, slot.file)) {
            slot.exists = true;
            TVekSaveData save(static_cast<uint32_t>(engine.settings.CodeKey));
            if (save.ReadSave(*path, false, false)) {
                slot.readable = true;
                slot.time = save.SaveTime();
                const TCivilTime t = CivilTimeOfDayCount(slot.time);
                slot.year = t.year;
                slot.month = t.month;
                slot.day = t.day;
                slot.hour = t.hour;
                slot.minute = t.minute;
                slot.second = t.second;
                for (int i = 0; i < 4; ++i) slot.names[static_cast<size_t>(i)] = save.Title(i);
                slot.text = save.Message();
            }
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}

}  // namespace

bool TVekSystem::SaveInto(const std::string& file) { return !file.empty() && gameThread_->SaveGame(file, true); }

bool TVekSystem::LoadFrom(const std::string& file) { return !file.empty() && gameThread_->LoadGame(file); }

void TVekSystem::SaveFailed() {
    ShowNotice(engine_, "", engine_.messages.Value("WriteSaveFileError"), engine_.messages.Value("OK"));
}

bool TVekSystem::QuickSave() {
    if (engine_.files.Resolve(kQuickLayout).empty()) {
        RunSystemThread("@@QUICKSAVE");
        return false;
    }
    const std::vector<TQuickSlot> slots = QuickSlots(engine_);
    const bool saved = SaveInto(slots[static_cast<size_t>(ChooseQuickSaveSlot(slots))].file);
    if (saved) gameThread_->PlayActionMotion("*OnQuickSave");
    else SaveFailed();
    BackToGame();
    return saved;
}

bool TVekSystem::QuickLoad() {
    if (engine_.files.Resolve(kQuickLayout).empty()) {
        RunSystemThread("@@QUICKLOAD");
        return false;
    }
    TQuickLoadTexts texts;
    if (auto layout = engine_.files.Open(kQuickLayout))
        texts = ReadQuickLoadLayout(std::string_view(reinterpret_cast<const char*>(layout->Data()), layout->Size()));
    const std::vector<TQuickLoadLine> lines = QuickLoadLines(texts, QuickSlots(engine_));
    std::vector<std::string> shown;
    std::vector<bool> choosable;
    for (const TQuickLoadLine& line : lines) {
        shown.push_back(line.text);
        choosable.push_back(!line.file.empty());
    }
    Present(true);
    const int chosen = ChooseFromList(engine_, texts.caption, shown, choosable, texts.ok, texts.cancel);
    bool loaded = false;
    if (chosen >= 0) {
        loaded = LoadFrom(lines[static_cast<size_t>(chosen)].file);
        if (loaded) gameThread_->PlayActionMotion("*OnQuickLoad");
    }
    BackToGame();
    return loaded;
}

bool TVekSystem::SelectLoad() {
    if (!SaveFilePath(engine_, kSelectSave)) return false;
    const TMessageTable& m = engine_.messages;
    if (!AskYesNo(engine_, "%%%app", m.Value("SelectLoad_Text"), m.Value("SelectLoad_Yes"), m.Value("SelectLoad_no")))
        return false;
    const bool loaded = LoadFrom(kSelectSave);
    BackToGame();
    if (loaded) gameThread_->PlayActionMotion("*OnSelectLoad");
    return loaded;
}

}  // namespace vek
