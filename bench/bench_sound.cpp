// Sound: mixing the 16 streams for one half buffer against the bare decoder
// reads it needs, rendering the 15 static voices against SDL's mixer on the
// same data, and whole-file decoding of effects (reported as times
// realtime).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "SoundFixtures.h"
#include "sound/OggPlayerLib.h"
#include "sound/SoundChannels.h"
#include "sound/ddsd7.h"
#include "sound/uWaveLoader.h"

namespace {

constexpr size_t kBuffer = 131072;  // the default StreamLength
constexpr int kStreams = 16;

const std::vector<uint8_t>& Music() {
    static const std::vector<uint8_t> ogg = vek::test::MakeOgg(vek::test::Signal(44100 * 20, 2, 12000), 2, 44100);
    return ogg;
}

// Baseline: the decoder reads that fill one half buffer for 16 streams.
void BM_BareReads16Streams(benchmark::State& state) {
    std::vector<std::unique_ptr<vek::TVorbisFile>> files;
    for (int i = 0; i < kStreams; ++i) {
        files.push_back(std::make_unique<vek::TVorbisFile>());
        files.back()->Open(Music());
    }
    std::vector<char> half(kBuffer / 2);
    for (auto _ : state) {
        for (auto& f : files) {
            size_t done = 0;
            while (done < half.size()) {
                const long n = f->Read(half.data() + done, static_cast<int>(half.size() - done));
                if (n <= 0) {
                    f->PcmSeek(0);
                    continue;
                }
                done += static_cast<size_t>(n);
            }
        }
        benchmark::DoNotOptimize(half.data());
    }
}
BENCHMARK(BM_BareReads16Streams)->Unit(benchmark::kMillisecond);

// The player: 16 looping streams, each fading, mixed into one half.
void BM_MixNext16StreamsWithFades(benchmark::State& state) {
    double now = 0;
    std::vector<std::unique_ptr<vek::TOggData>> channels;
    vek::TOggPlayer player(kBuffer);
    for (int i = 0; i < kStreams; ++i) {
        channels.push_back(std::make_unique<vek::TOggData>(kBuffer, [&now] { return now; }));
        channels.back()->Open(Music());
        channels.back()->Play(true);
        player.Attach(i, channels.back().get());
    }
    int round = 0;
    for (auto _ : state) {
        for (auto& c : channels) c->SetVolume(0.5, (round & 1) ? 1.0 : 0.5);
        benchmark::DoNotOptimize(player.MixNext(0));
        ++round;
    }
}
BENCHMARK(BM_MixNext16StreamsWithFades)->Unit(benchmark::kMillisecond);

std::vector<std::shared_ptr<vek::TWaveData>> Effects() {
    std::vector<std::shared_ptr<vek::TWaveData>> v;
    for (int i = 0; i < vek::kStaticChannels; ++i) {
        auto w = std::make_shared<vek::TWaveData>();
        w->samples = vek::test::Signal(44100, 2, 9000, static_cast<uint32_t>(i + 1));
        v.push_back(w);
    }
    return v;
}

// Our mixer: 15 looping static voices at -2.99 dB, 1024 frames.
void BM_Render15StaticVoices(benchmark::State& state) {
    const auto effects = Effects();
    vek::TDDSD7 device;
    device.Start(nullptr, 16384, nullptr, 0);
    for (int i = 0; i < vek::kStaticChannels; ++i) {
        device.SetVoiceData(i, effects[static_cast<size_t>(i)]);
        device.PlayVoice(i, true, 0, -299);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        device.Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Render15StaticVoices);

// The reference: SDL_MixAudioFormat adding the same 15 sources at volume 90.
void BM_SdlMix15Voices(benchmark::State& state) {
    const auto effects = Effects();
    std::vector<int16_t> out(1024 * 2);
    size_t pos = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), int16_t{0});
        for (const auto& e : effects)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(e->samples.data() + pos),
                               AUDIO_S16SYS, 1024 * 4, 90);
        pos = (pos + 2048) % (44100 * 2 - 2048);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SdlMix15Voices);

// DecodeWhole of a 20-second stereo effect; "realtime" counts seconds of
// sound decoded per second.
void BM_DecodeWhole(benchmark::State& state) {
    vek::TWaveData out;
    for (auto _ : state) {
        vek::TOggData::DecodeWhole(Music(), out, nullptr);
        benchmark::DoNotOptimize(out.samples.data());
    }
    state.counters["realtime"] = benchmark::Counter(20.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond);

}  // namespace
