// The sound object: TSound owns the static set TDSound (kStaticChannels
// channels of decoded PCM) and the streaming set TSSound (kStreamChannels Ogg
// Vorbis channels mixed into the device's last channel), the group volume
// tables, and the device (the software mixer of ddsd7.h) they play through.
// The counts are in SoundChannels.h.
//
// Threads: every operation here runs on the script's thread, and every member
// of these classes is that thread's own. The audio thread reaches only the
// device (hand-overs through atomics), the refill worker only the player and
// its channels (their locks); see ddsd7.h, OggPlayerLib.h and OggDataLib.h.
//
// Index: uSoundLib.cpp (TSound), uSoundStatic.cpp (TDSound), uSoundStream.cpp
// (TSSound), uSoundState.cpp (saving and restoring both sets).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteStream.h"
#include "sound/OggDataLib.h"
#include "sound/OggPlayerLib.h"
#include "sound/SoundChannels.h"
#include "sound/ddsd7.h"
#include "sound/uWaveLoader.h"

namespace vek {

class IClock;
class IAudioOutput;
struct TWaveData;
class TDataFiles;

inline constexpr int kGroupCount = 256;
inline constexpr size_t kStaticRecordBytes = 274;
inline constexpr size_t kStreamRecordBytes = 1313;

// "NoFile", "Stop", "Play", "LoopPlay".
const char* PlayStateName(int state);

class TDSound {
public:
    static constexpr int kChannels = kStaticChannels;

    struct Record {
        std::string name;
        int32_t volume = 255;
        uint8_t state = 0;
        int32_t group = 0;
        int32_t value = 0;
        uint8_t fromMemory = 0;
        std::array<uint8_t, 4> reserved4{};
        std::array<uint8_t, 128> reserved{};
    };

    // `waves`: the sound object's cache of decoded sounds the channels load
    // through.
    TDSound(TDDSD7& device, IClock& clock, int32_t lockTime, TWaveDataManager& waves);

    bool Load(int index, const std::string& name, int32_t value, bool force, int32_t group, std::string* error = nullptr);
    bool LoadFromMemory(int index, std::shared_ptr<const TWaveData> pcm, bool force, int32_t group, const std::string& name);
    void Play(int index, bool loop, int32_t startMs);
    void Stop(int index);
    void SetVolume(int index, int32_t volume);
    void SetGroup(int index, int32_t group);
    void Reset(int index);
    void ResetAll();
    int State(int index);
    int32_t Volume(int index) const;
    int32_t Group(int index) const;
    std::string FileName(int index) const;
    void Swap(int a, int b);
    void SetGroupVolume(int group, int32_t volume);
    void RefreshGroupVolumes();
    // Attenuation in hundredths of a decibel for a volume and group volume.
    static int32_t Attenuation(int32_t volume, int32_t groupVolume);
    void SetForceSilent(bool on) { forceSilent_ = on; }
    // The game data the channels load from; none: nothing loads.
    void UseDataFiles(TDataFiles* files) { files_ = files; }
    size_t DataBytes(int index) const;

    void SaveState(ByteWriter& out);
    static void WriteRecord(ByteWriter& out, const Record& r);
    static bool ReadRecord(ByteReader& in, Record& r);
    void Restore(const std::array<Record, kChannels>& records);

private:
    struct Channel {
        Record record;
        std::shared_ptr<const TWaveData> data;
        int32_t groupVolume = 255;
        std::optional<int64_t> lastStart;  // none: never started
    };
    static bool InRange(int i) { return i >= 0 && i < kChannels; }

    TDDSD7& device_;
    IClock& clock_;
    int32_t lockTime_;
    TWaveDataManager& waves_;
    TDataFiles* files_ = nullptr;
    bool forceSilent_ = false;
    std::array<Channel, kChannels> channels_{};
    std::array<int32_t, kGroupCount> groups_{};
};

class TSSound {
public:
    static constexpr int kChannels = kStreamChannels;

    struct Record {
        std::string name;
        int32_t volume = 255;
        int32_t fadeMs = 0;
        int32_t silenceThreshold = 0;
        int32_t seekMs = 0;
        uint8_t state = 0;
        std::array<float, kBands> bands{};
        int32_t group = 0;
        int32_t actor = 0;
        int32_t agcLevel = 0;
        float position = 0;
        int32_t agcRate = 0;
        int32_t agcGain = 0;
        int32_t agcGate = 0;
        Record() { bands.fill(1.0f); }
    };

    TSSound(TDDSD7& device, size_t bufferBytes);
    ~TSSound();

    bool Load(int index, const std::string& name, int32_t actor, bool force, int32_t group, std::string* error = nullptr);
    // The game data the channels load from; none: nothing loads.
    void UseDataFiles(TDataFiles* files) { files_ = files; }
    void Play(int index, bool loop);
    void Stop(int index);
    void Pause(int index);
    void SetVolume(int index, int32_t volume, int32_t fadeMs);
    void Seek(int index, int32_t ms);
    void SkipSilence(int index, int32_t threshold);
    void SetAgc(int index, int32_t level, int32_t initialGain, int32_t rate, int32_t gate);
    void SetEqualiser(int index, int32_t fadeMs, const std::vector<int32_t>& gains);
    void SetGroup(int index, int32_t group);
    void Reset(int index);
    void ResetAll();
    void Swap(int a, int b);
    void SetOutputEnabled(bool on);
    void SetGroupVolume(int group, int32_t volume);
    void RefreshGroupVolumes();

    int State(int index);
    int32_t StoredVolume(int index) const;
    int32_t Volume(int index);
    int32_t Length(int index);
    int32_t Position(int index);
    int32_t PlayPosition(int index);
    double Level(int index, int side);
    std::string FileName(int index) const;
    int32_t Group(int index) const;
    // The voice actor a channel was loaded for (0 when out of range).
    int32_t Actor(int index) const { return InRange(index) ? records_[static_cast<size_t>(index)].actor : 0; }
    std::array<int32_t, 4> AgcValues(int index) const;
    TOggData* Channel(int index) { return InRange(index) ? channels_[static_cast<size_t>(index)].get() : nullptr; }
    size_t BufferBytes() const { return bufferBytes_; }

    // The refill of the device's stream channel (kStreamDeviceChannel).
    const int16_t* Refill(double offsetMs);
    // The movie player's voice, mixed into the same stream.
    TMovieVoice& Movie() { return movie_; }

    void SaveState(ByteWriter& out);
    static void WriteRecord(ByteWriter& out, const Record& r);
    static bool ReadRecord(ByteReader& in, Record& r);
    void Restore(const std::array<Record, kChannels>& records);

private:
    static bool InRange(int i) { return i >= 0 && i < kChannels; }

    TDDSD7& device_;
    size_t bufferBytes_;
    TDataFiles* files_ = nullptr;
    // The decoded sound the channels keep between them, so that looping
    // music is decoded once (about 190 s of 44,100 Hz stereo); declared
    // before the channels, which give it back as they close.
    TDecodedPcmBudget kept_{32 << 20};
    std::array<std::unique_ptr<TOggData>, kChannels> channels_;
    TMovieVoice movie_;  // outlives the player that mixes it
    std::unique_ptr<TOggPlayer> player_;
    std::array<Record, kChannels> records_{};
    std::array<int32_t, kGroupCount> groups_{};
};

class TSound {
public:
    // `output` may be null (a null sink paced by the clock). `streamLength`
    // is the StreamLength setting, `lockTime` DirectSoundLockTime.
    TSound(IAudioOutput* output, IClock& clock, int32_t streamLength, int32_t lockTime);
    ~TSound();

    TDSound& Static() { return *static_; }
    TSSound& Stream() { return *stream_; }
    TDDSD7& Device() { return device_; }
    // The cache of decoded static sounds: the static channels and the
    // scene's cues load through it; the engine sets its budget and flushes
    // it on every reset.
    TWaveDataManager& Waves() { return waves_; }
    // The game data both sets load their channels from (the engine's; a
    // restored save loads through it too); none: nothing loads.
    void UseDataFiles(TDataFiles* files) {
        static_->UseDataFiles(files);
        stream_->UseDataFiles(files);
    }

    void SetOutputEnabled(bool on);
    void SetPaused(bool paused);
    void ResetAll();
    void SetGroupVolume(int group, int32_t volume);
    void RefreshGroupVolumes();
    // Renders the headless or null sink up to the clock's now.
    void Pump();

    void SaveState(ByteWriter& out);
    // Restores both sets; false (and nothing changed) when the state is cut
    // short.
    bool LoadState(ByteReader& in, std::string* error = nullptr);
    // The same in two steps, so a game load can read every part of a save
    // before it changes any: the records read and brought into range, then
    // put into the channels.
    struct TSavedState {
        std::array<TDSound::Record, TDSound::kChannels> statics;
        std::array<TSSound::Record, TSSound::kChannels> streams;
    };
    static bool ParseState(ByteReader& in, TSavedState& state, std::string* error = nullptr);
    void ApplyState(const TSavedState& state);
    // What SaveState writes for silent channels (a thread without a sound
    // object still writes a state of the full size).
    static void SaveSilentState(ByteWriter& out);

    // Streaming buffer bytes for a StreamLength setting: at least 16,384,
    // at most 16 MB, a multiple of 16.
    static size_t StreamBytes(int32_t streamLength);

private:
    IClock& clock_;
    TWaveDataManager waves_;
    TDDSD7 device_;
    std::unique_ptr<TDSound> static_;
    std::unique_ptr<TSSound> stream_;
};

}  // namespace vek
