// The window and the presentation of the game picture.
//
// The engine draws into a back buffer of the game size kept here; Present
// copies the changed rectangle into a streaming texture and draws the whole
// texture, scaled to fit and centred (letterboxed) when the window or the
// full screen is larger than the game. Full screen uses the desktop's own
// mode, so switching never changes the monitor's resolution.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

class SdlDisplay final : public IDisplay {
public:
    explicit SdlDisplay(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}
    ~SdlDisplay() override { Close(); }

    bool Open(int width, int height, bool fullScreen) override;
    void Close() override;
    bool IsOpen() const override { return window_ != nullptr; }
    FrameBuffer BackBuffer() override;
    void Present(int x1, int y1, int x2, int y2) override;
    void PresentRects(std::span<const PresentRect> rects) override;
    void TakePart(const PresentRect& r) override;
    void PresentTaken() override;
    bool SetFullScreen(bool on) override;
    bool FullScreen() const override { return fullScreen_; }
    DisplayMode DesktopMode() const override;
    void SetCaption(const std::string& utf8) override;
    std::string Caption() const override { return caption_; }
    void SetIcon(const std::vector<uint32_t>& argb, int width, int height) override;
    void ShowCursor(bool on) override;
    void Minimize() override;
    void Restore() override;
    bool IsMinimized() const override;
    bool IsActive() const override;
    std::vector<DisplayMode> Modes() const override;
    bool ScreenSaverEnabled() const override;
    void SetScreenSaverEnabled(bool on) override;
    bool RestoreSurfaces() override;

    // For the input and dialog drivers.
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    // Where the picture sits, in window coordinates (mouse events) and in
    // renderer output pixels (drawing); the two differ on high-DPI screens.
    Letterbox WindowGeometry() const;
    Letterbox OutputGeometry() const;
    // Clears the window and draws the game picture without presenting, so
    // a dialog can draw over it.
    void DrawPicture();
    // Draws the picture and shows it (after exposure, resizing, dialogs).
    void Redraw();
    // Rebuilds the texture after the renderer lost it.
    void RecreateTexture();
    // Called before the renderer goes away, so the dialog layer can free
    // what it made with it.
    void SetBeforeClose(std::function<void()> hook) { beforeClose_ = std::move(hook); }

private:
    // OpenGL turned out to be drawn by the processor: every window from
    // then on takes SDL's software renderer.
    bool softwareOnly_ = false;
    bool CreateTexture();
    void Upload(int x1, int y1, int x2, int y2);
    void ApplyIcon();

    std::shared_ptr<SdlVideo> video_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> back_;
    bool fullScreen_ = false;
    bool cursorShown_ = true;
    std::string caption_ = "MainWindow";
    std::vector<uint32_t> icon_;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    std::function<void()> beforeClose_;
};

}  // namespace vek
