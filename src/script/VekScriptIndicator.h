// The thread's two indicators: the wait indicator ("csr") shows what the
// script waits for by its motion, the action indicator ("scsr") plays a
// motion the engine names after an action. Both are stepped and drawn after
// the scene, without the camera and whatever the display groups.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vek {

class ByteReader;
class ByteWriter;
class IDrawCommands;
class TVekObjectDataCustom;
class TVekObjectManager;
struct TEngineContext;

// The wait indicator's motion for the top routine's wait kind and the play
// mode; `timed` when a click wait has a time-out.
const char* WaitIndicatorMotion(uint8_t waitKind, uint8_t playMode, bool timed);

// Plays `waitMotion` (or "*Default" when the animation lacks it) on the
// wait indicator, then advances both indicators by `step` ms.
void StepIndicators(TVekObjectManager& scene, std::string_view waitMotion, int32_t step);
void DrawIndicators(TVekObjectManager& scene, IDrawCommands& draw);
// Whether DrawIndicators would now add into `draw` what it last added there.
bool IndicatorsAsBefore(TVekObjectManager& scene, const IDrawCommands& draw);
// Has both note what DrawIndicators just drew from.
void RecordIndicators(TVekObjectManager& scene, const IDrawCommands& draw);
// The action indicator plays the named motion once ("*OnQuickSave" ...).
void PlayActionIndicator(TVekObjectManager& scene, std::string_view motion);

// The indicators' part of a save: the wait indicator's image state, then
// the action indicator's (a missing one writes a cleared image's state).
void SaveIndicators(TVekObjectManager& scene, ByteWriter& out);
// Reads both states into detached indicators, so that nothing changes
// before the whole save has been read; false when a state does not read.
using TStagedIndicators = std::array<std::unique_ptr<TVekObjectDataCustom>, 2>;
bool ParseIndicators(ByteReader& in, const TEngineContext& engine, TStagedIndicators& staged);
// Gives the scene's indicators the staged states.
void ApplyIndicators(TVekObjectManager& scene, TStagedIndicators& staged);

}  // namespace vek
