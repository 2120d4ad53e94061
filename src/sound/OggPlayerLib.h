// TOggPlayer: mixes the streaming channels into one half of the output's
// stream buffer at a time.
//
// Threads: MixNext runs where the output is refilled; Attach and Swap run on
// the script's thread. `mix_` is held for a whole MixNext and by Attach and
// Swap, so a slot is never changed, and a channel never detached, while a mix
// reads it. Lock order: `mix_`, then a channel's own lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "sound/MovieVoice.h"
#include "sound/OggDataLib.h"
#include "sound/SoundChannels.h"

namespace vek {

class TOggPlayer {
public:
    static constexpr int kSlots = kStreamChannels;

    explicit TOggPlayer(size_t bufferBytes);

    void Attach(int slot, TOggData* channel);
    void Swap(int a, int b);
    TOggData* Slot(int slot) const { return slot >= 0 && slot < kSlots ? slots_[static_cast<size_t>(slot)] : nullptr; }
    void SetMaster(int32_t factor);
    // The movie player's voice, mixed after the master volume (null: none).
    void AttachMovie(TMovieVoice* voice);

    // Mixes the next half: every attached channel decodes its block with
    // `offsetMs` (how far the output already is into the half it plays), and
    // the blocks are summed and limited. Returns the half, HalfBytes() long.
    const int16_t* MixNext(double offsetMs);
    size_t HalfBytes() const { return halfBytes_; }

private:
    size_t halfBytes_;  // set at construction, read-only after
    // Guards everything below: the slots and master factor the script's
    // thread sets, the sums and halves the mix writes.
    std::mutex mix_;
    std::array<TOggData*, kSlots> slots_{};
    std::vector<int16_t> buffer_;
    std::vector<int32_t> sum_;
    int half_ = 1;
    int32_t master_ = 255;
    TMovieVoice* movie_ = nullptr;
    std::vector<int32_t> movieSum_;
};

}  // namespace vek
