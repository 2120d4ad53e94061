// A platform for host tests: a clock that moves only when slept on, a
// display that keeps its back buffer, no input, and dialogs that answer with
// a fixed button.
#pragma once

#include <vector>

#include "../FakeClock.h"
#include "platform/Platform.h"

namespace vek::test {

// Records what the engine asks of it. The frames it composes land in pixels, for the test to read,
// and Present only counts them.
struct FakeDisplay : IDisplay {
    int width = 0, height = 0;
    bool open = false, full = false, active = true, minimized = false;
    int presents = 0;
    std::string caption;
    std::vector<uint32_t> pixels;
    // Always succeeds. Each call replaces pixels with w * h zero words, for example 120000 for 400
    // x 300.
    bool Open(int w, int h, bool fs) override {
        width = w;
        height = h;
        full = fs;
        open = true;
        pixels.assign(static_cast<size_t>(w) * h, 0);
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    // A view over pixels. Take it again after each Open, since assign may move the vector's
    // storage.
    FrameBuffer BackBuffer() override { return FrameBuffer::Packed(pixels.data(), width, height); }
    void Present(int, int, int, int) override { ++presents; }
    bool SetFullScreen(bool on) override {
        full = on;
        return true;
    }
    bool FullScreen() const override { return full; }
    // Fixed at 1920 x 1080, 32 bits, whatever was opened.
    DisplayMode DesktopMode() const override { return {1920, 1080, 32}; }
    void SetCaption(const std::string& c) override { caption = c; }
    std::string Caption() const override { return caption; }
    // Hold a copy of the last SetIcon's pixels and size.
    std::vector<uint32_t> icon;
    int iconWidth = 0, iconHeight = 0;
    void SetIcon(const std::vector<uint32_t>& argb, int w, int h) override {
        icon = argb;
        iconWidth = w;
        iconHeight = h;
    }
    void ShowCursor(bool) override {}
    void Minimize() override { minimized = true; }
    void Restore() override { minimized = false; }
    bool IsMinimized() const override { return minimized; }
    bool IsActive() const override { return active; }
};

// No keys, a pointer at 0, 0 and no buttons. Only events put in pending reach the engine, each one
// once, since PumpEvents appends them and then clears the list.
struct FakeInput : IInput {
    std::vector<WindowEvent> pending;
    void PumpEvents(std::vector<WindowEvent>& events) override {
        events.insert(events.end(), pending.begin(), pending.end());
        pending.clear();
    }
    bool KeyDown(int) const override { return false; }
    int PointerX() const override { return 0; }
    int PointerY() const override { return 0; }
    uint32_t Buttons() const override { return 0; }
    int TakeWheel() override { return 0; }
    bool HasFocus() const override { return true; }
    void WarpPointer(int, int) override {}
};

// Every Show is recorded and returns answer, 0 unless a test sets it.
struct FakeDialogs : IDialogs {
    int answer = 0;
    std::vector<DialogRequest> shown;
    int Show(const DialogRequest& r) override {
        shown.push_back(r);
        return answer;
    }
};

// Marked headless. Tests reach the fakes' fields by casting the returned parts back to their fake
// types.
inline Platform MakeFakePlatform() {
    Platform p;
    p.clock = std::make_unique<FakeClock>();
    p.display = std::make_unique<FakeDisplay>();
    p.input = std::make_unique<FakeInput>();
    p.dialogs = std::make_unique<FakeDialogs>();
    p.headless = true;
    return p;
}

}  // namespace vek::test
