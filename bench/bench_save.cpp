// Saving a game: SaveGame of a thread whose state is about 1 MiB (state
// stream, compression, cipher, thumbnail, two system data files and the save
// file, each written with fsync), and of a game whose read log holds 5,000
// keys; and the byte-pair compression of the state alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "base/ByteStream.h"
#include "commands/ObjectTypeTable.h"
#include "script/BRegExpLib.h"
#include "script/VekScriptLib.h"
#include "storage/BpeLib.h"
#include "storage/TLabelLog.h"

namespace {

using namespace vek;

// Text like a game's: variable names, numbers and repeated phrases.
std::string GameText(size_t size, uint32_t seed) {
    static const char* words[] = {"scene", "flag", "count", "route", "name", "item", "ok", "chapter", "heroine"};
    std::string out;
    uint32_t x = seed;
    while (out.size() < size) {
        // Linear congruential step: the same seed always yields the same text, so each array
        // element's content is reproducible across runs.
        x = x * 1103515245u + 12345u;
        out += words[(x >> 16) % 9];
        out += std::to_string((x >> 8) % 1000);
        out += ' ';
    }
    // Trims the last appended token so the result is exactly `size` bytes, possibly cutting a word
    // or number short.
    out.resize(size);
    return out;
}

// The thread is declared after the sandbox, regex and read log, so it is built after them and
// destroyed before them; it takes the sandbox's engine and holds pointers to the other two.
struct SaveGameFixture {
    test::TestSandbox sandbox{"vek-bench-save"};
    TBRegExp regex;
    TLabelLog readLog;
    TVekScript thread{"GameThread", EngineObjectTypes(), &sandbox.Engine()};

    SaveGameFixture(size_t stateBytes, int readKeys) {
        // Keys are grouped forty to a scene file: i = 85 gives "scene2.s@@label85".
        for (int i = 0; i < readKeys; ++i) readLog.Record("scene" + std::to_string(i / 40) + ".s@@label" + std::to_string(i), i);
        TScriptServices services;
        services.regex = &regex;
        services.readLog = &readLog;
        thread.Initialize(services, nullptr, 800, 600);
        // One 1024-character string per element: 1 << 20 bytes gives 1,024 elements. Sizes below
        // 1024, such as the read-key fixtures' 0, declare no array.
        const int32_t elements = static_cast<int32_t>(stateBytes / 1024);
        if (elements > 0) {
            thread.ExecuteLine("\\gvar,str,big[" + std::to_string(elements) + "]");
            for (int32_t i = 0; i < elements; ++i)
                thread.Calculation().SetVariable(kStoreGame, "big", i,
                                                 TReturnValue::String(GameText(1024, static_cast<uint32_t>(i))));
        }
    }
    // Serialises the state once and returns its length; this includes the stream's overhead beyond
    // the strings' raw bytes.
    size_t StateSize() {
        ByteWriter out;
        thread.SaveState(out);
        return out.Size();
    }
};

void BM_SaveGame1MiBState(benchmark::State& state) {
    SaveGameFixture f(1 << 20, 0);
    state.counters["state_bytes"] = static_cast<double>(f.StateSize());
    for (auto _ : state) benchmark::DoNotOptimize(f.thread.SaveGame("bench.svd"));
}
BENCHMARK(BM_SaveGame1MiBState)->Unit(benchmark::kMillisecond);

void BM_SaveGame5000ReadKeys(benchmark::State& state) {
    SaveGameFixture f(0, 5000);
    // Measured once before timing, so the counter reports the size without adding to the timed
    // loop.
    state.counters["system_bytes"] = static_cast<double>(f.thread.SystemDataBytes().size());
    for (auto _ : state) benchmark::DoNotOptimize(f.thread.SaveGame("bench.svd"));
}
BENCHMARK(BM_SaveGame5000ReadKeys)->Unit(benchmark::kMillisecond);

void BM_SystemData5000ReadKeys(benchmark::State& state) {
    SaveGameFixture f(0, 5000);
    for (auto _ : state) benchmark::DoNotOptimize(f.thread.SystemDataBytes());
}
BENCHMARK(BM_SystemData5000ReadKeys)->Unit(benchmark::kMillisecond);

void BM_CompressSaveState1MiB(benchmark::State& state) {
    SaveGameFixture f(1 << 20, 0);
    ByteWriter out;
    f.thread.SaveState(out);
    // The state is serialised once outside the loop, so only compression is timed; throughput is
    // counted in uncompressed bytes.
    for (auto _ : state) benchmark::DoNotOptimize(BpeCompress(out.Data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.Size()));
}
BENCHMARK(BM_CompressSaveState1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
