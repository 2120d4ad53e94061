// TOggData: one streaming channel. It decodes its Ogg Vorbis file block by
// block into 44,100 Hz 16-bit stereo, takes the loop points stored in the
// file's comments, and applies the equaliser, the automatic gain control and
// a fading fixed-point volume; it also measures the level and play time of
// what the output is sounding.
//
// Threads: DecodeBlock runs where the output is refilled (the refill
// worker, or the script's thread for the headless sink); everything else runs
// on the script's thread. Every member below `lock_` is read and written only
// with `lock_` held, so a Play, a fade or a seek is never lost or torn by a
// refill. The script's thread holds the lock only for short changes: Open
// parses a file before it takes the lock and Reset closes the old decoder
// after letting go, so a refill, which decodes every channel in turn, never
// waits for a file to be parsed or freed.
//
// Index: OggDataLib.cpp (open, reset, transport, volume, queries),
// OggDataDecode.cpp (DecodeBlock, format conversion, fill, DecodeWhole),
// OggDataEffects.cpp (equaliser, AGC, SkipSilence), OggDataLoops.cpp (loop
// points from the comments).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sound/OggWuvorbisLib.h"

namespace vek {

struct TWaveData;

enum TPLAYSTATE : uint8_t { psNONE = 0, psSTOP = 1, psPLAY = 2, psLOOP = 3 };

inline constexpr int kLoopPoints = 16;
inline constexpr int kBands = 256;
// Fixed-point volume: 1.0 = 256 x 2,822,400.
inline constexpr int64_t kVolumeOne = 722534400;
inline constexpr int64_t kVolumeUnit = 2822400;

struct TLoopPoint {
    double start = 0;   // seconds
    double end = 0;     // seconds
    int32_t limit = 0;  // -1 endless, 0 inactive
    int32_t taken = 0;
};

// Reads "*looptime" and "*loopsample" entries from the comment lines
// ("NAME=value"); `rate` converts samples to seconds.
void ParseLoopComments(const std::vector<std::string>& comments, int rate, std::array<TLoopPoint, kLoopPoints>& points);

struct TAGC {
    static constexpr int kWindow = 0x3000;
    float gain = 1.0f;
    float initialGain = 1.0f;
    int32_t target = 30000;
    int32_t gate = 800;
    float rate = 0.05f;
    int32_t counted = 0;
    int32_t belowGate = 0;
    int32_t peak = 0;
    // The gain is kept within these bounds whatever the level and rate.
    static constexpr float kMinGain = 0.0f;
    static constexpr float kMaxGain = 16.0f;
    bool Active() const { return gate < target; }
    void Process(int16_t* samples, size_t count);
};

class TOggData {
public:
    using Clock = std::function<double()>;  // milliseconds

    // `bufferBytes` is rounded down to a multiple of 16 (two halves of whole
    // frames at both source rates), at least 32. With `keep`, each file
    // opened keeps its decoded sound while the budget allows (see
    // TVorbisFile::KeepDecoded); the budget outlives the channel.
    TOggData(size_t bufferBytes, Clock clock, TDecodedPcmBudget* keep = nullptr);
    ~TOggData();
    TOggData(const TOggData&) = delete;
    TOggData& operator=(const TOggData&) = delete;

    // Opens the file's bytes; false (and `error` set) when they are not Ogg
    // Vorbis.
    bool Open(std::vector<uint8_t> bytes, std::string* error = nullptr);
    void Reset();
    void Play(bool loop);
    void Pause();
    void Stop();
    void Seek(double seconds);
    // Target 0..2, reached linearly over `fadeSeconds`.
    void SetVolume(double fadeSeconds, double target);
    void SetFactors(int32_t m1, int32_t m2);
    void SetBandGain(int band, double fadeSeconds, double gain);
    void SetCurve4(double fadeSeconds, const double g[4]);
    void SetCurve8(double fadeSeconds, const double g[8]);
    void SetAgc(int32_t level, int32_t gate, double rate, double initialGain);
    void AgcOff(double level);
    void SkipSilence(int32_t threshold);

    // Decodes the next half into the block buffer; the bytes produced. With
    // `mixInto`, a block that produced bytes is also added to those sums
    // (half the buffer's samples) before the lock is let go, so the mixer
    // never reads a block that the script's thread is clearing.
    size_t DecodeBlock(double offsetMs, int32_t* mixInto = nullptr);
    // The half decoded last; only for the thread that decodes (tests).
    const int16_t* Block() const { return block_.data() + static_cast<size_t>(half_) * halfBytes_ / 2; }
    size_t HalfBytes() const { return halfBytes_; }

    TPLAYSTATE State();
    double DecodeTime();
    double PlayTime();
    double Length();
    double Level(int side);
    double CurrentVolume();
    double TargetVolume();
    float BandGain(int band);
    TAGC Agc();
    bool Loaded();

    // A whole file decoded to the output format (static effects).
    static bool DecodeWhole(std::span<const uint8_t> file, TWaveData& out, std::string* error);

private:
    void ResetLocked();
    void StopLocked();
    bool SeekLocked(double seconds);
    size_t DecodeInto(int16_t* out, size_t bytes);
    long ReadConverted(int16_t* out, size_t bytes);
    size_t Fill(int16_t* out, size_t bytes, bool handleEnd);
    void ApplyVolume(int16_t* samples, size_t frames);
    void ApplyEqualiser(int16_t* samples, size_t frames);
    bool EqualiserNeeded() const;
    TPLAYSTATE StateLocked() const;

    // Set at construction, read-only after: any thread.
    Clock clock_;
    TDecodedPcmBudget* keep_;
    size_t bufferBytes_;
    size_t halfBytes_;
    // Guards everything below.
    std::mutex lock_;
    TVorbisFile file_;
    std::vector<int16_t> block_;
    std::vector<char> scratch_;
    int half_ = 1;
    // A half known to hold only zeros: a channel that is not playing
    // (most of the sixteen) need not clear it again every block.
    std::array<bool, 2> silentHalf_{true, true};
    bool decoded_ = false;
    bool loaded_ = false, playing_ = false, looping_ = false;
    double blockStartMs_ = 0;
    double decodeTimeAtBlock_ = 0;
    std::array<TLoopPoint, kLoopPoints> loops_{};
    int64_t volume_ = kVolumeOne, target_ = kVolumeOne, step_ = 0;
    int32_t m1_ = 255, m2_ = 255;
    std::array<float, kBands> band_{}, bandTarget_{}, bandStep_{};
    TAGC agc_;
    bool agcEnabled_ = false;
    bool decodeError_ = false;
};

}  // namespace vek
