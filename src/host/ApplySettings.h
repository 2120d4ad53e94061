// Pushing the live configuration into the running engine: display mode and
// full-screen switching, sound group volumes, fonts, message opacity, cache
// budgets and the checksum switch; and restoring defaults from the factory
// record.
//
// The host applies what it owns itself (display mode, file memory cache,
// checksum switch). Everything a later subsystem owns goes through
// ISettingsTarget, whose operations do nothing until that subsystem
// overrides them: the sound layer takes the volumes, the font table the
// fonts and fallback face, the game thread the message opacity, the image
// and wave caches their budgets, the movie and Flash players the state kept
// across a display switch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "services/SystemConfigLib.h"

namespace vek {

class IDisplay;
struct TEngineContext;

inline constexpr int kVolumeChannels = 16;
using TChannelVolumes = std::array<int32_t, kVolumeChannels>;

class ISettingsTarget {
public:
    virtual ~ISettingsTarget() = default;
    // The volumes of channels 0..15 (music, voice, effects, extra 3..15),
    // 0..255 with mutes applied. The sound layer sets all sixteen when any of
    // them differs from its static or streaming channel set.
    virtual void ApplyVolumes(const TChannelVolumes& volumes) { (void)volumes; }
    // The eight font entries and the fallback face (Shift-JIS).
    virtual void ApplyFonts(const std::array<TFontSetting, kSettingFonts>& fonts, const std::string& defaultFace) {
        (void)fonts;
        (void)defaultFace;
    }
    // Message window opacity 0..255, for the game thread.
    virtual void ApplyMessageAlpha(int32_t alpha) { (void)alpha; }
    // Called only when the budget changes.
    virtual void SetImageCacheBudget(uint64_t bytes) { (void)bytes; }
    virtual void SetWaveCacheBudget(uint64_t bytes) { (void)bytes; }
    // Around a display-mode switch: the movie and Flash players keep their
    // state across it.
    virtual void BeforeDisplaySwitch() {}
    virtual void AfterDisplaySwitch() {}
};

struct TCacheBudgets {
    uint64_t image = 0;
    uint64_t wave = 0;
    uint64_t file = 0;
};

// Image cache = CacheSize, wave cache = min(CacheSize div 6, 8 MB), file
// memory cache = CacheSize div 4 + 8 MB; a negative size counts as 0.
TCacheBudgets CacheBudgets(int32_t cacheSize);
// Group volumes times their multipliers (/256), extra volumes, mutes; each
// kept within 0..255 whatever the files said.
TChannelVolumes ChannelVolumes(const TSystemData& s);
// A game size outside 0..4096 takes 800 x 600 on that side.
void ClampScreenSize(TSystemData& s);

class TSettingsApplier {
public:
    // The display to switch, the subsystems to inform and the engine whose
    // dialogs tell the player of a failed switch (any may be null); the
    // display has no mode applied until the next Apply.
    void Attach(IDisplay* display, ISettingsTarget* target, const TEngineContext* engine = nullptr);
    void Detach() { Attach(nullptr, nullptr); }
    ISettingsTarget* Target() const { return target_; }

    // Every step, the display mode first (when it has to change).
    void Apply(TSystemData& s);
    // Every step but the display mode (engine setup, before the window shows).
    void ApplyEngine(const TSystemData& s);
    // Sets the display mode from FullScreen; full screen that is not
    // available shows "FullScreenError" and falls back to a window.
    void SetDisplayMode(TSystemData& s);
    void ToggleFullScreen(TSystemData& s);
    bool HasMode() const { return hasMode_; }

private:
    IDisplay* display_ = nullptr;
    ISettingsTarget* target_ = nullptr;
    const TEngineContext* engine_ = nullptr;
    bool hasMode_ = false;
    int32_t appliedFullScreen_ = 0;
    int32_t appliedColorMode_ = 0;
    int32_t appliedForce43_ = 0;
    std::optional<TCacheBudgets> budgets_;
};

// The confirmation before defaults are restored: "CONFIGRESET_Text" with
// its two buttons; true for yes.
bool AskRestoreDefaults(const TEngineContext& engine);
// The start-up form's restorable values (FullScreen, ColorMode, Interlace,
// FPSLimit, StreamLength, MovieDecoder, CRCCheck, SurfaceMemory).
void RestoreStartupDefaults(TSystemData& live, const TSystemData& factory);
// Every configuration key.
void RestoreConfigDefaults(TSystemData& live, const TSystemData& factory);

}  // namespace vek
