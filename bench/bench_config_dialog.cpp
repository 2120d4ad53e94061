// Ten seconds of an open configuration dialog, as the engine spends them
// apart from drawing: the dialog opened on the message page, whose preview
// line the 50 ms timer advances 200 times, then closed. The windowed driver
// redraws only when the form changed, so this timer work and the redraws
// of the changed preview line are all an idle dialog costs; the redraws are
// measured by hand under a display (the note of the change).
//
// Counter: revisions, the form's changes from its building to its close
// (each change after opening is one redraw in a window).
#include <benchmark/benchmark.h>

#include <sstream>

#include "../tests/TestSandbox.h"
#include "platform/headless/HeadlessPlatform.h"
#include "screens/ConfigDialog.h"

namespace vek {
namespace {

void BM_ConfigDialogTenSecondsOnTheMessagePage(benchmark::State& state) {
    test::TestSandbox sandbox("vek-bench-config");
    uint64_t changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ostringstream out;
        HeadlessOptions options;
        options.inputText = "form page 3\nform wait 10000\nform close\n";
        options.dialogOut = &out;
        std::string error;
        auto platform = CreateHeadlessPlatform(options, &error);
        sandbox.Engine().platform = platform.get();
        TVekConfig config(sandbox.Engine(), nullptr, {});
        config.Create();
        state.ResumeTiming();
        config.Show();
        changes = config.GetForm().revision;
        benchmark::DoNotOptimize(out);
    }
    state.counters["revisions"] = static_cast<double>(changes);
}
BENCHMARK(BM_ConfigDialogTenSecondsOnTheMessagePage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vek
