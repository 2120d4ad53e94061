// The animation player on the frame path and at load time:
//   - evaluating and issuing 100 animations of 8 layers of 4 keys per frame
//     (Advance with its collision pass, then Draw) into a compositor that
//     does no pixel work;
//   - loading a ".b" of 60 PNG frames of 256 x 256, against decoding the same
//     PNGs with libpng and expanding the data block (the work a load cannot
//     avoid), and a second player of the same file, which decodes nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationBmpWriter.h"
#include "animation/MotionDataManager.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ImageCodecs.h"
#include "graphics/uARGB8888Manager.h"
#include "storage/BpeLib.h"

namespace {

using namespace vek;

class CountingDraw : public IDrawCommands {
public:
    void AddImage(TARGB8888*, int32_t, uint32_t, uint32_t, uint32_t, int32_t, float, float, float, float, float,
                  float, float) override {}
    void AddFill(uint32_t, uint32_t, float, float, float, float, float) override {}
    void AddRule(TARGB8888*, int32_t, int32_t, uint32_t, uint32_t, uint32_t, float, float, float, float, float, float,
                 float) override {}
    void AddQuad(const TQuad& q, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, float, int32_t) override {
        // Adds the third corner's X of each quad, a value that depends on the evaluated geometry.
        // Passing it to DoNotOptimize later stops the compiler from dropping the evaluation that
        // produced it.
        sum += q.X[2];
        ++count;
    }
    void AddCrossFadeQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void AddRuleQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                     float, int32_t) override {}
    void AddAlphaMaskQuad(const TQuad&, TARGB8888*, TARGB8888*, uint32_t, uint32_t, uint32_t, int32_t, int32_t, float,
                          int32_t) override {}
    void SetSmoothRequest() override {}
    void MarkDirty(int32_t, int32_t) override {}
    double sum = 0;
    int64_t count = 0;
};

// Builds a w x h opaque frame and encodes it as an RGBA PNG. Red follows the column and green
// twice the row, each plus 4-bit noise (0..15) from a linear congruential step. Blue depends only
// on the seed (seed * 40 mod 256, e.g. 40 for seed 1 and 80 for seed 2), so each seed gives a
// different frame.
std::vector<uint8_t> Frame(int w, int h, uint32_t seed) {
    TBitmap b(w, h);
    uint32_t x = seed;
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            x = x * 1103515245u + 12345u;
            const uint32_t noise = (x >> 16) & 15;
            b.ScanLine(y)[i] = 0xFF000000u | ((i + noise) & 255) << 16 | ((y * 2 + noise) & 255) << 8 | (seed * 40 & 255);
        }
    return EncodePng(b, TPngKind::Rgba);
}

// One 256 x 256 motion of 8 layers, each with 4 keys at times 0, 500, 1000 and 1500. Layer 0 is
// labelled "*message", and layers 2 and 5 go to groups 1 and 2. Odd layers turn 15 more per key,
// and the geometry curve cycles 1..5 by layer. The last key of each layer carries event 1, and
// every key shows picture 0, a 16 x 16 frame.
std::vector<uint8_t> EightLayerFile() {
    TAnimationFile f;
    f.Data.Width = 256;
    f.Data.Height = 256;
    TABMPMotion10& m = f.Data.Motions.emplace_back();
    for (int l = 0; l < 8; ++l) {
        TABMPLayer10& layer = m.Layers.emplace_back();
        layer.Label = l == 0 ? "*message" : "layer";
        layer.Group = l == 2 ? 1 : l == 5 ? 2 : 0;
        for (int k = 0; k < 4; ++k) {
            TABMPKey key = TABMPKey::NewKey(k * 500);
            key.Type = 2;
            key.Blend = 1;
            key.X = static_cast<int16_t>(10 * k + l);
            key.Y = static_cast<int16_t>(5 * k);
            key.Rotation = static_cast<int16_t>(l % 2 ? 15 * k : 0);
            // Opacity falls 255, 235, 215, 195 across the four keys, so colour is interpolated as
            // well as geometry.
            key.Opacity = static_cast<uint8_t>(255 - 20 * k);
            key.GeoCurve = static_cast<uint8_t>(1 + l % 5);
            key.ColorCurve = 1;
            key.Image1 = 0;
            if (k == 3) key.Event = 1;
            layer.Keys.push_back(key);
        }
    }
    f.Pictures.push_back({"pic", "", 2, Frame(16, 16, 1)});
    TAnimationWriteOptions o;
    std::vector<uint8_t> out;
    // The null pointer is the error-text output, which is not wanted here.
    WriteAnimationFile(f, o, out, nullptr);
    return out;
}

void BM_AnimationEvaluate100x8(benchmark::State& state) {
    const std::vector<uint8_t> bytes = EightLayerFile();
    std::vector<std::unique_ptr<TAnimationBMP>> players;
    // A hundred players of the same bytes. The untimed Advance by i * 7 puts them at different
    // times (0, 7, ..., 693), so each one interpolates between different key pairs.
    for (int i = 0; i < 100; ++i) {
        players.push_back(std::make_unique<TAnimationBMP>());
        TMemoryStream s(bytes);
        players.back()->Load(s, "bench\\eight.b");
        players.back()->Advance(i * 7.0, false, 0, {});
    }
    CountingDraw draw;
    for (auto _ : state) {
        for (auto& p : players) {
            // Each timed frame moves every player on by 16 before drawing it, so the collision
            // pass and the evaluation both run each iteration.
            p->Advance(16, false, 0, {0, 1, 1, 0, 0, 0});
            p->Draw(&draw, 255, 0, {0, 1, 1, 0, 0, 0}, 0, 0xFFFFFF, -1);
        }
    }
    benchmark::DoNotOptimize(draw.sum);
    // One layer evaluation per layer and frame in Draw (the collision pass
    // skips picture layers before evaluating their curves).
    state.SetItemsProcessed(state.iterations() * 100 * 8);
    // 800 layer evaluations per iteration (100 players x 8 layers). kIsRate divides by elapsed
    // time and kInvert turns that rate into time per layer.
    state.counters["ns_per_layer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 800, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationEvaluate100x8)->Unit(benchmark::kMicrosecond);

// Draw alone: one evaluation and one command per layer.
void BM_AnimationDraw100x8(benchmark::State& state) {
    const std::vector<uint8_t> bytes = EightLayerFile();
    std::vector<std::unique_ptr<TAnimationBMP>> players;
    for (int i = 0; i < 100; ++i) {
        players.push_back(std::make_unique<TAnimationBMP>());
        TMemoryStream s(bytes);
        players.back()->Load(s, "bench\\eight.b");
        players.back()->Advance(i * 7.0, false, 0, {});
    }
    CountingDraw draw;
    // No Advance in the loop: the players stay where setup left them, and each iteration draws the
    // same state again.
    for (auto _ : state)
        for (auto& p : players) p->Draw(&draw, 255, 0, {0, 1, 1, 0, 0, 0}, 0, 0xFFFFFF, -1);
    benchmark::DoNotOptimize(draw.sum);
    state.counters["ns_per_layer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 800, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationDraw100x8)->Unit(benchmark::kMicrosecond);

// Built once: 60 PNG frames of 256 x 256 with seeds 1..60. They are kept as `pngs` for the
// reference decode and also written into `file`. One layer holds one picture key per frame, 33
// apart (0 to 1947), with Image1 pointing at frame i.
struct SixtyFrames {
    std::vector<std::vector<uint8_t>> pngs;
    std::vector<uint8_t> file;
    std::vector<uint8_t> packedData;  // the data block's compressed bytes
    SixtyFrames() {
        TAnimationFile f;
        f.Data.Width = f.Data.Height = 256;
        TABMPLayer10& layer = f.Data.Motions.emplace_back().Layers.emplace_back();
        for (int i = 0; i < 60; ++i) {
            pngs.push_back(Frame(256, 256, static_cast<uint32_t>(i + 1)));
            f.Pictures.push_back({"f" + std::to_string(i), "frame" + std::to_string(i) + ".png", 2, pngs.back()});
            TABMPKey k = TABMPKey::NewKey(i * 33);
            k.Type = 2;
            k.Image1 = static_cast<uint8_t>(i);
            layer.Keys.push_back(k);
        }
        WriteAnimationFile(f, TAnimationWriteOptions{}, file, nullptr);
        // The data block follows the 16-byte file tag: tag, size, bytes.
        const uint32_t n = file[32] | file[33] << 8 | file[34] << 16 | uint32_t{file[35]} << 24;
        // The block size is read little-endian from bytes 32..35, and the packed bytes follow from
        // byte 36. This gives the reference benchmark the exact bytes a load must expand.
        packedData.assign(file.begin() + 36, file.begin() + 36 + n);
    }
};

// A function-local static, so the 60 encodes and the file write happen on first use, outside any
// timed loop, and are shared by all three load benchmarks.
const SixtyFrames& Sixty() {
    static const SixtyFrames s;
    return s;
}

void BM_AnimationLoad60Png(benchmark::State& state) {
    const SixtyFrames& s = Sixty();
    TMemoryStream stream(s.file);
    TMotionDataManager motions;
    TARGB8888Manager images;
    for (auto _ : state) {
        {
            TAnimationBMP a;
            a.UseCaches(&motions, &images);
            // Load reads from the stream's current position, so the stream is rewound to the
            // file's first byte for every load.
            stream.Seek(0);
            benchmark::DoNotOptimize(a.Load(stream, "bench\\sixty.b"));
        }
        motions.Flush();
        images.Flush();
    }
}
BENCHMARK(BM_AnimationLoad60Png)->Unit(benchmark::kMillisecond);

// The floor: libpng decoding of the 60 frames plus the byte-pair expansion.
void BM_AnimationLoad60PngReference(benchmark::State& state) {
    const SixtyFrames& s = Sixty();
    for (auto _ : state) {
        // The decoded frames stay alive together, as a loaded animation's do.
        std::vector<std::unique_ptr<TBitmap>> frames;
        for (const auto& png : s.pngs) {
            std::string error;
            frames.push_back(DecodePng(png, &error));
            benchmark::DoNotOptimize(frames.back().get());
        }
        // A fresh output vector each iteration, so the allocation of the expanded block is counted
        // as it would be in a real load.
        std::vector<uint8_t> out;
        benchmark::DoNotOptimize(BpeExpand(s.packedData, out));
    }
}
BENCHMARK(BM_AnimationLoad60PngReference)->Unit(benchmark::kMillisecond);

// A second player of a file another player holds: nothing is decoded.
void BM_AnimationLoadShared(benchmark::State& state) {
    const SixtyFrames& s = Sixty();
    TMotionDataManager motions;
    TARGB8888Manager images;
    // The first player keeps the decoded pictures and motions alive in the shared caches. The
    // decode count is snapshotted after its load, and any decode during the timed loads marks the
    // run as failed instead of reporting a time.
    TAnimationBMP first;
    first.UseCaches(&motions, &images);
    TMemoryStream stream(s.file);
    first.Load(stream, "bench\\shared.b");
    const uint64_t decodes = images.DecodeCount() + motions.DecodeCount();
    for (auto _ : state) {
        TAnimationBMP a;
        a.UseCaches(&motions, &images);
        stream.Seek(0);
        benchmark::DoNotOptimize(a.Load(stream, "bench\\shared.b"));
    }
    if (images.DecodeCount() + motions.DecodeCount() != decodes)
        state.SkipWithError("a second player decoded again");
}
BENCHMARK(BM_AnimationLoadShared)->Unit(benchmark::kMicrosecond);

}  // namespace
