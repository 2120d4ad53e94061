// The engine's settings receiver.
#include "host/EngineSettingsTarget.h"

#include <algorithm>

#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"
#include "services/EngineContext.h"
#include "text/ARGB8888Font.h"

namespace vek {

void TEngineSettingsTarget::ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts,
                                       const std::string& defaultFace) {
    if (fonts_) fonts_->ApplyFontSettings(fonts, defaultFace);
}

// Sets all sixteen channels by index, then refreshes once after every channel is set. With no
// sound object nothing happens.
void TEngineSettingsTarget::ApplyVolumes(const TChannelVolumes& volumes) {
    if (!sound_) return;
    for (int g = 0; g < kVolumeChannels; ++g) sound_->SetGroupVolume(g, volumes[static_cast<size_t>(g)]);
    sound_->RefreshGroupVolumes();
}

void TEngineSettingsTarget::SetWaveCacheBudget(uint64_t bytes) {
    if (sound_) sound_->Waves().SetCapacity(bytes);
}

void TEngineSettingsTarget::ApplyMessageAlpha(int32_t alpha) {
    // Clamped here too, because the configuration dialog's messageAlpha action passes its value on
    // unchanged.
    if (engine_) engine_->messageAlpha = std::clamp(alpha, 0, 255);
}

void TEngineSettingsTarget::BeforeDisplaySwitch() {
    if (!engine_ || !engine_->movie) return;
    // The state is taken before Reset so AfterDisplaySwitch can restore it.
    movieState_ = engine_->movie->SaveState();
    engine_->movie->Reset();
}

void TEngineSettingsTarget::AfterDisplaySwitch() {
    if (!engine_ || !engine_->movie || !movieState_) return;
    // movieState_ is cleared after loading, so a second AfterDisplaySwitch without a
    // BeforeDisplaySwitch does nothing.
    engine_->movie->LoadState(*movieState_);
    movieState_.reset();
}

}  // namespace vek
