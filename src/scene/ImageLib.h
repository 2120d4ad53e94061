// TImageLib: the engine's basic displayable thing, one animation placed in
// the scene. A plain picture loads as a one-picture animation, so still and
// moving pictures are driven the same way. Around the animation the object
// keeps its placement (position, depth, scale, opacity, alignment), eases
// placement and opacity towards targets, shows and hides itself at once or
// through the "*Enable"/"*Disable" motions, plays the pointer motions,
// answers hit tests and saves its whole state.
//
// It is the worker of the scene's picture objects, the base of message
// windows and buttons (which override the virtual operations, so their slot
// order stays as declared here), the wait indicators and the building block
// of scroll bars and the system screens.
//
// Index of this unit:
//   ImageLib.cpp       lifecycle, placement, update, drawing, hit tests,
//                      motions, showing and hiding
//   ImageLibLoad.cpp   loading by name, rectangles, kept "$$$" pictures,
//                      filter texts
//   ImageLibState.cpp  saving and restoring
//   ImageRecord.cpp    the saved block
//   ImageEase.cpp      easing curves
//   ImageFilter.cpp    filter texts
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "animation/AnimationBmpLib.h"
#include "base/ByteStream.h"
#include "base/MemoryStream.h"
#include "scene/ImageRecord.h"
#include "sound/SoundChannels.h"

namespace vek {

class IDrawCommands;
struct TEngineContext;
class TDataFiles;
struct TSystemData;

// The streaming side of the sound system as image objects see it: how many
// streams there are and where one is playing, the clock of sound-synced
// animations. The sound object provides it; without one the clock reads 0.
class IStreamClock {
public:
    virtual ~IStreamClock() = default;
    virtual int32_t StreamChannelCount() const = 0;
    // Playback position in ms (0 for a channel out of range).
    virtual double StreamPositionMs(int32_t channel) const = 0;
};

// What TImageLib::Draw follows from: the view it is drawn through, the
// record's fields it reads and the animation's still record. Two equal
// records draw the same commands.
struct TImageDrawFields {
    uint32_t showMask = 0;
    float offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1, rotation = 0;
    int32_t screenWidth = 0, screenHeight = 0;
    bool drawn = false;
    uint32_t displayGroups = 0, inputGroups = 0;
    int32_t alpha = 0, x = 0, y = 0, z = 0, scaleX2000 = 0, scaleY2000 = 0, alignX = 0, alignY = 0;
    int32_t viewRect[4] = {}, pointerX = 0, pointerY = 0;
    int32_t targetX = 0, targetY = 0, targetScaleX = 0, targetScaleY = 0;
    bool operator==(const TImageDrawFields&) const = default;
};
struct TImageDrawInputs {
    TImageDrawFields fields;
    TAnimationStill animation;  // when fields.drawn
};

class TImageLib : public TImageRecord {
public:
    // Replaces the animation's hit test (a scroll bar points its track at
    // its thumb this way); `data` is the hook owner's.
    using THitTestHook = bool (*)(void* data, uint32_t inputMask, int32_t x, int32_t y);

    explicit TImageLib(IAnimationSound* sound = nullptr, IStreamClock* streams = nullptr);
    virtual ~TImageLib();
    TImageLib(const TImageLib&) = delete;
    TImageLib& operator=(const TImageLib&) = delete;

    // ---- virtual operations, in slot order ----
    // Chooses the pointer motion from the stored pointer position.
    virtual void MouseUpdate(uint32_t buttons);
    virtual void Reset();
    // Per-frame advance by `step` ms (the input mask is not consulted).
    virtual void Update(uint32_t inputMask, int32_t step);
    // Adds this frame's draw commands; the offsets are the negated view
    // offset, the scales and rotation (turns) the view's.
    virtual void Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX,
                      float scaleY, float rotation);
    // What Draw with these arguments follows from; false when the object
    // cannot vouch for it (its animation moves with the clock, or a derived
    // class draws more than the picture).
    bool DrawInputs(uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY, float rotation,
                    TImageDrawInputs& out) const;
    // Whether Draw with these arguments now follows from what `inputs`
    // (filled by DrawInputs) records; cheap enough for every frame.
    bool DrawsAsRecorded(const TImageDrawInputs& inputs, uint32_t showMask, float offsetX, float offsetY,
                         float scaleX, float scaleY, float rotation) const;
    // Whether what Update changes (the eased place, depth, scale and
    // opacity, the animation's clocks) is still what `inputs` records; the
    // rest of what Draw follows from is not read.
    bool StepAsRecorded(const TImageDrawInputs& inputs) const;
    virtual void PointerEvent(uint32_t inputMask, uint32_t buttons, int32_t x, int32_t y);
    virtual void Show();
    virtual void Hide();
    virtual void FadeIn();
    virtual void FadeOut();
    virtual void Remember();
    virtual void Reload();

    // ---- loading (ImageLibLoad.cpp) ----
    // names[0] is the picture or animation, names[1..7] replace its
    // pictures 0..6. Force reloads even when nothing changed; FromSaved lets
    // kept "$$$" pictures stand in for their files.
    bool Load(const std::array<std::string, 8>& names, bool force, bool fromSaved);
    bool Load(std::string_view name) { return Load({std::string(name)}, false, false); }
    bool LoadRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    // The name "rect,x1,y1,x2,y2,$color" that LoadRect gives the picture.
    static std::string RectName(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    void SetFilterText(int32_t index, std::string_view text);
    void ApplyFilterTexts();
    const std::string& FilterText(int32_t index) const { return filterTexts_[static_cast<size_t>(index & 15)]; }

    // ---- placement and fades ----
    void SetPlacement(int32_t x, int32_t y, int32_t z, int32_t scaleXPercent, int32_t scaleYPercent, int32_t time);
    void FadeTo(int32_t alpha, int32_t time);
    void SetEaseMode(uint8_t type, int32_t strength);

    // ---- motions ----
    int32_t FindMotion(std::string_view label) const { return animation_->FindMotion(label); }
    int32_t CurrentMotionNumber() const { return animation_->CurrentMotion(); }
    std::string CurrentMotionName() const { return animation_->MotionLabel(animation_->CurrentMotion()); }
    std::string MotionName(int32_t number) const { return animation_->MotionLabel(number); }
    void SetMotion(int32_t number, bool force);
    void SetMotionByName(std::string_view label, bool force) { SetMotion(FindMotion(label), force); }

    // ---- fields with side effects on the animation ----
    void SetVolume(int32_t v);
    void SetStreamChannel(int32_t channel);
    void SetCueChannel(int32_t channel);
    void SetCueGroup(int32_t group);
    void SetLevelGain(int32_t percent);
    void SetHitRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetHitSize(int32_t w, int32_t h) { SetHitRect(0, 0, w, h); }
    void SetViewRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void SetAnchorOffset(int32_t dx, int32_t dy) {
        AnchorDX = dx;
        AnchorDY = dy;
    }
    void SetAlign(int32_t alignX, int32_t alignY) {
        AlignX = alignX;
        AlignY = alignY;
    }
    void SetInputGroups(uint32_t bits) { InputGroups = bits; }
    void SetDisplayGroups(uint32_t bits) { DisplayGroups = bits; }
    void SetHitTestHook(THitTestHook hook, void* data) {
        hitHook_ = hook;
        hitHookData_ = data;
    }

    // ---- queries ----
    bool IsEnabled() const { return Enabled != 0; }
    int32_t Width() const { return animation_->Width(); }
    int32_t Height() const { return animation_->Height(); }
    // Left/top (0), centre (1) or right/bottom (2) edge at the move's target.
    int32_t EdgeX(int32_t kind) const;
    int32_t EdgeY(int32_t kind) const;
    int32_t TargetDepth() const { return TargetZ; }
    bool HitTest(uint32_t inputMask, int32_t x, int32_t y);
    // Scene point to screen point through the view offset, scale and
    // rotation about the screen centre.
    void TransformPoint(float x, float y, float offsetX, float offsetY, float scaleX, float scaleY, float rotation,
                        float& sx, float& sy);

    // ---- saving ----
    // The record, the sixteen filter texts, then the kept pictures as JPEG.
    void SaveState(ByteWriter& out);
    // False, with the object reset, when the data is damaged or short.
    bool LoadState(ByteReader& in);

    TAnimationBMP& Animation() { return *animation_; }
    const TAnimationBMP& Animation() const { return *animation_; }
    IAnimationSound* Sound() const { return sound_; }
    // The engine context whose settings the object follows (the game size,
    // message speeds, voice volumes); set by the scene object that owns the
    // worker. None: the initial settings, and nothing drawn at random. The
    // pictures load from the context's data files.
    void SetEngine(const TEngineContext* engine);
    // The game data pictures load from, when it is not the context's (a
    // worker without a context); none: nothing loads.
    void UseDataFiles(TDataFiles* files) { files_ = files; }
    const TEngineContext* Engine() const { return engine_; }
    // Kept copy of a generated picture (empty when none).
    const TMemoryStream& KeptPicture(int i) const { return kept_[static_cast<size_t>(i & 7)].data; }
    const std::string& KeptName(int i) const { return kept_[static_cast<size_t>(i & 7)].name; }

    std::string PendingMotion;  // decimal number or label, applied at Reload
    bool RememberedEnabled = false;

protected:
    // The record's part of DrawInputs; false for a derived class.
    bool DrawFieldsNow(uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY, float rotation,
                       TImageDrawFields& out) const;
    // Empties the picture: the animation resets, the names go, and the kept
    // pictures too unless the load comes from a save.
    void ClearPicture(bool fromSaved);
    void HandSettingsToAnimation();
    // Puts the unfiltered pictures back into the animation's entries, so the
    // animation releases the pictures it took from the image cache.
    void RestoreUnfiltered();
    // Alignment offset of the picture inside the placement, at scale s.
    double AlignOffsetX(double sx) const;
    double AlignOffsetY(double sy) const;
    int32_t ScreenWidth() const;
    int32_t ScreenHeight() const;
    // The engine's live settings, or the initial ones without an engine.
    const TSystemData& Settings() const;

    struct TKept {
        TMemoryStream data;
        std::string name;
    };
    struct TFiltered {
        std::string text;                       // the text the copy was made with
        std::shared_ptr<TARGB8888> original;    // the entry's own picture while filtered
        TABMPImageData10* entry = nullptr;
    };

    IAnimationSound* sound_;
    IStreamClock* streams_;
    const TEngineContext* engine_ = nullptr;
    TDataFiles* files_ = nullptr;
    std::unique_ptr<TAnimationBMP> animation_;
    std::array<TKept, 8> kept_;
    std::array<std::string, 16> filterTexts_;
    std::array<TFiltered, 16> filtered_;
    THitTestHook hitHook_ = nullptr;
    void* hitHookData_ = nullptr;
    float cachedSin_ = 0, cachedCos_ = 1, cachedAngle_ = 0;
};

}  // namespace vek
