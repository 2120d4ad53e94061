// Drivers for input tests: keys, buttons, pointer and wheel set by the test,
// a clock moved by hand, a display whose active state and cursor are seen.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "../FakeClock.h"
#include "input/uInputDevice.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace vek::test {

struct CursorDisplay : IDisplay {
    bool active = true;
    std::vector<bool> cursorCalls;  // every ShowCursor the input object made
    bool Open(int, int, bool) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    FrameBuffer BackBuffer() override { return {}; }
    void Present(int, int, int, int) override {}
    bool SetFullScreen(bool) override { return false; }
    bool FullScreen() const override { return false; }
    DisplayMode DesktopMode() const override { return {}; }
    void SetCaption(const std::string&) override {}
    std::string Caption() const override { return {}; }
    void SetIcon(const std::vector<uint32_t>&, int, int) override {}
    void ShowCursor(bool on) override { cursorCalls.push_back(on); }
    void Minimize() override {}
    void Restore() override {}
    bool IsMinimized() const override { return false; }
    bool IsActive() const override { return active; }
};

struct ScriptedKeys : IInput {
    std::array<bool, 256> keys{};
    uint32_t buttons = 0;
    int x = 0, y = 0, wheel = 0;
    std::vector<std::pair<int, bool>> injected;
    int injectedWheel = 0;
    int latchClears = 0;
    std::pair<int, int> warped{-1, -1};
    void PumpEvents(std::vector<WindowEvent>&) override {}
    bool KeyDown(int k) const override {
        if (k < 0 || k > 255) return false;
        return FoldedKeyDown(k, [&](int c) { return keys[static_cast<size_t>(c)]; });
    }
    int PointerX() const override { return x; }
    int PointerY() const override { return y; }
    uint32_t Buttons() const override { return buttons; }
    int TakeWheel() override { return std::exchange(wheel, 0); }
    bool HasFocus() const override { return true; }
    void WarpPointer(int wx, int wy) override { warped = {wx, wy}; }
    void InjectKey(int k, bool down) override { injected.emplace_back(k, down); }
    void InjectWheel(int steps) override { injectedWheel += steps; }
    void ClearLatched() override { ++latchClears; }
};

// A 640 x 480 input surface on the fakes, past its start-up suppression.
struct InputRig {
    FakeClock clock;
    CursorDisplay display;
    ScriptedKeys keys;
    TInput input{&keys, &display, &clock, 640, 480};

    // One poll `ms` after the last.
    void Poll(int64_t ms = 25) {
        clock.now += ms;
        input.Poll();
    }
    void PastSuppression() { Poll(250); }
};

}  // namespace vek::test
