// Image objects: a placement command and its query run by the interpreter
// against the same count of general commands, and the per-frame cost of
// one hundred visible image objects (Update plus Draw, without composing),
// reported as a share of a 25 ms frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/ObjectTypeTable.h"
#include "base/ErrorLog.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "scene/ImageLib.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

// Takes draw commands and drops them, so only the objects' work is timed.
class NullDraw final : public IDrawCommands {
public:
    int64_t commands = 0;
    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float, float,
                  float) override {
        ++commands;
    }
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override { ++commands; }
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {
        ++commands;
    }
    void AddQuad(const TQuad&, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override { ++commands; }
    void AddCrossFadeQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {
        ++commands;
    }
    void AddRuleQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                     float, int32_t) override {
        ++commands;
    }
    void AddAlphaMaskQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {
        ++commands;
    }
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
};

// 10,000 pairs of commands on a thread with one scoped picture.
void RunPairs(benchmark::State& state, const char* first, const char* second) {
    TVekScript thread("GameThread", EngineObjectTypes());
    thread.Initialize({}, nullptr, 64, 48);
    thread.ExecuteCommand("\\gvar,img,bg");
    thread.ExecuteCommand("\\gvar,int,a,b");
    thread.ExecuteCommand("\\scp,bg");
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i) {
            thread.ExecuteCommand(first);
            thread.ExecuteCommand(second);
        }
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
    state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_ImagePlaceAndQuery(benchmark::State& state) { RunPairs(state, "\\p,10,20,3,100", "\\?p,0,0"); }
BENCHMARK(BM_ImagePlaceAndQuery)->Unit(benchmark::kMillisecond);

void BM_GeneralCommandPairs(benchmark::State& state) { RunPairs(state, "\\cal,a=10", "\\cal,b=a+20"); }
BENCHMARK(BM_GeneralCommandPairs)->Unit(benchmark::kMillisecond);

// One hundred shown rectangles, half of them moving and fading, updated and
// drawn as a frame does.
void BM_HundredImagesFrame(benchmark::State& state) {
    std::vector<std::unique_ptr<TImageLib>> images;
    for (int i = 0; i < 100; ++i) {
        auto image = std::make_unique<TImageLib>();
        image->LoadRect(0, 0, 32, 32, 0xFF000000u | static_cast<uint32_t>(i * 2500));
        image->SetPlacement(i * 7, i * 5, i, 100, 100, 0);
        image->Show();
        images.push_back(std::move(image));
    }
    NullDraw draw;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 40 == 0)
            for (size_t i = 0; i < images.size(); i += 2) {
                images[i]->SetPlacement(static_cast<int32_t>(i) * 3, 100, 1, 120, 80, 1000);
                images[i]->FadeTo(frame % 80 ? 128 : 255, 1000);
            }
        for (auto& image : images) image->Update(0xFF, 25);
        for (auto& image : images) image->Draw(draw, 0xFFFFFFFF, 0, 0, 1, 1, 0);
    }
    benchmark::DoNotOptimize(draw.commands);
    // Percent of a 25 ms frame: 4,000 x the seconds per frame.
    state.counters["frame_%"] = benchmark::Counter(static_cast<double>(state.iterations()) / 4000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HundredImagesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
