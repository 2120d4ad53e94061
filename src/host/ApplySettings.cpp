// Applying the configuration to the running engine (see ApplySettings.h).
#include "host/ApplySettings.h"

#include <algorithm>

#include "graphics/uARGB8888Manager.h"
#include "services/Dialogs.h"
#include "services/EngineContext.h"
#include "platform/Platform.h"
#include "storage/DataFile.h"

namespace vek {

TCacheBudgets CacheBudgets(int32_t cacheSize) {
    const uint64_t size = static_cast<uint64_t>(std::max(cacheSize, 0));
    return {size, std::min<uint64_t>(size / 6, 8388608), size / 4 + 8388608};
}

TChannelVolumes ChannelVolumes(const TSystemData& s) {
    auto level = [](int64_t volume, int32_t mute) {
        return mute == 1 ? 0 : static_cast<int32_t>(std::clamp<int64_t>(volume, 0, 255));
    };
    TChannelVolumes v{};
    v[0] = level(int64_t{s.BGMVolume} * s.MulBGMVolume / 256, s.BGMMute);
    v[1] = level(int64_t{s.VOICEVolume} * s.MulVOICEVolume / 256, s.VOICEMute);
    v[2] = level(int64_t{s.SEVolume} * s.MulSEVolume / 256, s.SEMute);
    for (int i = 0; i < kExtraVolumes; ++i) v[3 + i] = level(s.ExVolume[i], s.ExMute[i]);
    return v;
}

void ClampScreenSize(TSystemData& s) {
    if (s.ScreenWidth < 0 || s.ScreenWidth > 4096) s.ScreenWidth = 800;
    if (s.ScreenHeight < 0 || s.ScreenHeight > 4096) s.ScreenHeight = 600;
}

// ---- the applier -----------------------------------------------------------

void TSettingsApplier::Attach(IDisplay* display, ISettingsTarget* target, const TEngineContext* engine) {
    display_ = display;
    target_ = target;
    engine_ = engine;
    hasMode_ = false;
    budgets_.reset();
}

void TSettingsApplier::Apply(TSystemData& s) {
    // In a window a changed colour depth waits until the next full screen.
    const bool change = !hasMode_ || s.FullScreen != appliedFullScreen_ ||
                        (s.FullScreen == 1 &&
                         (s.ColorMode != appliedColorMode_ || s.Force43AspectMode != appliedForce43_));
    if (change) SetDisplayMode(s);
    ApplyEngine(s);
}

void TSettingsApplier::ApplyEngine(const TSystemData& s) {
    if (target_) {
        target_->ApplyVolumes(ChannelVolumes(s));
        target_->ApplyFonts(s.Font, s.DefaultFont);
        target_->ApplyMessageAlpha(std::clamp(s.MessageAlpha, 0, 255));
    }
    const TCacheBudgets b = CacheBudgets(s.CacheSize);
    if (!budgets_ || budgets_->image != b.image) {
        if (engine_ && engine_->images) engine_->images->SetCapacity(b.image);
        if (target_) target_->SetImageCacheBudget(b.image);
    }
    if (!budgets_ || budgets_->wave != b.wave) {
        if (target_) target_->SetWaveCacheBudget(b.wave);
    }
    if (engine_ && (!budgets_ || budgets_->file != b.file)) engine_->files.SetFileCacheCapacity(b.file);
    budgets_ = b;
    if (engine_) engine_->files.SetChecksumCheck(s.CRCCheck == 1);
}

void TSettingsApplier::SetDisplayMode(TSystemData& s) {
    if (target_) target_->BeforeDisplaySwitch();
    ClampScreenSize(s);
    if (s.FullScreen != 0) s.FullScreen = 1;
    // A game that forbids full screen keeps its window whatever asks for it
    // later (a system key, a script, a settings screen), not only at start.
    if (s.ConfigForceWindowMode) s.FullScreen = 0;
    // The platform picks the full-screen mode: the desktop's, with the game
    // picture kept in shape inside it, at 32 bits. Colour depth and the 4:3
    // search of a mode-switching display have nothing left to choose.
    if (display_) {
        if (s.FullScreen == 1 && !display_->SetFullScreen(true)) {
            if (engine_) {
                const TMessageTable& m = engine_->messages;
                ShowNotice(*engine_, "", m.Value("FullScreenError"), m.Value("OK"));
            }
            s.FullScreen = 0;
        }
        if (s.FullScreen == 0 && display_->FullScreen()) display_->SetFullScreen(false);
    }
    hasMode_ = true;
    appliedFullScreen_ = s.FullScreen;
    appliedColorMode_ = s.ColorMode;
    appliedForce43_ = s.Force43AspectMode;
    if (target_) target_->AfterDisplaySwitch();
}

void TSettingsApplier::ToggleFullScreen(TSystemData& s) {
    s.FullScreen = s.FullScreen == 0 ? 1 : 0;
    SetDisplayMode(s);
}

// ---- restoring defaults ----------------------------------------------------

bool AskRestoreDefaults(const TEngineContext& engine) {
    const TMessageTable& m = engine.messages;
    return AskYesNo(engine, "%%%app", m.Value("CONFIGRESET_Text"), m.Value("CONFIGRESET_Yes"), m.Value("CONFIGRESET_No")) == 1;
}

void RestoreStartupDefaults(TSystemData& live, const TSystemData& factory) {
    live.FullScreen = factory.FullScreen;
    live.ColorMode = factory.ColorMode;
    live.Interlace = factory.Interlace;
    live.FPSLimit = factory.FPSLimit;
    live.StreamLength = factory.StreamLength;
    live.MovieDecoder = factory.MovieDecoder;
    live.CRCCheck = factory.CRCCheck;
    live.SurfaceMemory = factory.SurfaceMemory;
}

void RestoreConfigDefaults(TSystemData& live, const TSystemData& factory) {
    // The configuration keys travel as the file would carry them, so every
    // key is copied and nothing else is touched.
    TSettingsText text;
    factory.WriteConfigKeys(text);
    live.ReadConfigKeys(text);
}

}  // namespace vek
