// Asking a type's command families whether they know a code (see
// CommandProbe.h).
#include "commands/CommandProbe.h"

#include <map>
#include <memory>

#include "commands/CommandTable.h"
#include "graphics/VekGraphicLib.h"
#include "input/uVekSystemKey.h"
#include "platform/headless/HeadlessDisplay.h"
#include "scene/VekCameraLib.h"
#include "scene/uVekObjectManager.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptRecords.h"
#include "script/VekScriptSettings.h"
#include "script/uVekPath.h"
#include "services/EngineContext.h"
#include "sound/uSoundLib.h"
#include "storage/FileViewLog.h"

namespace vek {

namespace {

// Thrown at the first thing only a running command does: the family has
// gone past its dispatch into a handler.
struct TProbeTouched {};

// The context a probed family sees. The parts a family looks up before it
// dispatches (and handlers may change in memory) are real and the probe's
// own; everything that reads the command, answers, reports or asks the
// engine for something stops the family.
class TProbeContext final : public ICommandContext {
public:
    TProbeContext() : clock_(0), sound_(nullptr, clock_, 16384, 40) { engine_.sound = &sound_; }

    int32_t Code() const override { throw TProbeTouched{}; }
    size_t ArgCount() const override { throw TProbeTouched{}; }
    const std::string& Arg(size_t) const override { throw TProbeTouched{}; }
    bool ArgEmpty(size_t) const override { throw TProbeTouched{}; }
    TReturnValue ArgValue(size_t) override { throw TProbeTouched{}; }
    int32_t ArgInt(size_t) override { throw TProbeTouched{}; }
    std::string ArgString(size_t) override { throw TProbeTouched{}; }
    std::string ArgText(size_t) override { throw TProbeTouched{}; }
    std::string ArgLabel(size_t) override { throw TProbeTouched{}; }
    std::string FileArg(size_t) override { throw TProbeTouched{}; }
    std::string Resolve(std::string_view) override { throw TProbeTouched{}; }
    void ClearResults() override { throw TProbeTouched{}; }
    void SetResultInt(int32_t, int32_t) override { throw TProbeTouched{}; }
    void SetResultStr(int32_t, std::string_view) override { throw TProbeTouched{}; }
    void SetResultObj(int32_t, std::string_view) override { throw TProbeTouched{}; }
    void Report(std::string_view) override { throw TProbeTouched{}; }
    void ZeroNextFrame() override { throw TProbeTouched{}; }
    void SetDrawWait(int32_t) override { throw TProbeTouched{}; }
    uint32_t InputMask() const override { throw TProbeTouched{}; }
    uint32_t ShowMask() const override { throw TProbeTouched{}; }
    void PointerPosition(int32_t&, int32_t&) override { throw TProbeTouched{}; }
    TVekObjectManager& Objects() override { return objects_; }
    TVekGraphic& Graphic() override { return graphic_; }
    TCamera& Camera() override { return camera_; }
    ICommandContext* Partner() override { return nullptr; }
    TThreadSettings& Settings() override { return settings_; }
    // Lent for the services a family finds before it dispatches (the
    // sound object); any use of it past that is a handler's.
    TEngineContext& Engine() override { return engine_; }
    TVekReader& Reader() override { return reader_; }
    TVekPath& Path() override { return path_; }
    TLabelLog* ReadLog() override { return nullptr; }
    bool ReadLogStopped() const override { throw TProbeTouched{}; }
    void SetReadLogStopped(bool) override { throw TProbeTouched{}; }
    bool PositionRead() override { throw TProbeTouched{}; }
    TFileViewLog& FileViews() override { return fileViews_; }
    TInput* Input() override { return nullptr; }
    TVekSystemKey& SystemKeys() override { return keys_; }
    int ClickPending() const override { throw TProbeTouched{}; }
    void SetClickPending(int) override { throw TProbeTouched{}; }
    void MoveSelection(int, int, int) override { throw TProbeTouched{}; }
    void Request(TSystemRequest, std::string) override { throw TProbeTouched{}; }
    int32_t AutoWaitTime() const override { throw TProbeTouched{}; }
    void SetAutoWaitTime(int32_t) override { throw TProbeTouched{}; }
    bool FastFrame() const override { throw TProbeTouched{}; }
    std::string& FrameEventLabel() override { throw TProbeTouched{}; }
    std::string& FreeText() override { throw TProbeTouched{}; }
    uint32_t LastElapsed() const override { throw TProbeTouched{}; }
    bool Position(int32_t, std::string&, std::string&, int32_t&) override { throw TProbeTouched{}; }
    bool SaveGameFile(const std::string&) override { throw TProbeTouched{}; }
    void LoadGameFile(const std::string&, std::function<void(bool)>) override { throw TProbeTouched{}; }
    bool WriteSystemDataFile(const std::string&) override { throw TProbeTouched{}; }
    bool ReadSystemDataFile(const std::string&) override { throw TProbeTouched{}; }
    void ClearSystemStore() override { throw TProbeTouched{}; }
    TVekLogData* BacklogData() override { return nullptr; }
    // The thread's text-input window's settings, which the dialog family
    // finds before it dispatches.
    TTextDialogState& TextDialog() override { return textDialog_; }

    // An object of the row's type, made once, named as the engine names
    // its own objects of the type ("0_snd,0" is sound channel 0).
    TVekObjectDataCustom* ObjectOf(TObjectTypeTable types, const TObjectTypeRow& row) {
        auto& object = objectsByType_[&row];
        if (!object) {
            const std::string name = std::string("0_") + row.word + ",0";
            object = NewSceneObject(types, engine_, row.word, name);
            if (!object) object = std::make_unique<TVekObjectDataCustom>(name, row.id, row.layer);
        }
        return object.get();
    }

private:
    HeadlessClock clock_;
    TSound sound_;
    TEngineContext engine_;
    TVekObjectManager objects_;
    TVekGraphic graphic_;
    TCamera camera_;
    TThreadSettings settings_;
    TVekReader reader_;
    TVekPath path_;
    TFileViewLog fileViews_;
    TVekSystemKey keys_;
    TTextDialogState textDialog_;
    std::map<const TObjectTypeRow*, std::unique_ptr<TVekObjectDataCustom>> objectsByType_;
};

enum class TProbeResult {
    Refused,   // the family returned false
    Returned,  // it returned true without touching the command
    Taken,     // a table found the code, or a handler began
    Failed,    // something else went wrong
};

TProbeResult Probe(TProbeContext& context, TCommandFamily family, TVekObjectDataCustom& object, int32_t code) {
    struct Flag {
        Flag() { commandProbeActive = true; }
        ~Flag() { commandProbeActive = false; }
    } flag;
    try {
        return family(context, object, code) ? TProbeResult::Returned : TProbeResult::Refused;
    } catch (const TCommandProbeHit&) {
        return TProbeResult::Taken;
    } catch (const TProbeTouched&) {
        return TProbeResult::Taken;
    } catch (...) {
        return TProbeResult::Failed;
    }
}

}  // namespace

TCommandKnowledge TypeKnowsCommand(TObjectTypeTable types, const TObjectTypeRow& row, int32_t code) {
    static TProbeContext* const context = new TProbeContext();
    // How each family meets a code no name packs to: one that refuses it
    // dispatches on the code before it does anything else, so a code it
    // takes is one of its names; one that takes it without a look at the
    // command takes every name; one that begins a handler for it reads the
    // command before it dispatches, and the probe cannot tell.
    static std::map<TCommandFamily, TProbeResult> baselines;
    TVekObjectDataCustom* object = context->ObjectOf(types, row);
    bool cannotTell = false;
    for (TCommandFamily family : row.families) {
        if (!family) break;
        auto baseline = baselines.find(family);
        if (baseline == baselines.end()) baseline = baselines.emplace(family, Probe(*context, family, *object, 0)).first;
        if (baseline->second == TProbeResult::Returned) return TCommandKnowledge::Known;
        if (baseline->second != TProbeResult::Refused) {
            cannotTell = true;
            continue;
        }
        switch (Probe(*context, family, *object, code)) {
            case TProbeResult::Returned:
            case TProbeResult::Taken: return TCommandKnowledge::Known;
            case TProbeResult::Failed: cannotTell = true; break;
            case TProbeResult::Refused: break;
        }
    }
    return cannotTell ? TCommandKnowledge::CannotTell : TCommandKnowledge::Unknown;
}

}  // namespace vek
