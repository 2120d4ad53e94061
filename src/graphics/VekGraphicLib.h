// A script thread's graphic: the compositor plus the full-screen
// transitions drawn on top of the scene (freeze, cross-fade, rule wipe,
// colour fade, transition animation), the background colour and the
// afterimage mode, and the saved block that carries them in a save file.
//
// Transition types: 0 none, 1 frozen, 2 fade in, 3 fade out, 4 rule in,
// 5 rule out, 6 and 7 (end like 2 and 3, draw nothing), 8 colour,
// 9 animation. A transition at priority 65535 is applied after the whole
// composition into TransitionFrame, which is then what the display shows;
// at any other priority it is one draw command among the scene's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/ByteStream.h"
#include "graphics/ARGB8888CellDrawLib.h"

namespace vek {

// The ".b" transition animation (an image object playing an animation,
// scene/TransitionPlayer). The graphic only holds the pointer, which its
// script thread sets; without one a ".b" transition ends at once.
class ITransitionAnimation {
public:
    virtual ~ITransitionAnimation() = default;
    virtual void Reset() = 0;
    // Loads the animation (Force set), places it at (0, 0, 65500), renders
    // its first picture into `snapshot` and starts motion 0 on the given
    // sound channels. False when the file does not load.
    virtual bool Start(std::string_view fileName, TARGB8888& snapshot, int32_t streamChannel, int32_t cueChannel) = 0;
    virtual int32_t FrameCount() const = 0;
    // Advances by elapsed milliseconds at the given speed factor.
    virtual void Update(int32_t elapsedMs, double speed) = 0;
    virtual bool Finished() const = 0;
    virtual void Draw(IDrawCommands& draw) = 0;
    virtual void RenderCurrent(TARGB8888& into) = 0;
    virtual void SaveState(ByteWriter& out) = 0;
    virtual bool LoadState(ByteReader& in) = 0;
};

class TDataFiles;

// Reads a picture of the game's data by name; false when it is missing or
// does not decode.
bool LoadGamePicture(TDataFiles& files, std::string_view name, TARGB8888& into);

// What lies over the whole composed screen: the movie player's window. It is
// drawn after the scene and the transition, as the frame's last command, so
// the bands it covers are redrawn when its picture changes.
class IScreenOverlay {
public:
    virtual ~IScreenOverlay() = default;
    virtual void Draw(IDrawCommands& draw, int32_t width, int32_t height) = 0;
};

class TVekGraphic {
public:
    static constexpr int32_t kTopPriority = 65535;
    // Bytes of the saved block, from BackgroundColor through the reserved
    // bytes.
    static constexpr size_t kBlockSize = 2209;
    static constexpr size_t kNameField = 128;

    TVekGraphic();
    ~TVekGraphic();
    TVekGraphic(const TVekGraphic&) = delete;
    TVekGraphic& operator=(const TVekGraphic&) = delete;

    void SetSize(int32_t width, int32_t height);
    // The end of a frame's drawing: adds the transition, composes, and
    // applies a top-priority transition into TransitionFrame.
    void Compose(TInterlace interlace, int32_t maxPriority, double zoomX, double zoomY);
    // Puts the presented picture on the display; false when the surface did
    // not lock (the frame is skipped).
    bool Present(IPresentTarget& target, int32_t dx, TInterlace interlace, bool force, int32_t dy);
    const TARGB8888& PresentedImage() const;
    // Advances the transition by the step's elapsed milliseconds.
    void UpdateTransition(int32_t elapsedMs);

    void Freeze(int32_t priority);
    void FadeIn(int32_t duration, int32_t priority, int32_t vague, std::string_view fileName);
    void FadeOut(int32_t duration, int32_t priority, int32_t vague, std::string_view fileName);
    void ColorFade(int32_t duration, int32_t priority, int32_t mode, uint32_t color);
    void EndTransition();
    void SetSmooth(bool on) { smooth_ = on; }
    void SetBackground(uint32_t color) { background_ = color | 0xFF000000u; }
    void SetEffectSoundChannel(uint8_t channel) { effectChannel_ = channel; }
    void SetStreamSoundChannel(uint8_t channel) { streamChannel_ = channel; }

    void SaveState(ByteWriter& out);
    // Reads a saved block; on any damage returns false with a message and
    // leaves the graphic as it was.
    bool LoadState(ByteReader& in, std::string& error);
    // The presented picture, opaque, as a 32-bit bitmap file.
    bool SaveScreenshot(TMemoryStream& stream) const;
    void Reset();

    // Progress 0..255 of the running transition.
    int32_t Progress() const;

    TARGB8888CellDraw& CellDraw() { return cellDraw_; }
    TARGB8888& Snapshot() { return Held(snapshot_); }
    TARGB8888& TransitionFrame() { return Held(transitionFrame_); }
    uint32_t Background() const { return background_; }
    bool Smooth() const { return smooth_; }
    uint8_t TransitionType() const { return type_; }
    int32_t Elapsed() const { return elapsed_; }
    int32_t Duration() const { return duration_; }
    int32_t TransitionPriority() const { return priority_; }
    uint32_t TargetColor() const { return targetColor_; }
    uint32_t StartColor() const { return startColor_; }
    uint8_t ColorMode() const { return colorMode_; }
    int32_t Vague() const { return vague_; }
    const std::string& RuleFileName() const { return ruleFile_; }
    uint8_t EffectSoundChannel() const { return effectChannel_; }
    uint8_t StreamSoundChannel() const { return streamChannel_; }
    bool PresentAllPending() const { return presentAll_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Asks the thread to draw its scene and compose up to a priority
    // (objects at or above it are left out).
    std::function<void(int32_t maxPriority)> RedrawScene;
    // Reads a rule or saved picture by name (the owner reads game data
    // through LoadGamePicture); none: no rule picture loads.
    std::function<bool(std::string_view name, TARGB8888& into)> LoadPicture;
    // The ".b" player, set by the owning thread; none: ".b" transitions end
    // at once.
    ITransitionAnimation* TransitionAnimation = nullptr;
    // Set by the script thread from the engine; none: nothing over the screen.
    IScreenOverlay* Overlay = nullptr;

private:
    void StartTransition(uint8_t type, int32_t duration, int32_t priority);
    bool LoadRule();
    bool UsesTransitionFrame() const;
    void ApplyTopTransition(TInterlace interlace);
    // The frozen picture and the transition's output are made when a
    // transition or a read needs them and let go when it ends: between
    // transitions both are black, and an absent one stands for that black
    // without holding two screens of memory per graphic.
    TARGB8888& Held(const std::unique_ptr<TARGB8888>& picture) const;
    void LetGoOfTransitionPictures();

    TARGB8888CellDraw cellDraw_;
    std::unique_ptr<TARGB8888> snapshot_;
    std::unique_ptr<TARGB8888> transitionFrame_;
    bool presentAll_ = true;
    int32_t width_ = 128, height_ = 128;

    // ---- the saved block ----
    uint32_t background_ = 0xFF000000u;
    bool smooth_ = false;
    std::string ruleFile_;
    uint8_t type_ = 0;
    int32_t elapsed_ = 0;
    int32_t duration_ = 0;
    uint32_t targetColor_ = 0;
    uint32_t startColor_ = 0;
    uint8_t colorMode_ = 0;
    uint8_t effectChannel_ = 0;
    uint8_t streamChannel_ = 0;
    int32_t priority_ = kTopPriority;
    int32_t vague_ = 0;
};

// Per-channel mix of two colours: (a * (255 - p) + b * p) / 255.
uint32_t MixColor(uint32_t a, uint32_t b, int32_t p);

}  // namespace vek
