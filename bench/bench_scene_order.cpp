// The scene's priority order, rebuilt as it is before the pointer is offered
// to the objects in every frame (each frame's update marks it dirty): a
// selection walk, so its cost grows with the square of the object count.
// Scenes of 100, 500 and 2,000 objects over 16 priorities (many ties).
// Goal: 100 objects well under 50 microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "scene/uVekObjectManager.h"

namespace vek {
namespace {

class Fixed final : public TVekObjectDataCustom {
public:
    Fixed(std::string name, int32_t priority) : TVekObjectDataCustom(std::move(name), 6, 1), priority_(priority) {}
    int32_t Priority() const override { return priority_; }

private:
    int32_t priority_;
};

void BM_ScenePriorityOrder(benchmark::State& state) {
    TVekObjectManager scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.Add(std::make_unique<Fixed>("o" + std::to_string(i), (i * 7) % 16));
    size_t first = 0;
    for (auto _ : state) {
        scene.Update(0, 0, 0);  // marks the order dirty, updates nothing
        first += static_cast<size_t>(scene.SortedOrder().front());
    }
    benchmark::DoNotOptimize(first);
}
BENCHMARK(BM_ScenePriorityOrder)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
