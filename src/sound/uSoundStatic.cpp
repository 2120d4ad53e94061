// TDSound: the static set, the channels of decoded effects (see uSoundLib.h).
#include <algorithm>
#include <cmath>

#include "base/Names.h"
#include "platform/Platform.h"
#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"

namespace vek {

// A negative lockTime becomes 0, which makes the retrigger guard never hold. Every group volume
// starts at 255.
TDSound::TDSound(TDDSD7& device, IClock& clock, int32_t lockTime, TWaveDataManager& waves)
    : device_(device), clock_(clock), lockTime_(std::max(lockTime, 0)), waves_(waves) {
    groups_.fill(255);
}

bool TDSound::Load(int index, const std::string& name, int32_t value, bool force, int32_t group, std::string* error) {
    if (!InRange(index)) return false;
    // Without a file store, or for a name that does not resolve, the call fails and the channel is
    // untouched.
    const std::string normalized = files_ ? files_->Resolve(name) : std::string();
    if (normalized.empty()) {
        if (error) *error = "the file does not exist";
        return false;
    }
    group = std::clamp(group, 0, kGroupCount - 1);
    Record& r = channels_[static_cast<size_t>(index)].record;
    // Group and value are stored before the same-name check, so a non-forced call for the sound
    // already loaded still updates them and returns true. Names starting with "$$$" are always
    // reloaded.
    r.group = group;
    r.value = value;
    if (!force && SameName(normalized, r.name) && !StartsWithIgnoreCase(normalized, "$$$")) return true;
    // Reset replaces the whole Channel, record included, so group and value are set again after
    // it.
    Reset(index);
    r.group = group;
    r.value = value;
    // With forceSilent_, the channel is left reset with only group and value set: no data and no
    // name.
    if (!forceSilent_) {
        std::unique_ptr<TMemoryStream> file = files_->Open(normalized);
        if (!file) {
            if (error) *error = "the file cannot be read";
            return false;
        }
        std::shared_ptr<TWaveData> data = waves_.GetSound(*file, normalized, error);
        if (!data) return false;
        channels_[static_cast<size_t>(index)].data = data;
        device_.SetVoiceData(index, data);
        waves_.Release(data);
        // Stored names are cut to 127 characters, the same limit the stream set uses.
        r.name = normalized.substr(0, 127);
    }
    // Clearing lastStart lets the next Play start at once, without waiting out lockTime_.
    channels_[static_cast<size_t>(index)].lastStart.reset();
    return true;
}

bool TDSound::LoadFromMemory(int index, std::shared_ptr<const TWaveData> pcm, bool force, int32_t group,
                             const std::string& name) {
    // A null pcm fails. A non-forced call with the same data pointer keeps the channel as it is.
    // The fromMemory flag makes Restore skip the channel, since no file backs it.
    if (!InRange(index) || !pcm) return false;
    Channel& c = channels_[static_cast<size_t>(index)];
    if (!force && c.data == pcm) return true;
    Reset(index);
    c.record.group = std::clamp(group, 0, kGroupCount - 1);
    c.record.name = name.substr(0, 127);
    c.record.fromMemory = 1;
    c.data = pcm;
    device_.SetVoiceData(index, std::move(pcm));
    return true;
}

int32_t TDSound::Attenuation(int32_t volume, int32_t groupVolume) {
    // Volume and group volume, each 0..255, multiply into a 0..1 ratio. The result is 1000×log10
    // of that ratio: 255 and 255 give 0, while 128 and 255 give r≈0.502 and -299.
    const double r = static_cast<double>(volume) * groupVolume / 255.0 / 255.0;
    // Ratios below 0.0001, and NaN, return the floor of -10000.
    if (!(r >= 0.0001)) return -10000;
    return static_cast<int32_t>(std::clamp<long>(std::lround(1000.0 * std::log10(r)), -10000, 0));
}

void TDSound::Play(int index, bool loop, int32_t startMs) {
    if (!InRange(index)) return;
    Channel& c = channels_[static_cast<size_t>(index)];
    if (!c.data) return;
    const int64_t now = clock_.NowMs();
    // The retrigger guard: a channel restarted every frame sounds once.
    if (c.lastStart && now - *c.lastStart < lockTime_) return;
    // The group volume is sampled at each start, so SetGroupVolume reaches a static voice only at
    // its next Play.
    c.groupVolume = groups_[static_cast<size_t>(c.record.group)];
    const int32_t attenuation = Attenuation(c.record.volume, c.groupVolume);
    // Milliseconds become bytes at 176400 per second, masked to a multiple of 4 and then divided
    // into a frame index. 1000 ms gives frame 44100; 1 ms gives 176.4, then 176, then frame 44.
    const int64_t startBytes = std::llround(std::max(startMs, 0) / 1000.0 * kOutputBytesPerSecond) & ~int64_t{3};
    device_.StopVoice(index);
    device_.PlayVoice(index, loop, static_cast<size_t>(startBytes / 4), attenuation);
    c.lastStart = now;
}

void TDSound::Stop(int index) {
    if (InRange(index)) device_.StopVoice(index);
}

void TDSound::SetVolume(int index, int32_t volume) {
    if (InRange(index)) channels_[static_cast<size_t>(index)].record.volume = std::clamp(volume, 0, 255);
}

void TDSound::SetGroup(int index, int32_t group) {
    if (InRange(index)) channels_[static_cast<size_t>(index)].record.group = std::clamp(group, 0, kGroupCount - 1);
}

void TDSound::Reset(int index) {
    if (!InRange(index)) return;
    // Clears the device voice, then replaces the Channel with defaults: record, data, group volume
    // and lastStart.
    device_.SetVoiceData(index, nullptr);
    channels_[static_cast<size_t>(index)] = Channel{};
}

void TDSound::ResetAll() {
    for (int i = 0; i < kChannels; ++i) Reset(i);
}

int TDSound::State(int index) { return InRange(index) ? device_.VoiceState(index) : 0; }

int32_t TDSound::Volume(int index) const {
    return InRange(index) ? channels_[static_cast<size_t>(index)].record.volume : 0;
}

int32_t TDSound::Group(int index) const {
    return InRange(index) ? channels_[static_cast<size_t>(index)].record.group : 0;
}

std::string TDSound::FileName(int index) const {
    return InRange(index) ? channels_[static_cast<size_t>(index)].record.name : std::string();
}

// Four bytes per stereo frame; 0 for an empty channel or a bad index. Restore compares this with
// kReplayBytes.
size_t TDSound::DataBytes(int index) const {
    return InRange(index) && channels_[static_cast<size_t>(index)].data ? channels_[static_cast<size_t>(index)].data->Bytes() : 0;
}

void TDSound::Swap(int a, int b) {
    if (!InRange(a) || !InRange(b) || a == b) return;
    // Swaps the device voices together with the Channel entries, so index i keeps matching voice
    // i.
    device_.SwapVoices(a, b);
    std::swap(channels_[static_cast<size_t>(a)], channels_[static_cast<size_t>(b)]);
}

void TDSound::SetGroupVolume(int group, int32_t volume) {
    // Out-of-range groups are ignored. Voices already playing keep their attenuation until
    // restarted.
    if (group >= 0 && group < kGroupCount) groups_[static_cast<size_t>(group)] = std::clamp(volume, 0, 255);
}

void TDSound::RefreshGroupVolumes() {
    // A static channel takes its group volume at its next start.
    for (Channel& c : channels_) c.groupVolume = groups_[static_cast<size_t>(c.record.group)];
}

}  // namespace vek
