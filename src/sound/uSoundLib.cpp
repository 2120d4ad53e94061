// TSound: the facade over the static and streaming sets (see uSoundLib.h).
#include "sound/uSoundLib.h"

#include <algorithm>

#include "platform/Platform.h"

namespace vek {

const char* PlayStateName(int state) {
    switch (state) {
        case psSTOP: return "Stop";
        case psPLAY: return "Play";
        case psLOOP: return "LoopPlay";
        default: return "NoFile";
    }
}

size_t TSound::StreamBytes(int32_t streamLength) {
    // Halves must hold whole frames at both source rates, so the size is a
    // multiple of 16.
    const int64_t bytes = std::clamp<int64_t>(streamLength, 16384, 16 << 20);
    return static_cast<size_t>(bytes) & ~size_t{15};
}

TSound::TSound(IAudioOutput* output, IClock& clock, int32_t streamLength, int32_t lockTime) : clock_(clock) {
    const size_t bytes = StreamBytes(streamLength);
    static_ = std::make_unique<TDSound>(device_, clock, lockTime, waves_);
    stream_ = std::make_unique<TSSound>(device_, bytes);
    TSSound* stream = stream_.get();
    device_.Start(output, bytes, [stream](double offsetMs) { return stream->Refill(offsetMs); }, clock.NowMs());
    SetOutputEnabled(true);
    ResetAll();
}

TSound::~TSound() {
    // The output and its worker stop before the channels they read go.
    device_.Stop();
    stream_.reset();
    static_.reset();
}

void TSound::SetOutputEnabled(bool on) {
    stream_->SetOutputEnabled(on);
    if (!on)
        for (int i = 0; i < TDSound::kChannels; ++i) static_->Stop(i);
}

void TSound::SetPaused(bool paused) { device_.SetPaused(paused); }

void TSound::ResetAll() {
    static_->ResetAll();
    stream_->ResetAll();
}

void TSound::SetGroupVolume(int group, int32_t volume) {
    static_->SetGroupVolume(group, volume);
    stream_->SetGroupVolume(group, volume);
}

void TSound::RefreshGroupVolumes() {
    static_->RefreshGroupVolumes();
    stream_->RefreshGroupVolumes();
}

void TSound::Pump() { device_.Pump(clock_.NowMs()); }

}  // namespace vek
