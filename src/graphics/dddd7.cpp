// The display device over the platform display (see dddd7.h).
#include "graphics/dddd7.h"

#include <algorithm>

namespace vek {

// Keeps only a reference, so the display must outlive this device.
TDDDD7::TDDDD7(IDisplay& display) : display_(display) {}

TDDDD7::~TDDDD7() {
    // Only an Init that switched the screen saver off sets screenSaverTouched_, so a device that
    // never did leaves the system setting alone.
    if (screenSaverTouched_) display_.SetScreenSaverEnabled(savedScreenSaver_);
}

bool TDDDD7::Init() {
    if (!display_.IsOpen()) return false;
    // The original screen-saver setting is read only on the first successful Init; a later Init
    // would otherwise record the already-disabled state and the destructor would restore "off".
    if (!initialised_) {
        savedScreenSaver_ = display_.ScreenSaverEnabled();
        if (DisableScreenSaver) {
            display_.SetScreenSaverEnabled(false);
            screenSaverTouched_ = true;
        }
    }
    initialised_ = true;
    // Modes are re-read on every Init and truncated to the first kMaxModes entries the display
    // reports.
    modes_ = display_.Modes();
    if (modes_.size() > kMaxModes) modes_.resize(kMaxModes);
    fullPresent_ = true;
    return true;
}

bool TDDDD7::SetWindowed(int32_t /*width*/, int32_t /*height*/) {
    // Already windowed counts as success without calling the display; width and height are not
    // used.
    const bool ok = !display_.FullScreen() || display_.SetFullScreen(false);
    fullPresent_ = true;
    return ok;
}

bool TDDDD7::SetFullScreen(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate) {
    // Zero arguments are wildcards, so (800, 600, 0, 0) accepts any 800 x 600 mode whatever its
    // depth or refresh rate.
    if (!IsModeSupported(width, height, bitDepth, refreshRate)) return false;
    const bool ok = display_.FullScreen() || display_.SetFullScreen(true);
    fullPresent_ = true;
    return ok;
}

int32_t TDDDD7::EnumerateModes(DisplayMode* buffer, int32_t maxCount) const {
    if (!buffer || maxCount <= 0) return 0;
    // With five stored modes and maxCount 3, the first three are copied and 3 is returned.
    const auto n = static_cast<int32_t>(std::min(modes_.size(), static_cast<size_t>(maxCount)));
    std::copy_n(modes_.begin(), n, buffer);
    return n;
}

bool TDDDD7::IsModeSupported(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate) const {
    for (const DisplayMode& m : modes_) {
        if ((width == 0 || m.width == width) && (height == 0 || m.height == height) &&
            (bitDepth == 0 || m.bitsPerPixel == bitDepth) && (refreshRate == 0 || m.refreshRate == refreshRate))
            return true;
    }
    return false;
}

int32_t TDDDD7::DesktopBitDepth() const { return display_.DesktopMode().bitsPerPixel; }

void TDDDD7::NoteSurface() {
    const FrameBuffer fb = display_.BackBuffer();
    // A change of full-screen state, size or pixel address since the last call means the surface
    // was replaced, so the next present must copy everything.
    if (display_.FullScreen() != lastFullScreen_ || fb.width != lastWidth_ || fb.height != lastHeight_ ||
        fb.pixels != lastPixels_)
        fullPresent_ = true;
    lastFullScreen_ = display_.FullScreen();
    lastWidth_ = fb.width;
    lastHeight_ = fb.height;
    lastPixels_ = fb.pixels;
}

bool TDDDD7::TakeFullPresent() {
    if (display_.IsOpen()) NoteSurface();
    // The flag is cleared as it is read, so only one caller sees true per switch.
    const bool full = fullPresent_;
    fullPresent_ = false;
    return full;
}

bool TDDDD7::LockBackSurface(TSurfaceDesc& surface) {
    // A second lock without an unlock fails; locked_ is the only guard.
    if (locked_ || !display_.IsOpen()) return false;
    // Parts given for a present that never came are final: show them.
    if (tookParts_) {
        tookParts_ = false;
        display_.PresentTaken();
    }
    const FrameBuffer fb = display_.BackBuffer();
    // An empty or pixel-less back buffer fails without marking the surface locked.
    if (!fb.pixels || fb.width <= 0 || fb.height <= 0) return false;
    surface.Width = fb.width;
    surface.Height = fb.height;
    surface.Pitch = fb.pitch;
    surface.Pixels = fb.pixels;
    // The bit count is always reported as 32 and the red and blue masks are left unset; only the
    // green mask comes from the display.
    surface.BitCount = 32;
    surface.GreenMask = fb.greenMask;
    locked_ = true;
    return true;
}

void TDDDD7::UnlockBackSurface() { locked_ = false; }

void TDDDD7::PresentBackSurface(bool /*allowFlip*/) {
    if (!display_.IsOpen()) return;
    const FrameBuffer fb = display_.BackBuffer();
    display_.Present(0, 0, fb.width, fb.height);
}

void TDDDD7::PresentBackSurfaceRect(bool /*allowFlip*/, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!display_.IsOpen()) return;
    display_.Present(x1, y1, x2, y2);
}

void TDDDD7::TakeBackSurfacePart(const TPresentRect& r) {
    if (!display_.IsOpen()) return;
    display_.TakePart({r.x1, r.y1, r.x2, r.y2});
    tookParts_ = true;
}

void TDDDD7::PresentBackSurfaceRects(bool /*allowFlip*/, std::span<const TPresentRect> rects) {
    if (!display_.IsOpen()) return;
    // The rectangles were taken as parts while they were converted.
    if (tookParts_) {
        tookParts_ = false;
        display_.PresentTaken();
        return;
    }
    // rects_ is cleared rather than rebuilt, so its storage is reused from frame to frame.
    rects_.clear();
    for (const TPresentRect& r : rects) rects_.push_back({r.x1, r.y1, r.x2, r.y2});
    display_.PresentRects(rects_);
}

void TDDDD7::RestoreSurfaces() {
    // Does nothing before Init or while the display is closed; otherwise forces a full present,
    // since restored surfaces start empty.
    if (!initialised_ || !display_.IsOpen()) return;
    display_.RestoreSurfaces();
    fullPresent_ = true;
}

}  // namespace vek
