// The SDL audio driver: a callback at 44,100 Hz, 16-bit stereo, that moves
// the samples the engine's mixer renders. The callback (SDL's audio thread)
// is the play cursor: it drives the stream ring's halves, the level and the
// play time, so nothing here queues audio ahead.
#pragma once

#include <cstdint>

#include "platform/AudioOutput.h"

namespace vek {

class SdlAudio final : public IAudioOutput {
public:
    SdlAudio() = default;
    ~SdlAudio() override;

    bool Open(IAudioRenderer* renderer) override;
    void Close() override;
    void SetPaused(bool paused) override;
    bool Threaded() const override { return true; }
    void Advance(int64_t) override {}

private:
    static void Callback(void* user, uint8_t* stream, int len);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    IAudioRenderer* renderer_ = nullptr;
};

}  // namespace vek
