// List objects: the lookups a script runs over a list of 1,000 "key=value"
// lines (a line by text, a key, a key's value), on the list alone and as
// commands dispatched by a thread to a scoped list (argument evaluation and
// the family's code table included).
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/script/ScriptThread.h"
#include "base/ErrorLog.h"
#include "scene/VekStringList.h"

namespace vek {
namespace {

TVekStringList ThousandLines() {
    TVekStringList list;
    for (int i = 0; i < 1000; ++i) list.Add("key" + std::to_string(i) + "=value" + std::to_string(i));
    return list;
}

void BM_ListIndexOfLastLine(benchmark::State& state) {
    const TVekStringList list = ThousandLines();
    for (auto _ : state) benchmark::DoNotOptimize(list.IndexOf("KEY999=VALUE999"));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListIndexOfLastLine);

void BM_ListIndexOfLastKey(benchmark::State& state) {
    const TVekStringList list = ThousandLines();
    for (auto _ : state) benchmark::DoNotOptimize(list.IndexOfKey("KEY999"));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ListIndexOfLastKey);

// The command as a script sends it: `arg` is the command line.
void BM_ListCommand(benchmark::State& state, const char* command) {
    ScriptThread s;
    s.Start("@@top\n");
    s.Command("\\var,list,names");
    s.Command("\\scp,names");
    for (int i = 0; i < 1000; ++i) s.Command("\\a,\"key" + std::to_string(i) + "=value" + std::to_string(i) + "\"");
    for (auto _ : state) s.thread.ExecuteCommand(command);
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
}
BENCHMARK_CAPTURE(BM_ListCommand, count, "\\?c");
BENCHMARK_CAPTURE(BM_ListCommand, idx_last, "\\idx,\"KEY999=VALUE999\"");
BENCHMARK_CAPTURE(BM_ListCommand, idxn_last, "\\idxn,\"KEY999\"");
BENCHMARK_CAPTURE(BM_ListCommand, value_last, "\\?v,\"KEY999\"");
BENCHMARK_CAPTURE(BM_ListCommand, line_5, "\\?s,5");

}  // namespace
}  // namespace vek
