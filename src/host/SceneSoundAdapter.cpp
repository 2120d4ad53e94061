// The scene's view of the sound object (see SceneSoundAdapter.h).
#include "host/SceneSoundAdapter.h"

#include <string>

#include "base/MemoryStream.h"
#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"

namespace vek {

std::shared_ptr<void> TSceneSoundAdapter::DecodeWave(std::span<const uint8_t> file, uint8_t kind,
                                                     std::string_view name) {
    // The decoder picks the format by extension; an embedded entry whose
    // name lacks the one its kind says gets it for the decoding only.
    std::string key(name);
    // Kind 1 is taken as Ogg and every other kind as wave. "cue" with kind 1 decodes as "cue.ogg",
    // "cue.OGG" stays, but mixed case such as "cue.Ogg" matches neither test and becomes
    // "cue.Ogg.ogg"; a name under four characters always gets the extension.
    const char* ext = kind == 1 ? ".ogg" : ".wav";
    if (key.size() < 4 || (key.compare(key.size() - 4, 4, ext) != 0 &&
                           key.compare(key.size() - 4, 4, kind == 1 ? ".OGG" : ".WAV") != 0))
        key += ext;
    TMemoryStream stream(std::vector<uint8_t>(file.begin(), file.end()));
    std::string error;
    // The decoder's error text is dropped; the result goes back as an untyped pointer that
    // ReleaseWave and LoadFromMemory turn back into the wave type.
    return sound_.Waves().GetSound(stream, key, &error);
}

void TSceneSoundAdapter::ReleaseWave(const std::shared_ptr<void>& pcm) {
    // Expects a pointer made by DecodeWave, since it is cast to the wave type unchecked; a null
    // pointer is ignored.
    if (pcm) sound_.Waves().Release(static_cast<const TWaveData*>(pcm.get()));
}

int32_t TSceneSoundAdapter::StaticChannelCount() const { return TDSound::kChannels; }

void TSceneSoundAdapter::LoadFromMemory(int32_t channel, const std::shared_ptr<void>& pcm, bool force,
                                        int32_t group, std::string_view name) {
    if (!pcm) return;
    // The cast shares ownership with the caller's pointer, so the channel and the caller both keep
    // the wave alive.
    sound_.Static().LoadFromMemory(channel, std::static_pointer_cast<const TWaveData>(pcm), force, group,
                                   std::string(name));
}

void TSceneSoundAdapter::SetVolume(int32_t channel, int32_t volume) { sound_.Static().SetVolume(channel, volume); }

void TSceneSoundAdapter::Play(int32_t channel, bool loop, int32_t fromMs) {
    sound_.Static().Play(channel, loop, fromMs);
}

void TSceneSoundAdapter::Stop(int32_t channel) { sound_.Static().Stop(channel); }

// Side 2: both channels of the stream averaged.
double TSceneSoundAdapter::Level(int32_t streamChannel) const { return sound_.Stream().Level(streamChannel, 2); }

int32_t TSceneSoundAdapter::StreamChannelCount() const { return TSSound::kChannels; }

double TSceneSoundAdapter::StreamPositionMs(int32_t channel) const {
    return sound_.Stream().PlayPosition(channel);
}

// ---- voices of message windows ---------------------------------------------

namespace {
// Used both to load voices and to pick out their channels in FadeActorVoices.
constexpr int32_t kVoiceGroup = 1;
}

void TSceneSoundAdapter::StopVoice(const TMessageLib& window) { sound_.Stream().Stop(window.StreamChannel); }

bool TSceneSoundAdapter::PlayVoice(const TMessageLib& window, const std::string& file, int32_t actor,
                                   int32_t volume, int32_t startOffsetMs, int32_t silenceThreshold,
                                   int32_t agcLevel) {
    TSSound& s = sound_.Stream();
    const int channel = window.StreamChannel;
    // A failed load returns false before volume, seek or playback change.
    if (!s.Load(channel, file, actor, true, kVoiceGroup)) return false;
    // A fade time of 0 sets the volume at once, as FadeActorVoices uses the same argument as a
    // fade length.
    s.SetVolume(channel, volume, 0);
    // Seeking and silence skipping happen only for positive values, so 0 keeps the start of the
    // file.
    if (startOffsetMs > 0) s.Seek(channel, startOffsetMs);
    if (silenceThreshold > 0) s.SkipSilence(channel, silenceThreshold);
    // The level alone; the rest of the gain control keeps the defaults of
    // the sound commands.
    s.SetAgc(channel, agcLevel, 255, 50, 7);
    // Voices play once, never looping.
    s.Play(channel, false);
    return true;
}

void TSceneSoundAdapter::FadeActorVoices(int32_t actor, int32_t ms) {
    TSSound& s = sound_.Stream();
    for (int i = 0; i < TSSound::kChannels; ++i)
        if (s.Group(i) == kVoiceGroup && s.Actor(i) == actor && s.State(i) >= psPLAY) s.SetVolume(i, 0, ms);
}

}  // namespace vek
