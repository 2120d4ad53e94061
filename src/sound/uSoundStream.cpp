// TSSound: the streaming set, the Ogg Vorbis channels mixed by the player
// into the device's stream channel (see uSoundLib.h).
#include <algorithm>
#include <cmath>

#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"

namespace vek {

// Each channel gets a TOggData with the same buffer size, a clock read from the device and the
// shared kept_. It is attached to the player at its own index, and the player also mixes movie_.
// player_ must exist before the Attach calls.
TSSound::TSSound(TDDSD7& device, size_t bufferBytes) : device_(device), bufferBytes_(bufferBytes) {
    groups_.fill(255);
    player_ = std::make_unique<TOggPlayer>(bufferBytes);
    TDDSD7* d = &device_;
    for (int i = 0; i < kChannels; ++i) {
        channels_[static_cast<size_t>(i)] = std::make_unique<TOggData>(bufferBytes, [d] { return d->ClockMs(); }, &kept_);
        player_->Attach(i, channels_[static_cast<size_t>(i)].get());
    }
    player_->AttachMovie(&movie_);
}

TSSound::~TSSound() = default;

// A non-forced call is skipped only when the stored name is non-empty and equals the resolved name
// cut to 127 characters.
bool TSSound::Load(int index, const std::string& name, int32_t actor, bool force, int32_t group, std::string* error) {
    if (!InRange(index)) return false;
    const std::string normalized = files_ ? files_->Resolve(name) : std::string();
    if (normalized.empty()) {
        if (error) *error = "the file does not exist";
        return false;
    }
    Record& r = records_[static_cast<size_t>(index)];
    if (!force && normalized.substr(0, 127) == r.name && !r.name.empty()) return true;
    std::unique_ptr<TMemoryStream> file = files_->Open(normalized);
    if (!file) {
        if (error) *error = "the file cannot be read";
        return false;
    }
    // The name is cleared before Open, so a failed open leaves an unnamed record. Restore skips
    // it, and the next non-forced Load reopens it. Group and actor keep their old values on
    // failure.
    r.name.clear();
    if (!channels_[static_cast<size_t>(index)]->Open(std::move(file->Buffer()), error)) return false;
    r.name = normalized.substr(0, 127);
    r.group = std::clamp(group, 0, kGroupCount - 1);
    r.actor = actor;
    return true;
}

void TSSound::Play(int index, bool loop) {
    if (!InRange(index)) return;
    TOggData& c = *channels_[static_cast<size_t>(index)];
    // Factors are applied at each start, so the current group volume is used when play begins.
    c.SetFactors(255, groups_[static_cast<size_t>(records_[static_cast<size_t>(index)].group)]);
    c.Play(loop);
}

void TSSound::Stop(int index) {
    if (InRange(index)) channels_[static_cast<size_t>(index)]->Stop();
}

void TSSound::Pause(int index) {
    if (InRange(index)) channels_[static_cast<size_t>(index)]->Pause();
}

// Volume over 255 maps 0..510 onto 0..2.0 (383 gives about 1.502). The fade is in seconds, and a
// negative fade becomes 0, which is immediate.
void TSSound::SetVolume(int index, int32_t volume, int32_t fadeMs) {
    if (!InRange(index)) return;
    Record& r = records_[static_cast<size_t>(index)];
    // Above 255 boosts (up to twice); the channel limits its target to that.
    r.volume = std::clamp(volume, 0, 510);
    r.fadeMs = std::max(fadeMs, 0);
    channels_[static_cast<size_t>(index)]->SetVolume(r.fadeMs / 1000.0, r.volume / 255.0);
}

void TSSound::Seek(int index, int32_t ms) {
    if (!InRange(index)) return;
    // The value is stored in milliseconds for SaveState and passed in seconds, so 1500 becomes
    // 1.5.
    records_[static_cast<size_t>(index)].seekMs = ms;
    channels_[static_cast<size_t>(index)]->Seek(ms / 1000.0);
}

void TSSound::SkipSilence(int index, int32_t threshold) {
    if (!InRange(index)) return;
    // Stored in the record so that SaveState writes it out.
    records_[static_cast<size_t>(index)].silenceThreshold = threshold;
    channels_[static_cast<size_t>(index)]->SkipSilence(threshold);
}

void TSSound::SetAgc(int index, int32_t level, int32_t initialGain, int32_t rate, int32_t gate) {
    if (!InRange(index)) return;
    Record& r = records_[static_cast<size_t>(index)];
    TOggData& c = *channels_[static_cast<size_t>(index)];
    // A zero in any of the four values switches AGC off and zeroes all four stored fields.
    if (level != 0 && initialGain != 0 && rate != 0 && gate != 0) {
        r.agcLevel = level;
        r.agcGain = initialGain;
        r.agcRate = rate;
        r.agcGate = gate;
        // Level and gate scale from 0..255 to 0..30000 (128 gives 15059). Rate is read as
        // thousandths (500 gives 0.5) and the initial gain as a fraction of 255.
        c.SetAgc(static_cast<int32_t>(std::lround(level / 255.0 * 30000)),
                 static_cast<int32_t>(std::lround(gate / 255.0 * 30000)), rate / 1000.0, initialGain / 255.0);
    } else {
        r.agcLevel = r.agcGain = r.agcRate = r.agcGate = 0;
        c.AgcOff(0);
    }
}

void TSSound::SetEqualiser(int index, int32_t fadeMs, const std::vector<int32_t>& gains) {
    if (!InRange(index) || gains.empty()) return;
    TOggData& c = *channels_[static_cast<size_t>(index)];
    double g[8];
    // One to four gains fill a four-band curve; five or more fill an eight-band curve, and gains
    // past the eighth are ignored. Missing bands count as 255, that is 1.0: {128, 255} gives
    // {0.502, 1.0, 1.0, 1.0}.
    const size_t count = gains.size() <= 4 ? 4 : 8;
    for (size_t i = 0; i < count; ++i) g[i] = (i < gains.size() ? gains[i] : 255) / 255.0;
    if (count == 4) c.SetCurve4(fadeMs / 1000.0, g);
    else c.SetCurve8(fadeMs / 1000.0, g);
}

void TSSound::SetGroup(int index, int32_t group) {
    if (InRange(index)) records_[static_cast<size_t>(index)].group = std::clamp(group, 0, kGroupCount - 1);
}

void TSSound::Reset(int index) {
    if (!InRange(index)) return;
    TOggData& c = *channels_[static_cast<size_t>(index)];
    // Returns the channel to its defaults: volume 1.0, every band at 1.0, AGC off, then a default
    // record.
    c.Reset();
    c.SetVolume(0, 1.0);
    for (int b = 0; b < kBands; ++b) c.SetBandGain(b, 0, 1.0);
    c.AgcOff(0);
    records_[static_cast<size_t>(index)] = Record{};
}

void TSSound::ResetAll() {
    for (int i = 0; i < kChannels; ++i) Reset(i);
}

void TSSound::Swap(int a, int b) {
    if (!InRange(a) || !InRange(b) || a == b) return;
    // Player slots, channel pointers and records swap together, so each index keeps its
    // attachment, TOggData and record paired.
    player_->Swap(a, b);
    std::swap(channels_[static_cast<size_t>(a)], channels_[static_cast<size_t>(b)]);
    std::swap(records_[static_cast<size_t>(a)], records_[static_cast<size_t>(b)]);
}

// Toggles only the device's stream output; channel states are not changed.
void TSSound::SetOutputEnabled(bool on) { device_.SetStreamEnabled(on); }

void TSSound::SetGroupVolume(int group, int32_t volume) {
    if (group >= 0 && group < kGroupCount) groups_[static_cast<size_t>(group)] = std::clamp(volume, 0, 255);
}

// Unlike the static set, this pushes the group volume to every stream channel at once through
// SetFactors.
void TSSound::RefreshGroupVolumes() {
    for (int i = 0; i < kChannels; ++i)
        channels_[static_cast<size_t>(i)]->SetFactors(255, groups_[static_cast<size_t>(records_[static_cast<size_t>(i)].group)]);
}

int TSSound::State(int index) { return InRange(index) ? channels_[static_cast<size_t>(index)]->State() : 0; }

// The last requested 0..510 target. Volume below instead reads the channel's current, possibly
// mid-fade, level times 255.
int32_t TSSound::StoredVolume(int index) const { return InRange(index) ? records_[static_cast<size_t>(index)].volume : 0; }

int32_t TSSound::Volume(int index) {
    return InRange(index) ? static_cast<int32_t>(std::lround(channels_[static_cast<size_t>(index)]->CurrentVolume() * 255)) : 0;
}

int32_t TSSound::Length(int index) {
    // Seconds become milliseconds, truncated toward zero; Position and PlayPosition do the same.
    return InRange(index) ? static_cast<int32_t>(channels_[static_cast<size_t>(index)]->Length() * 1000) : 0;
}

int32_t TSSound::Position(int index) {
    return InRange(index) ? static_cast<int32_t>(channels_[static_cast<size_t>(index)]->DecodeTime() * 1000) : 0;
}

int32_t TSSound::PlayPosition(int index) {
    return InRange(index) ? static_cast<int32_t>(channels_[static_cast<size_t>(index)]->PlayTime() * 1000) : 0;
}

double TSSound::Level(int index, int side) {
    return InRange(index) ? channels_[static_cast<size_t>(index)]->Level(side) : 0.0;
}

std::string TSSound::FileName(int index) const { return InRange(index) ? records_[static_cast<size_t>(index)].name : std::string(); }

int32_t TSSound::Group(int index) const { return InRange(index) ? records_[static_cast<size_t>(index)].group : 0; }

std::array<int32_t, 4> TSSound::AgcValues(int index) const {
    if (!InRange(index)) return {};
    const Record& r = records_[static_cast<size_t>(index)];
    // Returned in the order level, gain, rate, gate, all zero while AGC is off.
    return {r.agcLevel, r.agcGain, r.agcRate, r.agcGate};
}

// Returns the player's next mixed block; offsetMs is passed through unchanged.
const int16_t* TSSound::Refill(double offsetMs) { return player_->MixNext(offsetMs); }

}  // namespace vek
