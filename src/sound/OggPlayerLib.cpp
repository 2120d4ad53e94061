// TOggPlayer (see OggPlayerLib.h).
#include "sound/OggPlayerLib.h"

#include <algorithm>
#include <cstring>

namespace vek {

// The size is rounded as in TOggData, so the two agree: 1000 bytes becomes 992, so halfBytes_ is
// 496. buffer_ then holds 496 samples (both halves), and each sum holds 248 samples (one half).
TOggPlayer::TOggPlayer(size_t bufferBytes) : halfBytes_(std::max<size_t>(bufferBytes & ~size_t{15}, 32) / 2) {
    buffer_.assign(halfBytes_, 0);
    sum_.assign(halfBytes_ / 2, 0);
    movieSum_.assign(halfBytes_ / 2, 0);
}

void TOggPlayer::AttachMovie(TMovieVoice* voice) {
    std::lock_guard<std::mutex> guard(mix_);
    movie_ = voice;
}

void TOggPlayer::Attach(int slot, TOggData* channel) {
    if (slot < 0 || slot >= kSlots) return;
    std::lock_guard<std::mutex> guard(mix_);
    // A channel already in another slot is taken out of it, so no mix decodes it twice; a null
    // channel only empties the slot.
    for (TOggData*& s : slots_)
        if (channel && s == channel) s = nullptr;
    slots_[static_cast<size_t>(slot)] = channel;
}

void TOggPlayer::Swap(int a, int b) {
    if (a < 0 || a >= kSlots || b < 0 || b >= kSlots) return;
    std::lock_guard<std::mutex> guard(mix_);
    std::swap(slots_[static_cast<size_t>(a)], slots_[static_cast<size_t>(b)]);
}

void TOggPlayer::SetMaster(int32_t factor) {
    std::lock_guard<std::mutex> guard(mix_);
    master_ = std::clamp(factor, 0, 255);
}

const int16_t* TOggPlayer::MixNext(double offsetMs) {
    std::lock_guard<std::mutex> guard(mix_);
    // half_ starts at 1, so the first mix writes half 0.
    half_ ^= 1;
    int16_t* out = buffer_.data() + static_cast<size_t>(half_) * halfBytes_ / 2;
    const size_t samples = halfBytes_ / 2;
    std::fill(sum_.begin(), sum_.end(), 0);
    bool any = false;
    for (TOggData* channel : slots_)
        if (channel && channel->DecodeBlock(offsetMs, sum_.data()) > 0) any = true;
    // The movie's voice has its own volume: the streams' master leaves it be.
    bool movie = false;
    if (movie_) {
        std::fill(movieSum_.begin(), movieSum_.end(), 0);
        // The count passed is in stereo frames, half the sample count.
        movie = movie_->MixInto(movieSum_.data(), samples / 2);
    }
    if (!any && !movie) {
        std::memset(out, 0, halfBytes_);
        return out;
    }
    const int32_t master = master_;
    for (size_t i = 0; i < samples; ++i) {
        int32_t v = sum_[i];
        // The product is taken in 64 bits: a sum of 40000 at master 128 gives 40000*128/255 =
        // 20078.
        if (master != 255) v = static_cast<int32_t>(int64_t{v} * master / 255);
        if (movie) v += movieSum_[i];
        out[i] = static_cast<int16_t>(std::clamp(v, -32767, 32767));
    }
    return out;
}

}  // namespace vek
