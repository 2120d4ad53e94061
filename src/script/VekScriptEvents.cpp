// Events: a label run as a subroutine completely inside the current step,
// bounded in commands, leaving the caller's Result variables as they were.
#include "base/Names.h"
#include "base/ErrorLog.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

// Events run inside the step; this bounds a handler that never returns.
constexpr uint32_t kEventCommandLimit = 10001;

}  // namespace

bool TVekScript::CallEvent(std::string_view eventName) {
    return CallEvent("@@!" + std::string(eventName), "@@" + std::string(eventName));
}

bool TVekScript::CallEvent(std::string_view label, std::string_view alternative, std::string_view argument) {
    std::string_view use;
    if (!label.empty() && reader_->FindLabel(label) >= 0) use = label;
    else if (!alternative.empty() && reader_->FindLabel(alternative) >= 0) use = alternative;
    else return false;

    // The caller's results survive the handler.
    TValueArrayCustom* results[3] = {calc_.FindStorage(kStoreGame, "ResultInt"),
                                     calc_.FindStorage(kStoreGame, "ResultStr"),
                                     calc_.FindStorage(kStoreGame, "ResultObj")};
    std::vector<TReturnValue> saved;
    for (TValueArrayCustom* a : results) {
        if (!a) continue;
        for (int32_t i = 0; i < a->Count(); ++i) a->GetElement(i, saved.emplace_back());
    }

    const size_t depth = stack_.Count();
    ++eventDepth_;
    ExecuteLine("\\sub," + std::string(use) + ",self,\"" + std::string(argument) + "\"");
    const uint32_t errors = ErrorCount();
    for (uint32_t n = 0; n < kEventCommandLimit && stack_.Count() > depth; ++n) {
        if (reader_->AtEnd() || ReportedSince(errors) || pendingLoad_) break;
        ExecuteCommand(reader_->NextCommand());
    }
    if (stack_.Count() > depth) {
        // A handler cut short returns to where the event was called, so the
        // interrupted script goes on where it stood.
        const TScriptBlock back = stack_.At(depth).blocks.front();
        if (!SameName(back.fileName, reader_->CurrentFileName())) reader_->LoadScript(back.fileName, true);
        reader_->JumpToLabel(back.labelName, back.linesSinceLabel, back.column);
        stack_.PopTo(depth);
        UpdateSelfFile();
    }
    calc_.RemoveLevelsAbove(static_cast<int>(depth) - 1);

    size_t k = 0;
    for (TValueArrayCustom* a : results) {
        if (!a || a != calc_.FindStorage(kStoreGame, a->variableName)) continue;
        for (int32_t i = 0; i < a->Count() && k < saved.size(); ++i) a->SetElement(i, saved[k++]);
    }
    --eventDepth_;
    // A load asked for inside the handler waits until the event has put
    // the caller's routines and results back: they belong to the state the
    // load replaces.
    if (pendingLoad_ && eventDepth_ == 0 && commandDepth_ == 0) RunPendingLoad();
    return true;
}

}  // namespace vek
