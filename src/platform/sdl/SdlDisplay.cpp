// SDL window and presentation (see SdlDisplay.h).
#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vek {
namespace {

constexpr int kMaxSide = 16384;

// True when the renderer is OpenGL drawn by the processor (Mesa's llvmpipe
// or softpipe, as under Xvfb or on a machine without a GPU driver): it brings
// a JIT compiler of some 50 MB into the process and starts slower than
// SDL's own software renderer, which shows a 2D picture just as well there.
bool RendersGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    if (!text) return false;
    const std::string glRenderer = reinterpret_cast<const char*>(text);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (glRenderer.find(soft) != std::string::npos) return true;
    return false;
}

// True when the machine has no GPU device at all, so that OpenGL could only
// be drawn by the processor: found out before OpenGL is ever loaded.
bool NoGpuDevice() {
#if defined(__linux__)
    std::error_code error;
    return !std::filesystem::exists("/dev/dri", error) && !std::filesystem::exists("/dev/nvidia0", error);
#else
    return false;
#endif
}

}  // namespace

bool SdlDisplay::Open(int width, int height, bool fullScreen) {
    Close();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    const Uint32 flags = SDL_WINDOW_HIDDEN | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        std::fprintf(stderr, "vek: window: %s\n", SDL_GetError());
        return false;
    }
    // The engine paces its own frames, so presentation must not wait for
    // the vertical retrace; a software renderer serves where no GPU does.
    if (NoGpuDevice()) softwareOnly_ = true;
    renderer_ = softwareOnly_ ? nullptr : SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ && RendersGlInSoftware(renderer_)) {
        // A window that had an OpenGL renderer keeps OpenGL loaded: a new
        // window takes SDL's software renderer, drawing through the X
        // server's own picture rather than a hidden OpenGL one.
        softwareOnly_ = true;
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags);
        if (!window_) {
            std::fprintf(stderr, "vek: window: %s\n", SDL_GetError());
            return false;
        }
    }
    if (softwareOnly_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    back_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    if (!renderer_ || !CreateTexture()) {
        std::fprintf(stderr, "vek: renderer: %s\n", SDL_GetError());
        Close();
        return false;
    }
    fullScreen_ = fullScreen;
    ApplyIcon();
    SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
    // Typed text is only wanted while a dialog is up; otherwise an input
    // method would open its candidate window on game keys.
    SDL_StopTextInput();
    SDL_ShowWindow(window_);
    Redraw();
    return true;
}

bool SdlDisplay::CreateTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    // ARGB8888 is the engine's own pixel word, so frames upload unchanged.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) return false;
    // The picture is opaque whatever its alpha bytes say.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_UpdateTexture(texture_, nullptr, back_.data(), width_ * 4);
    return true;
}

void SdlDisplay::RecreateTexture() {
    if (renderer_ && CreateTexture()) Redraw();
}

void SdlDisplay::Close() {
    if (beforeClose_ && renderer_) beforeClose_();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

FrameBuffer SdlDisplay::BackBuffer() {
    return window_ ? FrameBuffer::Packed(back_.data(), width_, height_) : FrameBuffer{};
}

void SdlDisplay::Present(int x1, int y1, int x2, int y2) {
    if (!texture_) return;
    Upload(x1, y1, x2, y2);
    Redraw();
}

// Each rectangle goes to the texture on its own (the bands a frame changed
// are often far apart); the window is drawn once.
void SdlDisplay::PresentRects(std::span<const PresentRect> rects) {
    if (!texture_) return;
    for (const PresentRect& r : rects) Upload(r.x1, r.y1, r.x2, r.y2);
    Redraw();
}

// A part goes to the texture as it is given; the window is drawn once.
void SdlDisplay::TakePart(const PresentRect& r) {
    if (texture_) Upload(r.x1, r.y1, r.x2, r.y2);
}

void SdlDisplay::PresentTaken() {
    if (texture_) Redraw();
}

void SdlDisplay::Upload(int x1, int y1, int x2, int y2) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x1 >= x2 || y1 >= y2) return;
    const SDL_Rect rect{x1, y1, x2 - x1, y2 - y1};
    SDL_UpdateTexture(texture_, &rect, &back_[static_cast<size_t>(y1) * width_ + x1], width_ * 4);
}

Letterbox SdlDisplay::WindowGeometry() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return FitPicture(w, h, width_, height_);
}

Letterbox SdlDisplay::OutputGeometry() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return FitPicture(w, h, width_, height_);
}

void SdlDisplay::DrawPicture() {
    if (!renderer_) return;
    const Letterbox box = OutputGeometry();
    // Nearest neighbour keeps a 1:1 or whole-number scale sharp; other
    // scales are smoothed.
    const bool whole = box.width % std::max(width_, 1) == 0 && box.height % std::max(height_, 1) == 0;
    SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

void SdlDisplay::Redraw() {
    if (!renderer_) return;
    DrawPicture();
    SDL_RenderPresent(renderer_);
}

bool SdlDisplay::SetFullScreen(bool on) {
    if (!window_) {
        fullScreen_ = on;
        return true;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    fullScreen_ = on;
    Redraw();
    return true;
}

DisplayMode SdlDisplay::DesktopMode() const {
    SDL_DisplayMode mode{};
    const int index = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0) return {};
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    return {mode.w, mode.h, bytes > 0 ? bytes * 8 : 32, mode.refresh_rate};
}

std::vector<DisplayMode> SdlDisplay::Modes() const {
    std::vector<DisplayMode> modes;
    const int index = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    const int count = SDL_GetNumDisplayModes(index);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(index, i, &mode) != 0) continue;
        // The depth is what a pixel occupies: an X8R8G8B8 mode counts 32.
        const int bytes = SDL_BYTESPERPIXEL(mode.format);
        modes.push_back({mode.w, mode.h, bytes > 0 ? bytes * 8 : 32, mode.refresh_rate});
    }
    if (modes.empty()) modes.push_back(DesktopMode());
    return modes;
}

bool SdlDisplay::ScreenSaverEnabled() const { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

void SdlDisplay::SetScreenSaverEnabled(bool on) {
    if (on) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

bool SdlDisplay::RestoreSurfaces() {
    if (!renderer_) return false;
    if (!CreateTexture()) return false;
    Redraw();
    return true;
}

void SdlDisplay::SetCaption(const std::string& utf8) {
    caption_ = utf8;
    if (window_) SDL_SetWindowTitle(window_, caption_.c_str());
}

void SdlDisplay::SetIcon(const std::vector<uint32_t>& argb, int width, int height) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    icon_ = argb;
    iconWidth_ = width;
    iconHeight_ = height;
    ApplyIcon();
}

void SdlDisplay::ApplyIcon() {
    if (!window_ || icon_.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon_.data(), iconWidth_, iconHeight_, 32,
                                                              iconWidth_ * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlDisplay::ShowCursor(bool on) {
    cursorShown_ = on;
    if (window_) SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::Minimize() {
    if (window_) SDL_MinimizeWindow(window_);
}

void SdlDisplay::Restore() {
    if (window_) SDL_RestoreWindow(window_);
}

bool SdlDisplay::IsMinimized() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

bool SdlDisplay::IsActive() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace vek
