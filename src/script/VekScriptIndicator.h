// The thread's two indicators: the wait indicator ("csr") shows what the
// script waits for by its motion, the action indicator ("scsr") plays a
// motion the engine names after an action. Both are stepped and drawn after
// the scene, without the camera and whatever the display groups.
#pragma once

#include <cstdint>
#include <string_view>

namespace vek {

class IDrawCommands;
class TVekObjectManager;

// The wait indicator's motion for the top routine's wait kind and the play
// mode; `timed` when a click wait has a time-out.
const char* WaitIndicatorMotion(uint8_t waitKind, uint8_t playMode, bool timed);

// Plays `waitMotion` (or "*Default" when the animation lacks it) on the
// wait indicator, then advances both indicators by `step` ms.
void StepIndicators(TVekObjectManager& scene, std::string_view waitMotion, int32_t step);
void DrawIndicators(TVekObjectManager& scene, IDrawCommands& draw);
// The action indicator plays the named motion once ("*OnQuickSave" ...).
void PlayActionIndicator(TVekObjectManager& scene, std::string_view motion);

}  // namespace vek
