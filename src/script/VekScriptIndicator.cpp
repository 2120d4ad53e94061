// The thread's indicators (see VekScriptIndicator.h).
#include "script/VekScriptIndicator.h"

#include "base/ByteStream.h"
#include "scene/ImageObject.h"
#include "script/VekScriptSettings.h"
#include "script/VekScriptStack.h"

namespace vek {
namespace {

// Object type ids of the two indicators, looked up in the scene by type.
constexpr uint8_t kWaitIndicatorType = 12;    // "csr"
constexpr uint8_t kActionIndicatorType = 11;  // "scsr"
// Scene layers of the two (as their rows of the object type table give).
constexpr uint8_t kWaitIndicatorLayer = 6;
constexpr uint8_t kActionIndicatorLayer = 5;
// The order wait, then action, is the order of the save. SaveIndicators, ParseIndicators and
// ApplyIndicators all rely on these index pairs.
constexpr uint8_t kSavedTypes[2] = {kWaitIndicatorType, kActionIndicatorType};
constexpr uint8_t kSavedLayers[2] = {kWaitIndicatorLayer, kActionIndicatorLayer};

// The thread's indicator of a type: the predefined variable's object (its
// name is the store's, so it is found by type). The scene's pass draws
// nothing of it, so finding it leaves the scene's still state standing.
TVekObjectDataIndicator* Indicator(TVekObjectManager& scene, uint8_t typeId) {
    // Null when the scene has no object of the type, or when its first one is not an indicator.
    // Every caller skips that case.
    return dynamic_cast<TVekObjectDataIndicator*>(scene.FirstOfType(typeId));
}

}  // namespace

// Outside normal play most kinds show "*Default". Click and page waits show "*OnAuto" in auto
// mode, a button wait always shows "*OnButton", and a timed click wait always shows "*Default".
const char* WaitIndicatorMotion(uint8_t waitKind, uint8_t playMode, bool timed) {
    const bool normal = playMode == kPlayNormal;
    const bool autoMode = playMode == kPlayAuto;
    switch (waitKind) {
        case kWaitTime: return normal ? "*OnWait" : "*Default";
        case kWaitClick:
            if (timed) return "*Default";
            return normal ? "*OnClick" : autoMode ? "*OnAuto" : "*Default";
        case kWaitMessage: return normal ? "*OnMessage" : "*Default";
        case kWaitPage: return normal ? "*OnScroll" : autoMode ? "*OnAuto" : "*Default";
        case kWaitButton: return "*OnButton";
        case kWaitWave: return normal ? "*OnWave" : "*Default";
        default: return "*Default";
    }
}

void StepIndicators(TVekObjectManager& scene, std::string_view waitMotion, int32_t step) {
    if (TVekObjectDataIndicator* wait = Indicator(scene, kWaitIndicatorType)) {
        TImageLib& image = wait->Image();
        int32_t motion = image.FindMotion(waitMotion);
        if (motion < 0) motion = image.FindMotion("*Default");
        // Switches motion without the restart flag that PlayActionIndicator passes. Only the wait
        // indicator takes a motion here; the action indicator is only stepped.
        image.SetMotion(motion, false);
        wait->StepIndicator(step);
    }
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->StepIndicator(step);
}

void DrawIndicators(TVekObjectManager& scene, IDrawCommands& draw) {
    // Either indicator may be missing; the other is still drawn.
    if (TVekObjectDataIndicator* wait = Indicator(scene, kWaitIndicatorType)) wait->DrawIndicator(draw);
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->DrawIndicator(draw);
}

// A missing indicator counts as unchanged, so a scene without indicators always reports true.
bool IndicatorsAsBefore(TVekObjectManager& scene, const IDrawCommands& draw) {
    for (uint8_t type : kSavedTypes) {
        const TVekObjectDataIndicator* indicator = Indicator(scene, type);
        if (indicator && !indicator->IndicatorAsBefore(draw)) return false;
    }
    return true;
}

void RecordIndicators(TVekObjectManager& scene, const IDrawCommands& draw) {
    for (uint8_t type : kSavedTypes)
        if (TVekObjectDataIndicator* indicator = Indicator(scene, type)) indicator->RecordIndicator(draw);
}

void PlayActionIndicator(TVekObjectManager& scene, std::string_view motion) {
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->Image().SetMotionByName(motion, true);
}

// A missing indicator writes a fresh image's state, so a save always holds exactly two states in
// kSavedTypes order.
void SaveIndicators(TVekObjectManager& scene, ByteWriter& out) {
    for (uint8_t type : kSavedTypes) {
        if (TVekObjectDataIndicator* indicator = Indicator(scene, type)) {
            indicator->Image().SaveState(out);
        } else {
            TImageLib cleared;
            cleared.SaveState(out);
        }
    }
}

// Each indicator is built detached, with an empty name and its type and layer. On a failed read,
// false is returned and the earlier slots stay filled.
bool ParseIndicators(ByteReader& in, const TEngineContext& engine, TStagedIndicators& staged) {
    for (size_t i = 0; i < 2; ++i) {
        auto indicator = std::make_unique<TVekObjectDataIndicator>(engine, std::string(), kSavedTypes[i], kSavedLayers[i]);
        if (!indicator->Image().LoadState(in)) return false;
        staged[i] = std::move(indicator);
    }
    return true;
}

// SwapContents leaves the scene's old contents in `staged`. A pair with no scene indicator or no
// staged one is skipped.
void ApplyIndicators(TVekObjectManager& scene, TStagedIndicators& staged) {
    for (size_t i = 0; i < 2; ++i)
        if (TVekObjectDataIndicator* indicator = Indicator(scene, kSavedTypes[i]); indicator && staged[i])
            indicator->SwapContents(*staged[i]);
}

}  // namespace vek
