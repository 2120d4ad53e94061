// The system actions that save or load (see VekSystemLib.h): quick save into
// the first free or the oldest slot, quick load through the list form,
// loading the "select" save, and the save and load of the save screen.
#include "host/VekSystemLib.h"
#include "screens/QuickSaveLoad.h"
#include "script/VekScriptLib.h"
#include "services/Dialogs.h"
#include "services/MessageTable.h"
#include "storage/DataFile.h"
#include "storage/SaveFolder.h"

namespace vek {
namespace {

constexpr const char* kSelectSave = "SelectSaveData.svd";

std::optional<std::string> SaveFilePath(const std::string& saveFolder, const std::string& file) {
    return FindSaveFile(saveFolder, file);
}

}  // namespace

bool TVekSystem::SaveInto(const std::string& file) {
    if (file.empty()) return false;
    // The save's picture is the game's: a screen that drew over it (the
    // menu, the save screen) gives way to the scene composed again.
    if (state_ != ssGame && state_ != ssSystem) gameThread_->Compose(TInterlace{}, true);
    return gameThread_->SaveGame(file, true);
}

bool TVekSystem::LoadFrom(const std::string& file) { return !file.empty() && gameThread_->LoadGame(file); }

void TVekSystem::SaveFailed() {
    ShowNotice(engine_, "", engine_.messages.Value("WriteSaveFileError"), engine_.messages.Value("OK"));
}

bool TVekSystem::QuickSave() {
    if (ResolveDataFile(kQuickSaveLoadLayout).empty()) {
        RunSystemThread("@@QUICKSAVE");
        return false;
    }
    const std::vector<TQuickSlot> slots = ReadQuickSlots(engine_);
    const bool saved = SaveInto(slots[static_cast<size_t>(ChooseQuickSaveSlot(slots))].file);
    if (saved) gameThread_->PlayActionMotion("*OnQuickSave");
    else SaveFailed();
    BackToGame();
    return saved;
}

bool TVekSystem::QuickLoad() {
    if (ResolveDataFile(kQuickSaveLoadLayout).empty()) {
        RunSystemThread("@@QUICKLOAD");
        return false;
    }
    Present(true);
    const std::string chosen = ChooseQuickLoadFile(engine_);
    bool loaded = false;
    if (!chosen.empty()) {
        loaded = LoadFrom(chosen);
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
