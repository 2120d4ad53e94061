// The interpreter's command loop: one frame step of 10,000 simple commands
// (\cal, \if/\fi, \for/\next), reported as commands per second, and one
// command dispatched to 16 scoped objects.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/ObjectTypeTable.h"
#include "../tests/TestSandbox.h"
#include "base/ErrorLog.h"
#include "script/VekScriptLib.h"
#include "storage/DataFile.h"
#include "storage/PackWriter.h"

namespace vek {
namespace {

// A game folder holding one script in a pack, made the current directory
// for one benchmark and put away after it.
class ScriptGame {
public:
    explicit ScriptGame(const std::string& script) { sandbox_.PackFile("main.s", script); }
    // The context whose data files hold the script: a thread reads through it.
    TEngineContext* Engine() { return &sandbox_.Engine(); }

private:
    test::TestSandbox sandbox_{"vek-bench-script"};
};

void BM_StepOfSimpleCommands(benchmark::State& state) {
    ScriptGame game(
        "@@top\r\n\\gvar,int,i,a,b\r\n@@loop\r\n"
        "\\for,i=0,i<100,i++\r\n\\cal,a=a+1\r\n\\if,a>50\r\n\\cal,a=0,b=b+1\r\n\\fi\r\n\\next\r\n"
        "\\jmp,@@loop\r\n");
    TVekScript thread("GameThread", EngineObjectTypes(), game.Engine());
    thread.Initialize({}, nullptr, 64, 48);
    thread.ExecuteLine("\\go,\"@@top\",\"main.s\"");
    const uint32_t first = thread.CommandsRun();
    for (auto _ : state) thread.Step(16, false, true);
    const double commands = static_cast<double>(thread.CommandsRun() - first);
    state.counters["commands/s"] = benchmark::Counter(commands, benchmark::Counter::kIsRate);
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
}
BENCHMARK(BM_StepOfSimpleCommands)->Unit(benchmark::kMillisecond);

void BM_CommandToSixteenScopedObjects(benchmark::State& state) {
    ScriptGame game("@@top\r\n");
    TVekScript thread("GameThread", EngineObjectTypes(), game.Engine());
    thread.Initialize({}, nullptr, 64, 48);
    // Sixteen effect objects in scope and a command each answers at once:
    // what is measured is the dispatcher's scope walk with its name lookups
    // and the type row's family chain.
    thread.ExecuteCommand("\\var,eff,o[16]");
    std::string scope = "\\scp";
    for (int i = 0; i < 16; ++i) scope += ",o[" + std::to_string(i) + "]";
    thread.ExecuteCommand(scope);
    for (auto _ : state) thread.ExecuteCommand("\\mb,0");
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
}
BENCHMARK(BM_CommandToSixteenScopedObjects);

}  // namespace
}  // namespace vek
