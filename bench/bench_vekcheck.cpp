// vekcheck on a large game: sixteen packs of 10,000 entries made from the
// built demo's pictures and sounds under new names, a quarter of them
// random scripts that load those files and call each other. The check (packs, checksums, every asset decoded once, every
// script read, jumps and loads resolved, settings) is timed against
// decoding the same assets alone; the counter "ratio" is the check over
// the decoding, meant to stay within 2.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/TestSandbox.h"
#include "../tools/vekcheck/VekCheck.h"
#include "base/Names.h"
#include "storage/DataFile.h"
#include "storage/PackWriter.h"
#include "storage/uFilePack.h"

namespace {

namespace fs = std::filesystem;
using namespace vek;

struct Asset {
    std::string extension;
    std::vector<uint8_t> bytes;
};

// The built demo beside this program (build/games/demo).
fs::path DemoFolder() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "games" / "demo";
}

// Every picture, animation and sound of the demo's packs, and its Game.dat.
bool ReadDemo(std::vector<Asset>& assets, std::vector<uint8_t>& gameDat) {
    for (int slot = 0; slot < kPackSlots; ++slot) {
        const fs::path pack = DemoFolder() / "GameData" / ("data" + std::to_string(slot) + ".pack");
        if (!fs::exists(pack)) continue;
        TFilePack p;
        if (!p.Open(pack.string(), false)) return false;
        std::vector<uint8_t> bytes;
        for (size_t k = 0; k < p.Count(); ++k) {
            if (p.Read(k, bytes) != TFilePack::ReadStatus::Ok) return false;
            const std::string ext = fs::path(p.Name(k)).extension().string();
            if (FoldCase(p.Name(k)) == "system\\etc\\game.dat") gameDat = bytes;
            // Animations name the files they nest: only the plain files go.
            // The motion movie stays out too: its thirty frames would
            // outweigh every other asset.
            else if (check::KindOf(p.Name(k)) != check::AssetKind::Other && FoldCase(ext) != ".b" &&
                     FoldCase(ext) != ".m")
                assets.push_back(Asset{FoldCase(ext), bytes});
        }
    }
    return !assets.empty() && !gameDat.empty();
}

std::string AssetName(int slot, int i, const std::string& ext) {
    return "a" + std::to_string(slot) + "\\f" + std::to_string(i) + ext;
}
std::string ScriptName(int slot, int i) { return "s" + std::to_string(slot) + "\\s" + std::to_string(i) + ".s"; }

// The game in `dir`: every fourth entry a script of 40 lines.
void WriteGame(const fs::path& dir, int entriesPerPack, const std::vector<Asset>& assets,
               const std::vector<uint8_t>& gameDat) {
    fs::create_directories(dir / "GameData");
    // A fixed sequence, so that every run checks the same game.
    uint32_t seed = 12345;
    auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int slot = 0; slot < kPackSlots; ++slot) {
        TFilePackWriter w;
        TFilePackOptions options;
        options.compress = false;
        w.Begin((dir / "GameData" / ("data" + std::to_string(slot) + ".pack")).string(), options);
        if (slot == 0) {
            w.Add("System\\etc\\Game.dat", gameDat);
            const std::string start = "@@top\r\n\\gvar,img,bg\r\n\\go,\"@@l0\",\"" + ScriptName(0, 0) + "\"\r\n";
            w.Add("StartUp.s", std::span(reinterpret_cast<const uint8_t*>(start.data()), start.size()));
        }
        for (int i = 0; i < entriesPerPack; ++i) {
            if (i % 4 != 0) {
                const Asset& a = assets[static_cast<size_t>(i + slot) % assets.size()];
                w.Add(AssetName(slot, i, a.extension), a.bytes);
                continue;
            }
            std::string text;
            for (int line = 0; line < 40; ++line) {
                switch (pick(5)) {
                    case 0: text += "@@l" + std::to_string(line) + "\r\n"; break;
                    case 1: {
                        const int s = pick(kPackSlots), j = pick(entriesPerPack / 4) * 4 + 1;
                        const Asset& a = assets[static_cast<size_t>(j + s) % assets.size()];
                        text += "\\scp,bg\r\n\\l,\"" + AssetName(s, j, a.extension) + "\"\r\n";
                        break;
                    }
                    case 2:
                        text += "\\sub,\"@@l0\",\"" + ScriptName(pick(kPackSlots), pick(entriesPerPack / 4) * 4) + "\"\r\n";
                        break;
                    case 3: text += "\\cal,a=" + std::to_string(pick(100)) + "\r\n"; break;
                    default: text += "\\p," + std::to_string(pick(800)) + ",0,0,0\r\n"; break;
                }
            }
            // Every script has the label the others call.
            text = "@@l0\r\n" + text + "\\ret\r\n";
            w.Add(ScriptName(slot, i), std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        }
        w.Finish();
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The assets of the packs read and decoded, nothing else.
void DecodeAlone(const fs::path& dir) {
    std::vector<uint8_t> bytes;
    for (int slot = 0; slot < kPackSlots; ++slot) {
        TFilePack p;
        p.Open((dir / "GameData" / ("data" + std::to_string(slot) + ".pack")).string(), false);
        for (size_t k = 0; k < p.Count(); ++k) {
            if (check::KindOf(p.Name(k)) == check::AssetKind::Other) continue;
            std::string what;
            p.Read(k, bytes);
            benchmark::DoNotOptimize(check::DecodeAsset(p.Name(k), bytes, what));
        }
    }
}

void BM_CheckLargeGame(benchmark::State& state) {
    std::vector<Asset> assets;
    std::vector<uint8_t> gameDat;
    if (!ReadDemo(assets, gameDat)) {
        state.SkipWithError("the demo is not built (build/games/demo)");
        return;
    }
    test::TempFolder folder("vek-bench-check");
    const fs::path game = fs::path(folder.Path()) / "game";
    WriteGame(game, static_cast<int>(state.range(0)), assets, gameDat);
    const fs::path before = fs::current_path();
    double decode = 0, checked = 0;
    size_t findings = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        DecodeAlone(game);
        decode += Seconds(t);

        fs::current_path(game);
        t = std::chrono::steady_clock::now();
        check::Report report;
        check::GameIndex index;
        check::CheckData(index, report);
        check::CheckScripts(index, report);
        check::CheckSettings(index, report);
        ClosePacks();
        checked += Seconds(t);
        fs::current_path(before);
        findings += report.Findings().size();
    }
    state.counters["decode_s"] = decode / static_cast<double>(state.iterations());
    state.counters["check_s"] = checked / static_cast<double>(state.iterations());
    state.counters["ratio"] = decode > 0 ? checked / decode : 0;
    state.counters["findings"] = static_cast<double>(findings) / static_cast<double>(state.iterations());
}
// 1,000 entries a pack for a quick look; 10,000 is the size the check is
// meant to stay within twice the decoding at.
BENCHMARK(BM_CheckLargeGame)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
