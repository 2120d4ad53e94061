// The save screen's refresh: what 16 slots of 200 KB saves show (each read,
// its seal checked, header and thumbnail taken), the first time and with
// the folder unchanged since; against the plain reading and checksumming
// of the same bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "screens/FileSelectScreen.h"
#include "screens/SaveSlotCache.h"
#include "storage/PackLib.h"
#include "storage/SaveFolder.h"
#include "storage/VekSaveData.h"

namespace {

using namespace vek;

constexpr int kSlots = 16;
constexpr uint32_t kSeed = 52417;

struct SaveFolderFixture {
    SaveFolderFixture() {
        EnsureSaveFolder("SaveData");
        // A 128 x 96 bitmap file image, 15 bits per pixel.
        std::vector<uint8_t> thumbnail(54 + 128 * 96 * 2, 0x33);
        thumbnail[0] = 'B', thumbnail[1] = 'M';
        std::vector<uint8_t> state(190 * 1024);
        uint32_t x = 7;
        for (uint8_t& b : state) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
        for (int n = 0; n < kSlots; ++n) {
            TVekSaveData save(kSeed);
            save.SetInfo("name", "", "", "", "a line of the story");
            save.SetData(state);
            save.SetThumbnail(thumbnail);
            save.WriteSave((sandbox / "SaveData/") + SlotFileName(n), true, false);
        }
        SaveFolderChanged();
    }
    test::TestSandbox sandbox{"vek-bench-savescreen"};
};

void BM_SaveScreenSlotsFirstRefresh(benchmark::State& state) {
    SaveFolderFixture fixture;
    TSaveSlotCache slots;
    size_t bytes = 0;
    for (auto _ : state) {
        slots.Clear();
        for (int n = 0; n < kSlots; ++n) {
            const TSaveSlotInfo& info = slots.Get("SaveData", SlotFileName(n), kSeed);
            if (!info.readable) state.SkipWithError("a save did not read");
            benchmark::DoNotOptimize(info.time);
        }
    }
    for (int n = 0; n < kSlots; ++n) {
        std::vector<uint8_t> file;
        ReadSaveFile("SaveData", SlotFileName(n), file);
        bytes += file.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SaveScreenSlotsFirstRefresh)->Unit(benchmark::kMillisecond);

// Every later refresh of an unchanged folder: the files' dates only.
void BM_SaveScreenSlotsUnchangedRefresh(benchmark::State& state) {
    SaveFolderFixture fixture;
    TSaveSlotCache slots;
    for (auto _ : state)
        for (int n = 0; n < kSlots; ++n) benchmark::DoNotOptimize(slots.Get("SaveData", SlotFileName(n), kSeed).time);
}
BENCHMARK(BM_SaveScreenSlotsUnchangedRefresh)->Unit(benchmark::kMicrosecond);

// The reference: the same files read whole and checksummed.
void BM_ReadAndChecksumSameSaves(benchmark::State& state) {
    SaveFolderFixture fixture;
    std::vector<uint8_t> file;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int n = 0; n < kSlots; ++n) {
            if (!ReadSaveFile("SaveData", SlotFileName(n), file)) state.SkipWithError("a save did not read");
            benchmark::DoNotOptimize(PackChecksum(file.data(), file.size()));
            bytes += file.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadAndChecksumSameSaves)->Unit(benchmark::kMillisecond);

}  // namespace
