// Expression evaluation: the typical arguments of script commands, evaluated
// against a game store of realistic size (the predefined variables plus a few
// hundred game variables), and the dispatcher's splitting and name packing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "script/VekCalculationLib.h"
#include "script/VekScriptSplit.h"

namespace {

// Counts heap allocations so that each benchmark can report them per
// evaluation (the goal: none for literals and plain variable reads). The
// replacement is weak so that another benchmark of the program may bring its
// own; the counter then reads 0.
size_t g_allocations = 0;

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
__attribute__((weak)) void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace vek {
namespace {

struct NoObjects : IValueObjectFactory {
    bool CreateObject(std::string_view, std::string_view, std::string_view) override { return true; }
    bool DestroyObject(std::string_view) override { return true; }
    void SaveObjectState(ByteWriter&, std::string_view) override {}
    bool LoadObjectState(ByteReader&, std::string_view, std::string_view) override { return true; }
};

struct Fixture {
    NoObjects objects;
    TVekCalculation calc{&objects};
    Fixture() {
        calc.DeclarePredefinedVariables();
        for (int k = 0; k < 300; ++k)
            calc.Declare("flag" + std::to_string(k), "", 1, kAccessAll, kStoreGame, kElementInteger, 0);
        calc.Declare("a[100]", "", 1, kAccessAll, kStoreGame, kElementInteger, 0);
        calc.Declare("name", "", 1, kAccessAll, kStoreGame, kElementString, 0);
        calc.Declare("i", "", 1, kAccessAll, kStoreLocal, kElementInteger, 0);
        calc.Declare("x", "", 1, kAccessAll, kStoreLocal, kElementInteger, 0);
        calc.Declare("y", "", 1, kAccessAll, kStoreLocal, kElementInteger, 0);
        calc.Evaluate("i=7", 0);
        calc.Evaluate("x=3", 0);
        calc.Evaluate("y=5", 0);
        calc.Evaluate("name=\"Alice\"", 0);
    }
};

void RunExpression(benchmark::State& state, const char* text) {
    Fixture f;
    TReturnValue v;
    f.calc.Evaluate(text, 0, v);  // warm the scratch buffers
    const size_t before = g_allocations;
    for (auto _ : state) {
        f.calc.Evaluate(text, 0, v);
        benchmark::DoNotOptimize(v.integer);
    }
    state.counters["allocs/eval"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}

void BM_Literal(benchmark::State& s) { RunExpression(s, "123"); }
void BM_StringLiteral(benchmark::State& s) { RunExpression(s, "\"bg01.jpg\""); }
void BM_Variable(benchmark::State& s) { RunExpression(s, "flag250"); }
void BM_LocalVariable(benchmark::State& s) { RunExpression(s, "i"); }
void BM_ArrayElementPlusOne(benchmark::State& s) { RunExpression(s, "a[i]+1"); }
void BM_Condition(benchmark::State& s) { RunExpression(s, "x==3&&y<10"); }
void BM_Concatenation(benchmark::State& s) { RunExpression(s, "\"Hello, \"+name+\"!\""); }
void BM_Assignment(benchmark::State& s) { RunExpression(s, "flag100=flag100+1"); }
void BM_ResultRead(benchmark::State& s) { RunExpression(s, "ResultInt[0]"); }

BENCHMARK(BM_Literal);
BENCHMARK(BM_StringLiteral);
BENCHMARK(BM_Variable);
BENCHMARK(BM_LocalVariable);
BENCHMARK(BM_ArrayElementPlusOne);
BENCHMARK(BM_Condition);
BENCHMARK(BM_Concatenation);
BENCHMARK(BM_Assignment);
BENCHMARK(BM_ResultRead);

void BM_SplitAndPackCommand(benchmark::State& state) {
    std::vector<std::string> items;
    const std::string line = "\\l,\"bg01.jpg\",0,0,a[i]+1";
    SplitCommand(line, ',', 9, items);
    const size_t before = g_allocations;
    for (auto _ : state) {
        SplitCommand(line, ',', 9, items);
        benchmark::DoNotOptimize(PackName(items[0]));
    }
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SplitAndPackCommand);

}  // namespace
}  // namespace vek
