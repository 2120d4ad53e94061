// TDDSD7: the sound device as a portable software mixer. Its channels
// 0..kStaticChannels-1 play static sounds (decoded PCM, once or looping, from
// a byte position, at an attenuation); the last one plays the streaming set's
// mix from a ring of two halves that are refilled one while the other sounds.
//
// Threads. Three take part: the script's thread (every public call but
// Render), the audio thread (Render: the output device's own thread, or,
// for the headless and null sinks, the script's thread inside Pump) and, with
// a threaded output, the refill worker. The audio thread never waits for a
// lock and never allocates or frees: Render only mixes into buffers sized by
// Start and trades requests through atomics. Who owns what is written next
// to each member below.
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
#include "sound/SoundChannels.h"

namespace vek {

struct TWaveData;

class TDDSD7 final : public IAudioRenderer {
public:
    // Mixes the next half of the stream: `offsetMs` is how far the output is
    // into the half it sounds. Returns half the ring's bytes of samples.
    using Refill = std::function<const int16_t*(double offsetMs)>;
    // Render mixes at most this many frames at a time (a longer request in
    // pieces), into a sum buffer sized once by Start.
    static constexpr size_t kMixFrames = 4096;

    TDDSD7();
    ~TDDSD7() override;

    // Starts output through `output` (null, or one that does not open: a
    // null sink paced by Pump). `streamBytes` is the ring size (a multiple of
    // 16); `nowMs` the clock at start.
    void Start(IAudioOutput* output, size_t streamBytes, Refill refill, int64_t nowMs);
    void Stop();
    // Headless and null sinks: renders up to `nowMs`. With any output it
    // also lets go of sounds the audio thread has stopped reading.
    void Pump(int64_t nowMs);
    void SetPaused(bool paused);
    bool HasDevice() const { return output_ != nullptr; }

    // The device clock in ms: frames rendered since start, from `nowMs` of
    // Start. Safe from any thread.
    double ClockMs() const;
    uint64_t FramesRendered() const { return rendered_.load(std::memory_order_acquire); }
    uint64_t Underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Halves of the stream ring that are mixed and wait to sound (0..2).
    // Safe from any thread.
    int ReadyHalves() const;

    // The stream's ring sounds (true) or stands still (false).
    void SetStreamEnabled(bool on);

    // Static voices 0..kStaticChannels-1 (other indexes do nothing). A
    // change reaches the mix at the start of the next Render.
    void SetVoiceData(int channel, std::shared_ptr<const TWaveData> data);
    // Plays from `startFrame` (past the end: nothing sounds) at `attenuation`
    // hundredths of a decibel (-10000..0).
    void PlayVoice(int channel, bool loop, size_t startFrame, int32_t attenuation);
    void StopVoice(int channel);
    void SwapVoices(int a, int b);
    // 3 looping, 2 playing, 1 loaded, 0 empty.
    int VoiceState(int channel) const;

    void Render(int16_t* out, size_t frames) override;

    // Linear Q16 gain of an attenuation in hundredths of a decibel.
    static int32_t GainOf(int32_t attenuation);
    // Adds `frames` frames of `src` times `gain` (Q16, at most 65536) to `acc`.
    static void MixVoice(int32_t* acc, const int16_t* src, size_t frames, int32_t gain);

private:
    enum HalfState : uint8_t { kFree = 0, kFilling = 1, kReady = 2, kPlaying = 3 };

    // What the script's thread asks of one voice: a whole request, so that
    // taking the newest one is all the audio thread has to do. Every change
    // is a new request with a new serial; taking it (re)starts or stops the
    // voice.
    struct VoiceRequest {
        std::shared_ptr<const TWaveData> data;
        uint32_t serial = 0;
        size_t start = 0;  // frames
        int32_t gain = 65536;
        bool playing = false, looping = false;
    };

    // One mixer voice. Requests travel through a triple buffer: the script's
    // thread writes `requests[back]` and exchanges it for `middle`, marked
    // new; Render, finding it new, exchanges its `front` for it. Each thread
    // only touches the request its own index names, so neither ever waits,
    // and the request the audio thread reads (and its PCM, held by the
    // request's shared pointer) stays alive until the script's thread gets
    // that buffer back, after Render has moved on to a newer one. Render only
    // reads the pointer: no reference count changes on the audio thread, so
    // no PCM is ever freed there.
    struct Voice {
        std::array<VoiceRequest, 3> requests{};
        std::atomic<uint8_t> middle{1};  // both threads, by exchange
        // The script's thread's own: its buffer, and the request last sent
        // (what VoiceState answers from).
        uint8_t back = 2;
        VoiceRequest sent;
        // The audio thread's own: its buffer and the playback it drives.
        uint8_t front = 0;
        const TWaveData* data = nullptr;
        uint32_t serial = 0;
        size_t position = 0;  // frames
        bool playing = false, looping = false;
        int32_t gain = 65536;
        // Audio to script: the serial of the last request whose one-shot
        // sound has reached its end.
        std::atomic<uint32_t> ended{0};
    };

    static constexpr uint8_t kNewRequest = 4;

    Voice& VoiceOf(int channel) { return voices_[slotOf_[static_cast<size_t>(channel)]]; }
    const Voice& VoiceOf(int channel) const { return voices_[slotOf_[static_cast<size_t>(channel)]]; }
    void Send(Voice& v);
    void Reclaim(Voice& v);
    void TakeRequests();
    void EnterHalf(int half);
    void FillHalf(int half);
    void WorkerLoop();
    bool RefillDue() const;
    void RenderVoices(int32_t* acc, size_t frames);
    void RenderPiece(int16_t* out, size_t frames);

    // Set by Start and Stop on the script's thread while neither the audio
    // thread nor the worker runs (before Open and the worker's start, after
    // Close and its join): both only read them.
    IAudioOutput* output_ = nullptr;
    bool threaded_ = false;
    Refill refill_;
    double baseMs_ = 0;
    std::vector<int16_t> ring_;
    size_t halfFrames_ = 0;

    // Counters: the audio thread writes, anyone reads.
    std::atomic<uint64_t> rendered_{0};
    std::atomic<uint64_t> halfEntry_{0};
    std::atomic<uint64_t> underruns_{0};
    // The script's thread writes, the audio thread reads.
    std::atomic<bool> streamEnabled_{false};
    std::atomic<bool> paused_{false};

    // The ring halves belong to whoever their state names: Free (anyone may
    // claim it for refilling), Filling (the refiller writes it), Ready (waits
    // to sound), Playing (Render reads it). A half that is not Ready when
    // Render enters it sounds as silence and counts as an underrun.
    std::array<std::atomic<uint8_t>, 2> halfState_{};
    // Set by the first entry into a half: until then the worker refills
    // nothing, so the first mix is made when the output starts to sound,
    // whichever thread makes it.
    std::atomic<bool> ringStarted_{false};

    // Render's own: the ring cursor, the halves it may sound, the sums.
    size_t cursor_ = 0;
    bool entered_ = false;
    std::array<bool, 2> playable_{};
    std::vector<int32_t> accum_;

    // The null sink (script's thread): the clock time rendered up to, and
    // where it renders.
    int64_t pumpedMs_ = 0;
    std::vector<int16_t> nullSink_;

    // The voices; which voice a channel plays through is the script's
    // thread's own map, so a swap only changes the map and never touches
    // what the audio thread reads (the mix is a sum: order does not count).
    std::array<Voice, kStaticChannels> voices_{};
    std::array<uint8_t, kStaticChannels> slotOf_{};
    uint32_t serial_ = 0;  // script's thread

    // The refill worker (threaded output only): woken by Render and every
    // 10 ms; `workerStop_` is guarded by `workerLock_`.
    std::thread worker_;
    std::mutex workerLock_;
    std::condition_variable workerWake_;
    bool workerStop_ = false;
};

}  // namespace vek
