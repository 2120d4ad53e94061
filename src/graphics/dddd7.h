// The display device as the compositor sees it: the back surface it locks
// and writes, presentation, the list of display modes, the screen saver kept
// off while the engine runs, and surfaces recreated after they were lost.
//
// It sits over the platform's display (a window or the headless surface);
// mode switches themselves are the platform's. After any switch or restore
// the next present copies the whole picture, since the new surface starts
// empty and a static screen would otherwise never be drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ARGB8888CellDrawLib.h"
#include "platform/Platform.h"

namespace vek {

class TDDDD7 final : public IPresentTarget {
public:
    // At most this many display modes are kept.
    static constexpr size_t kMaxModes = 511;

    explicit TDDDD7(IDisplay& display);
    // Puts the screen-saver setting back as it was found.
    ~TDDDD7() override;
    TDDDD7(const TDDDD7&) = delete;
    TDDDD7& operator=(const TDDDD7&) = delete;

    // First initialisation: reads the display modes and switches the screen
    // saver off when asked. False when the display is not open.
    bool Init();
    bool SetWindowed(int32_t width, int32_t height);
    bool SetFullScreen(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate);

    const std::vector<DisplayMode>& Modes() const { return modes_; }
    // Copies up to maxCount modes; returns how many.
    int32_t EnumerateModes(DisplayMode* buffer, int32_t maxCount) const;
    // A zero argument matches anything.
    bool IsModeSupported(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate) const;
    int32_t DesktopBitDepth() const;

    bool LockBackSurface(TSurfaceDesc& surface) override;
    void UnlockBackSurface() override;
    void PresentBackSurface(bool allowFlip) override;
    void PresentBackSurfaceRect(bool allowFlip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void PresentBackSurfaceRects(bool allowFlip, std::span<const TPresentRect> rects) override;
    void TakeBackSurfacePart(const TPresentRect& r) override;
    // Called when the window becomes active again.
    void RestoreSurfaces();
    // True once after a mode switch, a restore or a changed back buffer:
    // the caller presents the whole picture.
    bool TakeFullPresent();

    IDisplay& Display() { return display_; }
    bool Locked() const { return locked_; }

    // Keep the system screen saver off while the device lives.
    bool DisableScreenSaver = true;

private:
    void NoteSurface();

    IDisplay& display_;
    std::vector<DisplayMode> modes_;
    bool initialised_ = false;
    bool savedScreenSaver_ = true;
    bool screenSaverTouched_ = false;
    bool locked_ = false;
    // Parts were given to the display for the coming present.
    bool tookParts_ = false;
    bool fullPresent_ = true;
    // What the surface looked like at the last lock, to notice switches made
    // behind our back (the player's full-screen key).
    bool lastFullScreen_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
    uint32_t* lastPixels_ = nullptr;
    std::vector<PresentRect> rects_;
};

}  // namespace vek
