// The engine's receiver of applied settings: forwards each group to the
// subsystem that owns it. Fonts go to the font table, group volumes to the
// sound object, the wave-data budget to the sound object's cache and the
// message opacity to the engine context the animations' message layers
// follow; the other groups keep
// the do-nothing defaults until their subsystems exist.
#pragma once

#include <optional>

#include "animation/MoviePlayer.h"
#include "host/ApplySettings.h"

namespace vek {

class TFontTable;
class TSound;
struct TEngineContext;

class TEngineSettingsTarget final : public ISettingsTarget {
public:
    TEngineSettingsTarget(TFontTable* fonts, TSound* sound, TEngineContext* engine)
        : fonts_(fonts), sound_(sound), engine_(engine) {}
    void ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts, const std::string& defaultFace) override;
    void ApplyVolumes(const TChannelVolumes& volumes) override;
    void SetWaveCacheBudget(uint64_t bytes) override;
    // The opacity of the message windows' "*message" layers and pictures,
    // kept in the engine context the animations follow.
    void ApplyMessageAlpha(int32_t alpha) override;
    // The movie player's state is kept across a display-mode switch: saved
    // and the movie closed before, reopened and restored after.
    void BeforeDisplaySwitch() override;
    void AfterDisplaySwitch() override;

private:
    TFontTable* fonts_;
    TSound* sound_;
    TEngineContext* engine_;
    std::optional<TMovieState> movieState_;
};

}  // namespace vek
