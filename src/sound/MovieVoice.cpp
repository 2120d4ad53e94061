// TMovieVoice (see MovieVoice.h).
#include "sound/MovieVoice.h"

#include <algorithm>

#include "sound/ddsd7.h"

namespace vek {

// The new ring is allocated before the lock is taken, so the mix never waits on an allocation.
// Swapping it in resets head and count, which drops any queued frames.
void TMovieVoice::Reserve(size_t frames) {
    std::vector<int16_t> ring(frames * 2, 0);
    std::lock_guard<std::mutex> guard(lock_);
    ring_.swap(ring);
    head_ = count_ = 0;
    // The old ring is freed after the lock is let go, outside the mix's way.
}

size_t TMovieVoice::Room() {
    std::lock_guard<std::mutex> guard(lock_);
    // Capacity in frames minus frames already queued.
    return ring_.size() / 2 - count_;
}

size_t TMovieVoice::Queued() {
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

size_t TMovieVoice::Queue(const int16_t* samples, size_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    const size_t capacity = ring_.size() / 2;
    // Writing is clipped to the free room. Before Reserve the capacity is 0, so n is 0, and
    // max(...,1) keeps the modulo off zero.
    const size_t n = std::min(frames, capacity - count_);
    // Writing starts just after the last queued frame, wrapped: capacity 8, head 6 and count 3
    // give position 1.
    size_t at = (head_ + count_) % std::max<size_t>(capacity, 1);
    for (size_t i = 0; i < n; ++i) {
        ring_[at * 2] = samples[i * 2];
        ring_[at * 2 + 1] = samples[i * 2 + 1];
        if (++at == capacity) at = 0;
    }
    count_ += n;
    return n;
}

void TMovieVoice::Flush() {
    std::lock_guard<std::mutex> guard(lock_);
    head_ = count_ = 0;
}

void TMovieVoice::SetAttenuation(int32_t attenuation) {
    // The gain is computed outside the lock; only storing it needs the lock.
    const int32_t gain = TDDSD7::GainOf(std::clamp(attenuation, -10000, 0));
    std::lock_guard<std::mutex> guard(lock_);
    gain_ = gain;
}

void TMovieVoice::SetRunning(bool running) {
    std::lock_guard<std::mutex> guard(lock_);
    running_ = running;
}

bool TMovieVoice::MixInto(int32_t* acc, size_t frames) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!running_ || count_ == 0) return false;
    const size_t capacity = ring_.size() / 2;
    // The frames are taken from the count up front. They are then mixed in at most two pieces
    // around the wrap: capacity 8, head 6 and n 4 give pieces of 2 and 2, with head ending at 2.
    size_t n = std::min(frames, count_);
    count_ -= n;
    while (n > 0) {
        const size_t piece = std::min(n, capacity - head_);
        TDDSD7::MixVoice(acc, ring_.data() + head_ * 2, piece, gain_);
        acc += piece * 2;
        head_ = (head_ + piece) % capacity;
        n -= piece;
    }
    return true;
}

}  // namespace vek
