// The engine's settings receiver.
#include "host/EngineSettingsTarget.h"

#include "animation/AnimationBmpLib.h"
#include "text/ARGB8888Font.h"

namespace vek {

void TEngineSettingsTarget::ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts,
                                       const std::string& defaultFace) {
    if (fonts_) fonts_->ApplyFontSettings(fonts, defaultFace);
}

void TEngineSettingsTarget::ApplyMessageAlpha(int32_t alpha) { TAnimationBMP::SetMessageAlpha(alpha); }

}  // namespace vek
