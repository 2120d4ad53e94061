// Message windows: an idle window's frame (it must cost nothing and leave
// its picture untouched); CompleteAll of a 400-character page against 400
// cached glyph draws of the same characters into the same picture; and
// restoring a window whose buffer holds 10,000 characters (load by replay).
// Glyphs come from the machine's Japanese face through the glyph cache.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"
#include "platform/GlyphRasterizer.h"
#include "text/ARGB8888Font.h"
#include "services/EngineContext.h"
#include "text/MessageLib.h"

namespace {

using namespace vek;

struct Fonts {
    std::unique_ptr<IGlyphRasterizer> glyphs = CreateFreeTypeRasterizer();
    TFontTable table{glyphs.get()};
    TEngineContext engine;
    Fonts() { engine.fonts = &table; }
};

Fonts& TheFonts() {
    static Fonts f;
    return f;
}

// Twenty different kana, repeated.
std::string Page(size_t chars) {
    static const std::string kana = Utf8ToSjis("あいうえおかきくけこさしすせそたちつてと");
    std::string s;
    while (s.size() < chars * 2) s += kana;
    s.resize(chars * 2);
    return s;
}

void BM_MessageIdleFrame(benchmark::State& state) {
    TMessageLib w;
    w.SetEngine(&TheFonts().engine);
    w.SetTextArea(0, 0, 640, 480);
    w.AddText(Page(40));
    w.CompleteAll();
    w.UpdateText(16);
    const uint32_t serial = w.TextImage().Serial;
    for (auto _ : state) benchmark::DoNotOptimize(w.UpdateText(16));
    if (w.TextImage().Serial != serial) state.SkipWithError("an idle window touched its picture");
}
BENCHMARK(BM_MessageIdleFrame);

void BM_MessageCompleteAll400(benchmark::State& state) {
    TMessageLib w;
    w.SetEngine(&TheFonts().engine);
    w.SetTextArea(0, 0, 680, 720);
    const std::string page = Page(400);
    w.AddText(page);
    w.CompleteAll();  // glyphs cached
    for (auto _ : state) {
        state.PauseTiming();
        w.Clear();
        w.AddText(page);
        state.ResumeTiming();
        w.CompleteAll();
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_MessageCompleteAll400);

// The reference: the same 400 characters drawn one by one at the positions
// the window would use.
void BM_Draw400CachedGlyphs(benchmark::State& state) {
    TARGB8888 target;
    target.UseFonts(&TheFonts().table);
    target.SetSize(680, 720);
    const std::string page = Page(400);
    for (auto _ : state) {
        for (int i = 0; i < 400; ++i)
            target.DrawText((i % 20) * 32, (i / 20) * 32, false, 0, 0xFFFFFFFF, 32, 32,
                            std::string_view(page).substr(static_cast<size_t>(i) * 2, 2));
        benchmark::DoNotOptimize(target.ScanLine(10)[10]);
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_Draw400CachedGlyphs);

void BM_MessageReplay10000(benchmark::State& state) {
    TMessageLib w;
    w.SetEngine(&TheFonts().engine);
    w.SetTextArea(0, 0, 800, 600);
    w.SetAutoScroll(true);
    w.SetDefaultSpeed(1);
    w.AddText(Page(10000));
    for (int i = 0; i < 3; ++i) w.UpdateText(4000);  // typed to the end
    ByteWriter out;
    w.SaveState(out);
    for (auto _ : state) {
        TMessageLib back;
        back.SetEngine(&TheFonts().engine);
        ByteReader in(out.Data().data(), out.Data().size());
        benchmark::DoNotOptimize(back.LoadState(in));
    }
}
BENCHMARK(BM_MessageReplay10000)->Unit(benchmark::kMillisecond);

}  // namespace
