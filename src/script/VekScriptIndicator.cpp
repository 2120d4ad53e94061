// The thread's indicators (see VekScriptIndicator.h).
#include "script/VekScriptIndicator.h"

#include "scene/ImageObject.h"
#include "script/VekScriptSettings.h"
#include "script/VekScriptStack.h"

namespace vek {
namespace {

constexpr uint8_t kWaitIndicatorType = 12;    // "csr"
constexpr uint8_t kActionIndicatorType = 11;  // "scsr"

// The thread's indicator of a type: the predefined variable's object (its
// name is the store's, so it is found by type).
TVekObjectDataIndicator* Indicator(TVekObjectManager& scene, uint8_t typeId) {
    for (size_t i = 0; i < scene.Count(); ++i) {
        TVekObjectDataCustom& o = scene.At(i);
        if (o.TypeId == typeId) return dynamic_cast<TVekObjectDataIndicator*>(&o);
    }
    return nullptr;
}

}  // namespace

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
        image.SetMotion(motion, false);
        wait->StepIndicator(step);
    }
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->StepIndicator(step);
}

void DrawIndicators(TVekObjectManager& scene, IDrawCommands& draw) {
    if (TVekObjectDataIndicator* wait = Indicator(scene, kWaitIndicatorType)) wait->DrawIndicator(draw);
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->DrawIndicator(draw);
}

void PlayActionIndicator(TVekObjectManager& scene, std::string_view motion) {
    if (TVekObjectDataIndicator* action = Indicator(scene, kActionIndicatorType)) action->Image().SetMotionByName(motion, true);
}

}  // namespace vek
