// A command of an object family against a general command of the
// interpreter doing the same work (one argument evaluated, the Result
// arrays cleared, ResultInt[0] set): `\sqr,i` on the math object in scope
// and `\hlen,i`. The difference is the family's road: the scope walk, the
// object's type row and the family's code table.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/TestSandbox.h"
#include "../tests/script/ScriptThread.h"
#include "base/ErrorLog.h"
#include "commands/ObjectTypeTable.h"
#include "script/VekScriptLib.h"

namespace vek {
namespace {

void RunCommand(benchmark::State& state, const char* command) {
    ScriptThread s;
    s.Start("@@top\n");
    s.Command("\\gvar,int,i");
    s.Command("\\cal,i=12345");
    s.Command("\\scp,math");
    for (auto _ : state) s.thread.ExecuteCommand(command);
    state.SetItemsProcessed(state.iterations());
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
}

void BM_FamilyCommandSqr(benchmark::State& state) { RunCommand(state, "\\sqr,i"); }
BENCHMARK(BM_FamilyCommandSqr);

void BM_GeneralCommandHlen(benchmark::State& state) { RunCommand(state, "\\hlen,i"); }
BENCHMARK(BM_GeneralCommandHlen);

// A script loop of a million `\sqr,i` (the loop's own commands included),
// and the same loop with the general command.
void RunLoop(benchmark::State& state, const char* command) {
    test::TestSandbox game("vek-bench-family");
    game.PackFile("main.s", std::string("@@top\r\n\\gvar,int,i\r\n\\scp,math\r\n\\for,i=0,i<1000000,i++\r\n") +
                                command + "\r\n\\next\r\n\\wait,100000000\r\n");
    // A fresh thread each time, made and checked outside the timing.
    std::unique_ptr<TVekScript> thread;
    for (auto _ : state) {
        state.PauseTiming();
        thread = std::make_unique<TVekScript>("GameThread", EngineObjectTypes());
        thread->Initialize({}, nullptr, 64, 48);
        thread->Settings().commandsPerFrame = 100000000;
        thread->ExecuteLine("\\go,\"@@top\",\"main.s\"");
        state.ResumeTiming();
        thread->Step(16, false, true);
        state.PauseTiming();
        if (thread->Calculation().Evaluate("i", thread->Level()).integer != 1000000)
            state.SkipWithError("the loop ended early");
        thread.reset();
        state.ResumeTiming();
    }
    state.counters["errors"] = static_cast<double>(ErrorLines().size());
}

void BM_MillionSqrInALoop(benchmark::State& state) { RunLoop(state, "\\sqr,i"); }
BENCHMARK(BM_MillionSqrInALoop)->Unit(benchmark::kMillisecond);

void BM_MillionHlenInALoop(benchmark::State& state) { RunLoop(state, "\\hlen,i"); }
BENCHMARK(BM_MillionHlenInALoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vek
