// Input per frame: one poll of the input object followed by matching 64
// system key bindings, none of which fires (the common frame: every binding
// is tested). Goal: at most 2 us for both.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "../tests/input/InputFakes.h"
#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"
#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

namespace vek {
namespace {

void BM_PollAndMatch64(benchmark::State& state) {
    // A keyboard with a few keys held (Shift among them), as a player's.
    test::InputRig rig;
    rig.keys.keys[kVkLShift] = true;
    rig.keys.keys[kVkDown] = true;
    rig.keys.x = 320;
    rig.keys.y = 240;
    TInput& input = rig.input;
    TVekSystemKey bindings;
    // 64 bindings of every kind on keys that are not pressed this frame, or
    // that want other modifiers.
    for (uint32_t i = 0; i < 64; ++i) {
        const uint32_t code = 48 + i % 43;
        const uint32_t kind = (i % 5) << 16;
        bindings.AddBinding(code | kind | ((i & 1) ? kKeyCtrl : 0), "custom", "@@key", "1");
    }
    rig.PastSuppression();
    for (auto _ : state) {
        rig.Poll();
        benchmark::DoNotOptimize(bindings.MatchBinding(input));
    }
}
BENCHMARK(BM_PollAndMatch64);

}  // namespace
}  // namespace vek
