// Input per frame: one poll of the input object followed by matching 64
// system key bindings, none of which fires (the common frame: every binding
// is tested). Goal: at most 2 us for both.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace vek {
namespace {

struct StepClock : IClock {
    int64_t now = 0;
    int64_t NowMs() override { return now += 25; }
    void SleepMs(uint32_t) override {}
};

struct StillDisplay : IDisplay {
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
    void ShowCursor(bool) override {}
    void Minimize() override {}
    void Restore() override {}
    bool IsMinimized() const override { return false; }
    bool IsActive() const override { return true; }
};

// A keyboard with a few keys held (Shift among them), as a player's.
struct HeldKeys : IInput {
    std::array<bool, 256> keys{};
    void PumpEvents(std::vector<WindowEvent>&) override {}
    bool KeyDown(int k) const override {
        return FoldedKeyDown(k, [&](int c) { return keys[static_cast<size_t>(c)]; });
    }
    int PointerX() const override { return 320; }
    int PointerY() const override { return 240; }
    uint32_t Buttons() const override { return 0; }
    int TakeWheel() override { return 0; }
    bool HasFocus() const override { return true; }
    void WarpPointer(int, int) override {}
};

void BM_PollAndMatch64(benchmark::State& state) {
    StepClock clock;
    StillDisplay display;
    HeldKeys keys;
    keys.keys[kVkLShift] = true;
    keys.keys[kVkDown] = true;
    TInput input(&keys, &display, &clock, 640, 480);
    TVekSystemKey bindings;
    // 64 bindings of every kind on keys that are not pressed this frame, or
    // that want other modifiers.
    for (uint32_t i = 0; i < 64; ++i) {
        const uint32_t code = 48 + i % 43;
        const uint32_t kind = (i % 5) << 16;
        bindings.AddBinding(code | kind | ((i & 1) ? kKeyCtrl : 0), "custom", "@@key", "1");
    }
    for (int i = 0; i < 20; ++i) input.Poll();  // past the start-up quarter second
    for (auto _ : state) {
        input.Poll();
        benchmark::DoNotOptimize(bindings.MatchBinding(input));
    }
}
BENCHMARK(BM_PollAndMatch64);

}  // namespace
}  // namespace vek
