// File objects and the viewed-files log: `file l` of a 1 MB table read from
// the game's pack and cut into lines, against the pack read followed by a
// plain memchr line splitter making the same lines; and what the
// viewed-files log adds to each file the path resolver finds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "scene/FileIOLib.h"
#include "storage/DataFile.h"
#include "storage/FileViewLog.h"
#include "storage/TLabelLog.h"

namespace {

using namespace vek;

// About 1 MB of "key=value" lines of 10 to 70 bytes, CR LF after each.
std::string MegabyteTable() {
    std::string text;
    uint32_t x = 1;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        x = x * 1103515245u + 12345u;
        text += "item" + std::to_string(i) + "=" + std::string(4 + (x >> 16) % 60, static_cast<char>('a' + i % 26));
        text += "\r\n";
    }
    return text;
}

class TableGame {
public:
    TableGame() { sandbox_.PackFile("table\\big.txt", MegabyteTable()); }
    TDataFiles& Files() { return sandbox_.Files(); }

private:
    test::TestSandbox sandbox_{"vek-bench-file"};
};

void BM_FileLoadMegabyte(benchmark::State& state) {
    TableGame game;
    TFileIOLib file(&game.Files());
    for (auto _ : state) {
        if (!file.LoadFromFile("table\\big.txt")) state.SkipWithError("no table");
        benchmark::DoNotOptimize(file.Lines().Count());
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_FileLoadMegabyte)->Unit(benchmark::kMillisecond);

// The reference: the same pack read, then lines found with memchr (this
// text has CR LF breaks only, so a search for LF is enough here).
void BM_PackReadAndMemchrSplit(benchmark::State& state) {
    TableGame game;
    std::vector<std::string> lines;
    for (auto _ : state) {
        std::unique_ptr<TMemoryStream> data = game.Files().Open("table\\big.txt");
        if (!data) state.SkipWithError("no table");
        lines.clear();
        const char* p = reinterpret_cast<const char*>(data->Data());
        const char* end = p + data->Size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = lf ? lf : end;
            lines.emplace_back(p, static_cast<size_t>(stop - p - (stop > p && stop[-1] == '\r')));
            p = lf ? lf + 1 : end;
        }
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_PackReadAndMemchrSplit)->Unit(benchmark::kMillisecond);

// One notification per iteration, over 1,000 picture names of which half
// lie under one of eight prefixes (counted) and half under none.
void BM_FileViewFound(benchmark::State& state) {
    TLabelLog counts;
    TFileViewLog views;
    views.SetCounts(&counts);
    for (const char* p : {"cg\\ev", "cg\\sp", "bg\\", "ev\\", "movie\\", "bgm\\", "voice\\", "se\\"}) views.AddPrefix(p);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back((i % 2 ? "CG\\Ev" : "Image\\Stand") + std::to_string(i) + ".png");
    size_t i = 0;
    for (auto _ : state) {
        views.Found(names[i]);
        i = i + 1 == names.size() ? 0 : i + 1;
    }
    state.counters["counted"] = static_cast<double>(counts.Count());
}
BENCHMARK(BM_FileViewFound);

}  // namespace
