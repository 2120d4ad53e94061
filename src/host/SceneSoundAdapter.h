// The sound object as the scene sees it: animations play their cues on
// static channels and read a stream's level for lip movement, image objects
// read a stream's position for sound-synced motion, message windows play the
// voice of their line on their own streaming channel. The scene sits below
// nothing that knows TSound's full face, so the engine hands it this narrow
// adapter.
#pragma once

#include "animation/AnimationSound.h"
#include "scene/ImageLib.h"
#include "text/MessageLib.h"

namespace vek {

class TSound;

class TSceneSoundAdapter final : public IAnimationSound, public IStreamClock, public IMessageVoice {
public:
    explicit TSceneSoundAdapter(TSound& sound) : sound_(sound) {}

    // IAnimationSound
    std::shared_ptr<void> DecodeWave(std::span<const uint8_t> file, uint8_t kind, std::string_view name) override;
    void ReleaseWave(const std::shared_ptr<void>& pcm) override;
    int32_t StaticChannelCount() const override;
    void LoadFromMemory(int32_t channel, const std::shared_ptr<void>& pcm, bool force, int32_t group,
                        std::string_view name) override;
    void SetVolume(int32_t channel, int32_t volume) override;
    void Play(int32_t channel, bool loop, int32_t fromMs) override;
    void Stop(int32_t channel) override;
    double Level(int32_t streamChannel) const override;

    // IStreamClock
    int32_t StreamChannelCount() const override;
    double StreamPositionMs(int32_t channel) const override;

    // IMessageVoice: voices are group 1 (the voice volume of the settings).
    void StopVoice(const TMessageLib& window) override;
    bool PlayVoice(const TMessageLib& window, const std::string& file, int32_t actor, int32_t volume,
                   int32_t startOffsetMs, int32_t silenceThreshold, int32_t agcLevel) override;
    void FadeActorVoices(int32_t actor, int32_t ms) override;

private:
    TSound& sound_;
};

}  // namespace vek
