// The headless clock and display: no window, no waiting.
//
// The clock advances only when the engine sleeps, so a frame lasts exactly
// its period and a run of a thousand frames takes no wall time. The display
// keeps a back buffer of the game size and a copy of what was last
// presented, which capture and tests read.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/Platform.h"

namespace vek {

class HeadlessClock final : public IClock {
public:
    explicit HeadlessClock(int64_t startMs) : now_(startMs), start_(startMs) {}
    int64_t NowMs() override { return now_; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    // Milliseconds slept since the platform was created.
    int64_t ElapsedMs() const { return now_ - start_; }

private:
    int64_t now_;
    int64_t start_;
};

class HeadlessDisplay final : public IDisplay {
public:
    static constexpr int kDesktopWidth = 1920;
    static constexpr int kDesktopHeight = 1080;
    // Larger game sizes are refused, as a real display would refuse them.
    static constexpr int kMaxSide = 16384;

    bool Open(int width, int height, bool fullScreen) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    FrameBuffer BackBuffer() override;
    void Present(int x1, int y1, int x2, int y2) override;
    void PresentRects(std::span<const PresentRect> rects) override;
    void TakePart(const PresentRect& r) override;
    void PresentTaken() override;
    bool SetFullScreen(bool on) override;
    bool FullScreen() const override { return fullScreen_; }
    DisplayMode DesktopMode() const override { return {kDesktopWidth, kDesktopHeight, 32}; }
    // A changed caption is told on stdout, where a headless run shows it.
    void SetCaption(const std::string& utf8) override {
        if (utf8 != caption_) std::printf("[caption] %s\n", utf8.c_str());
        caption_ = utf8;
    }
    std::string Caption() const override { return caption_; }
    void SetIcon(const std::vector<uint32_t>& argb, int width, int height) override;
    void ShowCursor(bool on) override { cursorShown_ = on; }
    void Minimize() override;
    void Restore() override;
    bool IsMinimized() const override { return minimized_; }
    bool IsActive() const override { return active_; }

    // What the screen shows: the presented rectangles of the back buffer.
    FrameBuffer LastFrame();
    uint64_t PresentCount() const { return presents_; }
    bool CursorShown() const { return cursorShown_; }
    int IconWidth() const { return iconWidth_; }

    // Window changes made by the scripted user (see HeadlessInput); the
    // engine's own Minimize/Restore queue their events the same way.
    void SetActiveState(bool active) { active_ = active; }
    void SetMinimizedState(bool minimized, std::vector<WindowEvent>* events);
    // Events the display raised since the last pump.
    void TakeEvents(std::vector<WindowEvent>& events);

private:
    void Show(int x1, int y1, int x2, int y2);

    bool open_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> back_;
    std::vector<uint32_t> shown_;
    uint64_t presents_ = 0;
    bool fullScreen_ = false;
    bool minimized_ = false;
    bool active_ = true;
    bool cursorShown_ = true;
    std::string caption_ = "MainWindow";
    std::vector<uint32_t> icon_;
    int iconWidth_ = 0;
    std::vector<WindowEvent> pending_;
};

}  // namespace vek
