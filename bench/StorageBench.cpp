// The data-file layer on the start-up path and on every picture and sound
// load: opening sixteen packs of 10,000 entries, resolving a name, reading a
// 1 MB compressed entry, and the block routines underneath.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "storage/BpeLib.h"
#include "storage/DataFile.h"
#include "storage/PackLib.h"
#include "storage/PackWriter.h"

namespace {

using namespace vek;

constexpr int kEntriesPerPack = 10000;

// Picture-like bytes: a gradient with noise and runs, about 120 distinct
// values, which byte-pair coding packs to roughly half.
std::vector<uint8_t> PictureLike(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    uint32_t x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = (x >> 30) == 0 && i ? out[i - 1] : static_cast<uint8_t>((x >> 16) % 8 + (i / 4 % 32) * 3);
    }
    return out;
}

std::string EntryName(int slot, int i) { return "Img\\Slot" + std::to_string(slot) + "\\Pic" + std::to_string(i) + ".bmp"; }

// Sixteen packs in a temporary game folder, made once and made current,
// opened through the sandbox's data files.
class GameFolder {
public:
    GameFolder() {
        std::filesystem::create_directories(sandbox_ / "GameData");
        const std::vector<uint8_t> small = PictureLike(64, 1);
        for (int slot = 0; slot < kPackSlots; ++slot) {
            TFilePackWriter w;
            w.Begin(sandbox_ / ("GameData/data" + std::to_string(slot) + ".pack"), TFilePackOptions{});
            for (int i = 0; i < kEntriesPerPack; ++i) w.Add(EntryName(slot, i), small);
            if (slot == 0) w.Add("big.bmp", PictureLike(1 << 20, 7));
            w.Finish();
        }
    }

    TDataFiles& Files() { return sandbox_.Files(); }

private:
    test::TestSandbox sandbox_{"vek-bench"};
};

TDataFiles& EnsureOpen() {
    static GameFolder folder;
    TDataFiles& files = folder.Files();
    if (!files.SlotInUse(0)) files.OpenPacks("GameData\\");
    return files;
}

void BM_OpenSixteenPacks(benchmark::State& state) {
    TDataFiles& files = EnsureOpen();
    for (auto _ : state) {
        files.ClosePacks();
        benchmark::DoNotOptimize(files.OpenPacks("GameData\\"));
    }
}
BENCHMARK(BM_OpenSixteenPacks)->Unit(benchmark::kMillisecond);

// A name in slot 0, so all sixteen slots are asked; the names rotate through
// more than the 32-slot string cache holds.
void BM_ResolveDataFile(benchmark::State& state) {
    TDataFiles& files = EnsureOpen();
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back(EntryName(0, i * 7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Resolve(names[i]));
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_ResolveDataFile);

void BM_ResolveMissingName(benchmark::State& state) {
    TDataFiles& files = EnsureOpen();
    for (auto _ : state) benchmark::DoNotOptimize(files.Resolve("img\\nowhere.bmp"));
}
BENCHMARK(BM_ResolveMissingName);

// Read, checksum, decipher and expand; the file cache keeps nothing.
void BM_OpenDataFile1MBCompressed(benchmark::State& state) {
    TDataFiles& files = EnsureOpen();
    files.SetChecksumCheck(true);
    files.SetFileCacheCapacity(0);
    for (auto _ : state) benchmark::DoNotOptimize(files.Open("big.bmp"));
    files.SetChecksumCheck(false);
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_OpenDataFile1MBCompressed)->Unit(benchmark::kMillisecond);

void BM_BpeExpand1MB(benchmark::State& state) {
    const auto packed = BpeCompress(PictureLike(1 << 20, 7));
    std::vector<uint8_t> out;
    for (auto _ : state) benchmark::DoNotOptimize(BpeExpand(packed, out));
    state.SetBytesProcessed(state.iterations() * (1 << 20));
    state.counters["packed"] = static_cast<double>(packed.size());
}
BENCHMARK(BM_BpeExpand1MB)->Unit(benchmark::kMillisecond);

void BM_BpeCompress256K(benchmark::State& state) {
    const auto data = PictureLike(256 << 10, 7);
    for (auto _ : state) benchmark::DoNotOptimize(BpeCompress(data));
    state.SetBytesProcessed(state.iterations() * (256 << 10));
}
BENCHMARK(BM_BpeCompress256K)->Unit(benchmark::kMillisecond);

void BM_PackChecksum1MB(benchmark::State& state) {
    const auto data = PictureLike(1 << 20, 3);
    for (auto _ : state) benchmark::DoNotOptimize(PackChecksum(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_PackChecksum1MB)->Unit(benchmark::kMicrosecond);

void BM_CipherBlock1MB(benchmark::State& state) {
    auto data = PictureLike(1 << 20, 3);
    for (auto _ : state) {
        CipherBlock(data.data(), data.size(), true, 1234);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_CipherBlock1MB)->Unit(benchmark::kMicrosecond);

}  // namespace
