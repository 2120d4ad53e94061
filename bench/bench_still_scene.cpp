// A still scene through the engine's path: 64 or 256 pictures shown by the
// image objects of an 800 x 600 script thread, nothing changing. Each frame
// is what the engine does after the script step: the thread composes its
// scene (TVekScript::Compose: the objects' drawing, the indicators, the
// graphic's transition and overlay, the compositor) and the graphic
// presents it. The step itself (the objects' clocks and easing) is the
// interpreter's and is timed by its own benchmarks.
//
// Counters: bands, the 60-row bands redrawn per frame, and composed, the
// share of frames that went through the compositor (both 0 for a still
// scene).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/script/ScriptThread.h"
#include "graphics/ImageCodecs.h"
#include "../tests/graphics/ImageTestUtil.h"

namespace vek {
namespace {

constexpr int32_t kW = 800, kH = 600;


// A 32 x 32 disc with a soft edge.
std::string Tile() {
    TBitmap b(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            const int d = dx * dx + dy * dy;
            b.ScanLine(y)[x] = d < 196 ? 0xFFC08040u : d < 256 ? 0x80C08040u : 0;
        }
    const std::vector<uint8_t> png = EncodePng(b, TPngKind::Rgba);
    return std::string(png.begin(), png.end());
}

// The script thread showing `count` still pictures, stepped past their
// loads.
void StillScene(ScriptThread& s, int32_t count) {
    s.AddFile("tile.png", Tile());
    s.Start("@@top\n");
    for (int32_t i = 0; i < count; ++i) {
        const std::string name = "o" + std::to_string(i);
        s.Command("\\gvar,img," + name);
        s.Command("\\scp," + name);
        s.Command("\\l,\"tile.png\"");
        s.Command("\\p," + std::to_string((i * 37) % (kW - 32)) + "," + std::to_string((i * 53) % (kH - 32)) + "," +
                  std::to_string(i % 7) + ",0");
        s.Command("\\e,1");
    }
    s.Steps(2);
}

// A still scene of `count` pictures and its frame: the compose and the
// present, after the script step when `stepped` (the objects' clocks run
// 16 ms; the script has nothing left to run).
struct TStillBench {
    TStillBench(int32_t count, bool stepped) : stepped(stepped) {
        StillScene(s, count);
        for (int i = 0; i < 5; ++i) Frame();
    }
    TVekGraphic& Graphic() { return s.thread.ThreadGraphic(); }
    void Frame() {
        if (stepped) s.Steps(1, 16);
        s.thread.Compose(TInterlace{}, true);
        Graphic().Present(target, 0, TInterlace{}, false, 0);
    }

    ScriptThread s{kW, kH};
    test::RecordingTarget target{kW, kH};
    bool stepped;
};

void BM_StaticFrame(benchmark::State& state) {
    TStillBench b(static_cast<int32_t>(state.range(0)), false);
    if (b.Graphic().CellDraw().Screen().ScanLine(16)[16] == 0xFF000000u) return state.SkipWithError("nothing was drawn");
    const int64_t presentsBefore = b.target.presents;
    int64_t bands = 0, composed = 0;
    for (auto _ : state) {
        const uint64_t stamp = b.Graphic().CellDraw().RenderStamp();
        b.Frame();
        bands += b.Graphic().CellDraw().BandsRedrawn();
        composed += b.Graphic().CellDraw().RenderStamp() != stamp;
    }
    if (b.target.presents != presentsBefore) state.SkipWithError("a still frame was presented");
    state.counters["bands"] = benchmark::Counter(static_cast<double>(bands), benchmark::Counter::kAvgIterations);
    state.counters["composed"] = benchmark::Counter(static_cast<double>(composed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StaticFrame)->Arg(64)->Arg(256);

// The same still scene with the script step before each frame.
void BM_StaticFrameStepped(benchmark::State& state) {
    TStillBench b(static_cast<int32_t>(state.range(0)), true);
    const int64_t presentsBefore = b.target.presents;
    for (auto _ : state) b.Frame();
    if (b.target.presents != presentsBefore) state.SkipWithError("a still frame was presented");
}
BENCHMARK(BM_StaticFrameStepped)->Arg(256);

}  // namespace
}  // namespace vek
