// TMovieVoice: the movie player's own voice in the mix. The player decodes
// its sound track on the script's thread and queues the samples here (44,100
// Hz, 16-bit stereo); the stream mix takes them as it refills a half of the
// output ring, at the voice's own attenuation, after the streaming channels'
// master volume.
//
// Threads: Queue, Flush, SetAttenuation, SetRunning and Free run on the
// script's thread; MixInto runs where the output is refilled (the refill
// worker, or the script's thread for the headless sink). Every member below
// `lock_` is read and written only with `lock_` held, as a streaming
// channel's are; neither side allocates under it (the ring is sized by
// Reserve, on the script's thread, before any sample is queued).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vek {

class TMovieVoice {
public:
    // Room for `frames` queued frames; drops what was queued.
    void Reserve(size_t frames);
    // Frames that still fit.
    size_t Room();
    size_t Queued();
    // Appends up to Room() frames of interleaved stereo; returns how many.
    size_t Queue(const int16_t* samples, size_t frames);
    // Drops every queued frame (pause, stop, seek, close).
    void Flush();
    // Hundredths of a decibel, -10000..0; 0 plays the samples unchanged.
    void SetAttenuation(int32_t attenuation);
    // Only a running voice gives its samples to the mix.
    void SetRunning(bool running);

    // Adds up to `frames` queued frames to `acc` (interleaved stereo sums);
    // a voice that runs short adds silence for the rest. True when anything
    // was added.
    bool MixInto(int32_t* acc, size_t frames);

private:
    std::mutex lock_;
    std::vector<int16_t> ring_;  // interleaved, capacity in frames = size / 2
    size_t head_ = 0;            // frame where the next read starts
    size_t count_ = 0;           // frames queued
    int32_t gain_ = 65536;       // Q16
    bool running_ = false;
};

}  // namespace vek
