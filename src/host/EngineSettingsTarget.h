// The engine's receiver of applied settings: forwards each group to the
// subsystem that owns it. Fonts go to the font table, group volumes to the
// sound object, the wave-data budget to its cache and the message opacity
// to the animations' message layers; the other groups keep
// the do-nothing defaults until their subsystems exist.
#pragma once

#include "host/ApplySettings.h"

namespace vek {

class TFontTable;
class TSound;

class TEngineSettingsTarget final : public ISettingsTarget {
public:
    TEngineSettingsTarget(TFontTable* fonts, TSound* sound) : fonts_(fonts), sound_(sound) {}
    void ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts, const std::string& defaultFace) override;
    void ApplyVolumes(const TChannelVolumes& volumes) override;
    void SetWaveCacheBudget(uint64_t bytes) override;
    // The opacity of the message windows' "*message" layers and pictures.
    void ApplyMessageAlpha(int32_t alpha) override;

private:
    TFontTable* fonts_;
    TSound* sound_;
};

}  // namespace vek
