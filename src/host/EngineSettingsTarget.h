// The engine's receiver of applied settings: forwards each group to the
// subsystem that owns it. Fonts go to the font table, the message opacity to the animations'
// message layers; the other groups keep
// the do-nothing defaults until their subsystems exist.
#pragma once

#include "host/ApplySettings.h"

namespace vek {

class TFontTable;

class TEngineSettingsTarget final : public ISettingsTarget {
public:
    explicit TEngineSettingsTarget(TFontTable* fonts) : fonts_(fonts) {}
    void ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts, const std::string& defaultFace) override;
    // The opacity of the message windows' "*message" layers and pictures.
    void ApplyMessageAlpha(int32_t alpha) override;

private:
    TFontTable* fonts_;
};

}  // namespace vek
