// What an animation asks of the sound system: decoded sound entries, the
// cues of key events on static channels, and the level of a streaming
// channel for lip-sync. The sound object implements it; a player without
// one plays silent cues and sees a lip level of 0.
//
// Called from the game thread only; the implementation guards whatever its
// mixing thread shares.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace vek {

class IAnimationSound {
public:
    virtual ~IAnimationSound() = default;

    // Decoded PCM (44,100 Hz 16-bit stereo) of an embedded ".wav" (kind 0)
    // or ".ogg" (kind 1) file, shared through the wave-data cache under
    // `name`. nullptr when the file does not decode. The object is opaque to
    // the animation; it is handed back to LoadFromMemory.
    virtual std::shared_ptr<void> DecodeWave(std::span<const uint8_t> file, uint8_t kind, std::string_view name) = 0;
    // Hands decoded PCM back to the wave-data cache.
    virtual void ReleaseWave(const std::shared_ptr<void>& pcm) = 0;

    // Number of static channels; cues on channels outside 0..count-1 do nothing.
    virtual int32_t StaticChannelCount() const = 0;
    virtual void LoadFromMemory(int32_t channel, const std::shared_ptr<void>& pcm, bool force, int32_t group,
                                std::string_view name) = 0;
    virtual void SetVolume(int32_t channel, int32_t volume) = 0;
    virtual void Play(int32_t channel, bool loop, int32_t fromMs) = 0;
    virtual void Stop(int32_t channel) = 0;

    // Level of a streaming channel, both sides, 0..1.
    virtual double Level(int32_t streamChannel) const = 0;
};

}  // namespace vek
