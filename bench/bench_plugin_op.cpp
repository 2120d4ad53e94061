// Plug-in objects: one ObjectOP round trip as a script sends it (the
// dispatcher finds the object and its family, the 2080-byte block is
// cleared, the arguments evaluated into it, the library called through its
// entry pointer, its results copied back), against the bare call with a
// block filled once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "../tests/script/ScriptThread.h"
#include "base/ErrorLog.h"
#include "script/PluginHost.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// The tests' library installed in a folder of its own, its log thrown away.
struct Plugin {
    Plugin() {
        fs::create_directories(fs::path(folder.Path()) / "DLL");
        fs::copy_file(VEK_TEST_PLUGIN, folder / "DLL/tp.so");
        setenv("VEK_TEST_PLUGIN_LOG", "/dev/null", 1);
        std::array<TDLLObjectSetting, kDLLObjects> settings;
        settings[0] = {"DLL\\tp.dll", "tp"};
        if (!host.LoadPlugins(settings)) std::abort();
    }
    test::TempFolder folder{"vek-bench-plugin"};
    TVekDLLCustomObject host{folder.Path()};
};

void BM_PluginOpDirect(benchmark::State& state) {
    Plugin plugin;
    const TPluginEntries& library = plugin.host.Plugin(0);
    const VekPluginHandle handle = library.create();
    VekExchange block{};
    block.ints[0] = 1;
    char command[VEK_COMMAND_SIZE] = "\\add";
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.op(handle, command, &block));
        benchmark::ClobberMemory();
    }
    library.destroy(handle);
}
BENCHMARK(BM_PluginOpDirect);

void BM_PluginCommand(benchmark::State& state, const char* command) {
    Plugin plugin;
    {
        ScriptThread s;
        s.Engine().objectTypes = &plugin.host;
        s.Start("@@top\n");
        s.Command("\\var,tp,p");
        s.Command("\\scp,p");
        const std::string line = command;
        for (auto _ : state) s.thread.ExecuteCommand(line);
        state.counters["errors"] = static_cast<double>(ErrorLines().size());
    }
}
BENCHMARK_CAPTURE(BM_PluginCommand, add_one_argument, "\\add,1");
BENCHMARK_CAPTURE(BM_PluginCommand, add_eight_arguments, "\\add,1,2,3,4,5,6,7,8");
BENCHMARK_CAPTURE(BM_PluginCommand, echo_eight_arguments_with_results, "\\echo,1,2,3,4,5,6,7,8");

}  // namespace
}  // namespace vek
