// TDDSD7: the sound device as a portable software mixer. Sixteen channels:
// 0-14 play static sounds (decoded PCM, once or looping, from a byte
// position, at an attenuation), 15 plays the streaming set's mix from a ring
// of two halves that are refilled one while the other sounds.
//
// Threads and ownership:
// - Render runs on the output's thread (SDL) or inside Pump on the script's
//   thread (headless, or no device). The ring cursor and `accum_` belong to
//   it alone.
// - The static voices are changed on the script's thread and read by Render:
//   `voices_` is guarded by `voiceLock_`; the PCM is held by shared
//   ownership per voice, so a voice never reads freed data.
// - The ring halves are handed over by their atomic state: Free (may be
//   refilled), Filling (the refiller writes it), Ready (waits to sound),
//   Playing (Render reads it). A half that is not Ready when Render enters it
//   sounds as silence and counts as an underrun.
// - With a threaded output a worker refills Free halves (woken by Render,
//   and every 10 ms); without one Render refills inline. Stop closes the
//   output and joins the worker before anything they read can go.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"

namespace vek {

struct TWaveData;

class TDDSD7 final : public IAudioRenderer {
public:
    static constexpr int kChannelCount = 16;
    static constexpr int kStaticChannels = 15;
    // Mixes the next half of the stream: `offsetMs` is how far the output is
    // into the half it sounds. Returns half the ring's bytes of samples.
    using Refill = std::function<const int16_t*(double offsetMs)>;

    TDDSD7();
    ~TDDSD7() override;

    // Starts output through `output` (null, or one that does not open: a
    // null sink paced by Pump). `streamBytes` is the ring size (a multiple of
    // 16); `nowMs` the clock at start.
    void Start(IAudioOutput* output, size_t streamBytes, Refill refill, int64_t nowMs);
    void Stop();
    // Headless and null sinks: renders up to `nowMs`.
    void Pump(int64_t nowMs);
    void SetPaused(bool paused);
    bool HasDevice() const { return output_ != nullptr; }

    // The device clock in ms: frames rendered since start, from `nowMs` of
    // Start. Safe from any thread.
    double ClockMs() const;
    uint64_t FramesRendered() const { return rendered_.load(std::memory_order_acquire); }
    uint64_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }

    // Channel 15's ring sounds (true) or stands still (false).
    void SetStreamEnabled(bool on);

    // Static voices 0..14 (other indexes do nothing).
    void SetVoiceData(int channel, std::shared_ptr<const TWaveData> data);
    // Plays from `startFrame` (past the end: nothing sounds) at `attenuation`
    // hundredths of a decibel (-10000..0).
    void PlayVoice(int channel, bool loop, size_t startFrame, int32_t attenuation);
    void StopVoice(int channel);
    void SwapVoices(int a, int b);
    // 3 looping, 2 playing, 1 loaded, 0 empty.
    int VoiceState(int channel);

    void Render(int16_t* out, size_t frames) override;

    // Linear Q16 gain of an attenuation in hundredths of a decibel.
    static int32_t GainOf(int32_t attenuation);
    // Adds `frames` frames of `src` times `gain` (Q16, at most 65536) to `acc`.
    static void MixVoice(int32_t* acc, const int16_t* src, size_t frames, int32_t gain);

private:
    enum HalfState : uint8_t { kFree = 0, kFilling = 1, kReady = 2, kPlaying = 3 };
    struct Voice {
        std::shared_ptr<const TWaveData> data;
        size_t position = 0;  // frames
        bool playing = false, looping = false;
        int32_t gain = 65536;
    };

    void EnterHalf(int half);
    void FillHalf(int half);
    void WorkerLoop();
    void RenderVoices(int32_t* acc, size_t frames);

    IAudioOutput* output_ = nullptr;
    bool threaded_ = false;
    Refill refill_;
    double baseMs_ = 0;
    std::atomic<uint64_t> rendered_{0};
    std::atomic<uint64_t> halfEntry_{0};
    std::atomic<uint64_t> underruns_{0};
    std::atomic<bool> streamEnabled_{false};
    std::atomic<bool> paused_{false};

    // The ring (owned by the half states above).
    std::vector<int16_t> ring_;
    size_t halfFrames_ = 0;
    std::array<std::atomic<uint8_t>, 2> halfState_{};
    // Render's own.
    size_t cursor_ = 0;
    bool entered_ = false;
    std::array<bool, 2> playable_{};
    std::vector<int32_t> accum_;
    // The null sink: the clock time rendered up to, and where it renders.
    int64_t pumpedMs_ = 0;
    std::vector<int16_t> nullSink_;

    std::mutex voiceLock_;
    std::array<Voice, kStaticChannels> voices_{};

    std::thread worker_;
    std::mutex workerLock_;
    std::condition_variable workerWake_;
    bool workerStop_ = false;
};

}  // namespace vek
