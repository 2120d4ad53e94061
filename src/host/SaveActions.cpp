// The system actions that save or load (see VekSystemLib.h): quick save into
// the first free or the oldest slot, quick load through the list form,
// loading the "select" save, and the save and load of the save screen.
#include <cmath>

#include "base/ShiftJis.h"
#include "host/VekSystemLib.h"
#include "screens/QuickSaveLoad.h"
#include "script/VekScriptLib.h"
#include "services/Dialogs.h"
#include "services/MessageTable.h"
#include "storage/DataFile.h"
#include "storage/GamePathPolicy.h"
#include "storage/VekSaveData.h"

namespace vek {
namespace {

constexpr const char* kQuickLayout = "System\\QuickSaveLoad\\Layout.dat";
constexpr const char* kSelectSave = "SelectSaveData.svd";

// A day count since 1899-12-30 as a civil date and time of day.
void FillDate(double days, TQuickSlot& slot) {
    const auto ms = static_cast<int64_t>(std::llround(days * 86400000.0));
    int64_t day = ms / 86400000;
    int64_t rest = ms % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --day;
    }
    // Days from 1970-01-01, then the civil calendar (proleptic Gregorian).
    int64_t z = day - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    slot.year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    slot.month = static_cast<int32_t>(m);
    slot.day = static_cast<int32_t>(d);
    const int64_t seconds = rest / 1000;
    slot.hour = static_cast<int32_t>(seconds / 3600);
    slot.minute = static_cast<int32_t>(seconds / 60 % 60);
    slot.second = static_cast<int32_t>(seconds % 60);
}

std::optional<std::string> SaveFilePath(const std::string& saveFolder, const std::string& file) {
    return ResolveGamePathForRead(saveFolder + "\\" + file);
}

// Every quick-save slot as its file and header say.
std::vector<TQuickSlot> QuickSlots(const TEngineContext& engine) {
    std::vector<TQuickSlot> slots;
    const int32_t count = QuickSaveSlotCount(engine.settings.QuickSaveCount);
    for (int32_t n = 0; n < count; ++n) {
        TQuickSlot slot;
        slot.file = QuickSaveFileName(n);
        if (const auto path = SaveFilePath(engine.saveFolder, slot.file)) {
            slot.exists = true;
            TVekSaveData save;
            if (save.ReadSave(*path, false, false)) {
                slot.readable = true;
                slot.time = save.SaveTime();
                FillDate(slot.time, slot);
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
    if (ResolveDataFile(kQuickLayout).empty()) {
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
    if (ResolveDataFile(kQuickLayout).empty()) {
        RunSystemThread("@@QUICKLOAD");
        return false;
    }
    TQuickLoadTexts texts;
    if (auto layout = OpenDataFile(kQuickLayout))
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
    if (!SaveFilePath(engine_.saveFolder, kSelectSave)) return false;
    const TMessageTable& m = engine_.messages;
    if (!AskYesNo(engine_, "%%%app", m.Value("SelectLoad_Text"), m.Value("SelectLoad_Yes"), m.Value("SelectLoad_no")))
        return false;
    const bool loaded = LoadFrom(kSelectSave);
    BackToGame();
    if (loaded) gameThread_->PlayActionMotion("*OnSelectLoad");
    return loaded;
}

}  // namespace vek
