// TDDSD7: the software mixer behind the sound channels (see ddsd7.h).
#include "sound/ddsd7.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "sound/uWaveLoader.h"

namespace vek {

TDDSD7::TDDSD7() {
    for (auto& s : halfState_) s.store(kFree);
    for (size_t i = 0; i < slotOf_.size(); ++i) slotOf_[i] = static_cast<uint8_t>(i);
}

TDDSD7::~TDDSD7() { Stop(); }

void TDDSD7::Start(IAudioOutput* output, size_t streamBytes, Refill refill, int64_t nowMs) {
    Stop();
    refill_ = std::move(refill);
    baseMs_ = static_cast<double>(nowMs);
    pumpedMs_ = nowMs;
    rendered_.store(0);
    halfEntry_.store(0);
    underruns_.store(0);
    const size_t bytes = std::max<size_t>(streamBytes & ~size_t{15}, 32);
    ring_.assign(bytes / 2, 0);
    halfFrames_ = bytes / 8;
    cursor_ = 0;
    entered_ = false;
    playable_ = {};
    // Every buffer Render and Pump use is sized here, before any sound.
    accum_.assign(kMixFrames * 2, 0);
    nullSink_.assign(kMixFrames * 2, 0);
    // The first half starts as silence ready to sound; the second waits for
    // its first mix.
    halfState_[0].store(kReady);
    halfState_[1].store(kFree);
    ringStarted_.store(false);
    // Everything the audio thread and the worker read is set before either
    // starts: the device may call Render from inside Open.
    output_ = nullptr;
    threaded_ = output && output->Threaded();
    if (threaded_) {
        workerStop_ = false;
        worker_ = std::thread([this] { WorkerLoop(); });
    }
    if (output && output->Open(this)) {
        output_ = output;
    } else if (threaded_) {
        Stop();
    }
}

void TDDSD7::Stop() {
    if (output_) output_->Close();
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(workerLock_);
            workerStop_ = true;
        }
        workerWake_.notify_all();
        worker_.join();
    }
    output_ = nullptr;
    threaded_ = false;
}

void TDDSD7::Pump(int64_t nowMs) {
    for (Voice& v : voices_) Reclaim(v);
    if (threaded_) return;
    if (output_) {
        output_->Advance(nowMs);
        return;
    }
    // The null sink: as many frames as the clock says have passed.
    if (nowMs <= pumpedMs_) return;
    const int64_t frames = nowMs * IAudioOutput::kRate / 1000 - pumpedMs_ * IAudioOutput::kRate / 1000;
    pumpedMs_ = nowMs;
    if (paused_.load() || frames <= 0) return;
    for (int64_t left = frames; left > 0;) {
        const auto n = static_cast<size_t>(std::min<int64_t>(left, kMixFrames));
        Render(nullSink_.data(), n);
        left -= static_cast<int64_t>(n);
    }
}

void TDDSD7::SetPaused(bool paused) {
    paused_.store(paused);
    if (output_) output_->SetPaused(paused);
}

double TDDSD7::ClockMs() const {
    return baseMs_ + static_cast<double>(rendered_.load(std::memory_order_acquire)) * 1000.0 / IAudioOutput::kRate;
}

int TDDSD7::ReadyHalves() const {
    int n = 0;
    for (const auto& s : halfState_)
        if (s.load(std::memory_order_acquire) == kReady) ++n;
    return n;
}

void TDDSD7::SetStreamEnabled(bool on) { streamEnabled_.store(on); }

// ---- static voices: the script's side -----------------------------------------

int32_t TDDSD7::GainOf(int32_t attenuation) {
    if (attenuation <= -10000) return 0;
    if (attenuation >= 0) return 65536;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, attenuation / 2000.0)));
}

// Hands the buffer the audio thread gave up back to the script's thread and
// drops its PCM here. The middle buffer is not new only after Render took the
// newest request, and then it holds the request Render used before, which it
// no longer reads; only this thread ever changes a middle that is not new, so
// the exchange cannot fail.
void TDDSD7::Reclaim(Voice& v) {
    uint8_t middle = v.middle.load(std::memory_order_acquire);
    if (middle & kNewRequest) return;
    if (v.middle.compare_exchange_strong(middle, v.back, std::memory_order_acq_rel)) {
        v.back = middle;
        v.requests[v.back].data.reset();
    }
}

void TDDSD7::Send(Voice& v) {
    Reclaim(v);
    v.sent.serial = ++serial_;
    v.requests[v.back] = v.sent;
    v.back = v.middle.exchange(static_cast<uint8_t>(v.back | kNewRequest), std::memory_order_acq_rel) & 3;
    // What comes back is a request Render never took or has left: its PCM
    // may go (the script's thread frees it, never the audio thread).
    v.requests[v.back].data.reset();
}

void TDDSD7::SetVoiceData(int channel, std::shared_ptr<const TWaveData> data) {
    if (channel < 0 || channel >= kStaticChannels) return;
    Voice& v = VoiceOf(channel);
    v.sent = VoiceRequest{};
    v.sent.data = std::move(data);
    Send(v);
}

void TDDSD7::PlayVoice(int channel, bool loop, size_t startFrame, int32_t attenuation) {
    if (channel < 0 || channel >= kStaticChannels) return;
    Voice& v = VoiceOf(channel);
    if (!v.sent.data) return;
    v.sent.start = startFrame;
    v.sent.gain = GainOf(attenuation);
    v.sent.playing = startFrame < v.sent.data->Frames();
    v.sent.looping = v.sent.playing && loop;
    Send(v);
}

void TDDSD7::StopVoice(int channel) {
    if (channel < 0 || channel >= kStaticChannels) return;
    Voice& v = VoiceOf(channel);
    v.sent.playing = v.sent.looping = false;
    Send(v);
}

void TDDSD7::SwapVoices(int a, int b) {
    if (a < 0 || a >= kStaticChannels || b < 0 || b >= kStaticChannels) return;
    std::swap(slotOf_[static_cast<size_t>(a)], slotOf_[static_cast<size_t>(b)]);
}

int TDDSD7::VoiceState(int channel) const {
    if (channel < 0 || channel >= kStaticChannels) return 0;
    const Voice& v = VoiceOf(channel);
    if (!v.sent.data) return 0;
    if (v.sent.playing && v.ended.load(std::memory_order_acquire) != v.sent.serial) return v.sent.looping ? 3 : 2;
    return 1;
}

// ---- static voices: the audio side ----------------------------------------------

void TDDSD7::TakeRequests() {
    for (Voice& v : voices_) {
        if (!(v.middle.load(std::memory_order_relaxed) & kNewRequest)) continue;
        v.front = v.middle.exchange(v.front, std::memory_order_acq_rel) & 3;
        const VoiceRequest& r = v.requests[v.front];
        v.data = r.data.get();
        v.serial = r.serial;
        v.position = r.start;
        v.playing = r.playing && v.data;
        v.looping = r.looping;
        v.gain = r.gain;
    }
}

void TDDSD7::MixVoice(int32_t* acc, const int16_t* src, size_t frames, int32_t gain) {
    const size_t n = frames * 2;
    if (gain == 65536) {
        for (size_t i = 0; i < n; ++i) acc[i] += src[i];
    } else {
        for (size_t i = 0; i < n; ++i) acc[i] += src[i] * gain / 65536;
    }
}

void TDDSD7::RenderVoices(int32_t* acc, size_t frames) {
    for (Voice& v : voices_) {
        if (!v.playing) continue;
        const size_t total = v.data->Frames();
        size_t done = 0;
        while (done < frames && v.playing) {
            const size_t n = std::min(frames - done, total - v.position);
            MixVoice(acc + done * 2, v.data->samples.data() + v.position * 2, n, v.gain);
            done += n;
            v.position += n;
            if (v.position >= total) {
                v.position = 0;
                if (!v.looping) {
                    v.playing = false;
                    v.ended.store(v.serial, std::memory_order_release);
                }
            }
        }
    }
}

// ---- the stream ring -----------------------------------------------------------

void TDDSD7::EnterHalf(int half) {
    halfEntry_.store(rendered_.load(std::memory_order_relaxed), std::memory_order_release);
    uint8_t ready = kReady;
    playable_[static_cast<size_t>(half)] =
        halfState_[static_cast<size_t>(half)].compare_exchange_strong(ready, kPlaying, std::memory_order_acq_rel);
    if (!playable_[static_cast<size_t>(half)]) underruns_.fetch_add(1, std::memory_order_relaxed);
    // The other half has sounded (or was never used): it may be refilled.
    const auto other = static_cast<size_t>(half ^ 1);
    for (uint8_t from : {uint8_t{kPlaying}, uint8_t{kReady}}) {
        uint8_t expected = from;
        if (halfState_[other].compare_exchange_strong(expected, kFree, std::memory_order_acq_rel)) break;
    }
    ringStarted_.store(true, std::memory_order_release);
    // Waking the worker takes no lock (see WorkerLoop).
    if (threaded_) workerWake_.notify_one();
    else FillHalf(half ^ 1);
}

void TDDSD7::FillHalf(int half) {
    uint8_t expected = kFree;
    if (!halfState_[static_cast<size_t>(half)].compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel))
        return;
    const uint64_t into = rendered_.load(std::memory_order_acquire) - halfEntry_.load(std::memory_order_acquire);
    const double offsetMs = static_cast<double>(into) * 1000.0 / IAudioOutput::kRate;
    int16_t* dst = ring_.data() + static_cast<size_t>(half) * halfFrames_ * 2;
    const int16_t* src = refill_ ? refill_(offsetMs) : nullptr;
    if (src) std::memcpy(dst, src, halfFrames_ * 4);
    else std::memset(dst, 0, halfFrames_ * 4);
    halfState_[static_cast<size_t>(half)].store(kReady, std::memory_order_release);
}

bool TDDSD7::RefillDue() const {
    if (!ringStarted_.load(std::memory_order_acquire)) return false;
    for (const auto& s : halfState_)
        if (s.load(std::memory_order_acquire) == kFree) return true;
    return false;
}

void TDDSD7::WorkerLoop() {
    std::unique_lock<std::mutex> lock(workerLock_);
    while (!workerStop_) {
        // The work is looked for before sleeping: a wake sent while the
        // worker was filling is not lost. One sent between the look and the
        // sleep (Render wakes without the lock, which it must not wait for)
        // is made up by the 10 ms round.
        if (!workerWake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return workerStop_ || RefillDue(); }))
            continue;
        if (workerStop_) break;
        lock.unlock();
        for (int h = 0; h < 2; ++h)
            if (halfState_[static_cast<size_t>(h)].load(std::memory_order_acquire) == kFree) FillHalf(h);
        lock.lock();
    }
}

void TDDSD7::Render(int16_t* out, size_t frames) {
    TakeRequests();
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(frames - done, kMixFrames);
        RenderPiece(out + done * 2, n);
        done += n;
    }
}

void TDDSD7::RenderPiece(int16_t* out, size_t frames) {
    int32_t* acc = accum_.data();
    std::fill(acc, acc + frames * 2, 0);
    const bool stream = streamEnabled_.load(std::memory_order_acquire) && halfFrames_ > 0;
    size_t done = 0;
    while (done < frames) {
        size_t n = frames - done;
        if (stream) {
            if (!entered_) {
                EnterHalf(static_cast<int>(cursor_ / halfFrames_));
                entered_ = true;
            }
            const size_t half = cursor_ / halfFrames_;
            const size_t within = cursor_ % halfFrames_;
            n = std::min(n, halfFrames_ - within);
            if (playable_[half]) {
                const int16_t* src = ring_.data() + cursor_ * 2;
                int32_t* a = acc + done * 2;
                for (size_t i = 0; i < n * 2; ++i) a[i] += src[i];
            }
            cursor_ = (cursor_ + n) % (halfFrames_ * 2);
            if (cursor_ % halfFrames_ == 0) entered_ = false;
        }
        RenderVoices(acc + done * 2, n);
        done += n;
        rendered_.fetch_add(n, std::memory_order_acq_rel);
    }
    for (size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
}

}  // namespace vek
