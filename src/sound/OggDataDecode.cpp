// TOggData: decoding blocks with loop points, format conversion, filling,
// the fixed-point volume, and whole-file decoding for static effects.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/ShiftJis.h"
#include "sound/OggDataLib.h"
#include "sound/uWaveLoader.h"

namespace vek {
namespace {

// Below this (0.01 of full volume) a channel whose target is also below it
// has faded out and pauses.
constexpr int64_t kSilentVolume = kVolumeOne / 100;
// One read of the decoder asks for at most this many source bytes.
constexpr size_t kMaxRead = 16384;
// A static effect decodes to at most this many bytes (about six minutes).
constexpr uint64_t kMaxWholeBytes = 64ull << 20;

int RepeatOf(int rate) { return rate == 22050 ? 2 : 1; }

}  // namespace

// One read of the decoder, widened to 44,100 Hz stereo. `bytes` is a whole
// number of output frames of the source (8 bytes at 22,050 Hz, else 4), so
// the decoder is always asked for whole source frames. Returns the output
// bytes, 0 at the end of the stream, -1 on an error or a format the engine
// does not play.
long TOggData::ReadConverted(int16_t* out, size_t bytes) {
    const int channels = file_.Channels(), rate = file_.Rate();
    if ((channels != 1 && channels != 2) || (rate != 22050 && rate != 44100)) return -1;
    const size_t repeat = static_cast<size_t>(RepeatOf(rate));
    const size_t srcFrame = static_cast<size_t>(channels) * 2, outFrame = 4 * repeat;
    size_t srcBytes = std::min(bytes / outFrame * srcFrame, kMaxRead / srcFrame * srcFrame);
    if (srcBytes == 0) return 0;
    // 44,100 Hz stereo little-endian is the output format already: decoded
    // in place.
    if constexpr (std::endian::native == std::endian::little)
        if (channels == 2 && repeat == 1) return file_.Read(reinterpret_cast<char*>(out), static_cast<int>(srcBytes));
    if (scratch_.size() < srcBytes) scratch_.resize(kMaxRead);
    const long n = file_.Read(scratch_.data(), static_cast<int>(srcBytes));
    if (n <= 0) return n;
    const size_t frames = static_cast<size_t>(n) / srcFrame;
    const auto* src = reinterpret_cast<const uint8_t*>(scratch_.data());
    int16_t* dst = out;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = src + i * srcFrame;
        const auto left = static_cast<int16_t>(p[0] | (p[1] << 8));
        const auto right = channels == 2 ? static_cast<int16_t>(p[2] | (p[3] << 8)) : left;
        for (size_t r = 0; r < repeat; ++r) {
            *dst++ = left;
            *dst++ = right;
        }
    }
    return static_cast<long>(frames * outFrame);
}

// Decodes until `bytes` are filled. With `handleEnd` the end of the stream
// rewinds a looping channel or ends a one-shot one (zeroing the rest);
// without it filling simply stops there. A decoding error stops the channel.
size_t TOggData::Fill(int16_t* out, size_t bytes, bool handleEnd) {
    const size_t outFrame = 4 * static_cast<size_t>(RepeatOf(file_.Rate()));
    size_t done = 0;
    bool rewound = false;
    while (done < bytes) {
        const size_t want = (bytes - done) / outFrame * outFrame;
        if (want == 0) break;
        const long n = ReadConverted(out + done / 2, want);
        if (n < 0) {
            decodeError_ = true;
            std::memset(out + done / 2, 0, bytes - done);
            StopLocked();
            return done;
        }
        if (n == 0) {
            if (!handleEnd) return done;
            // A looping stream that yields nothing even from its start is
            // empty: it stops rather than spinning here.
            if (looping_ && !rewound && SeekLocked(0)) {
                rewound = true;
                continue;
            }
            playing_ = looping_ = false;
            SeekLocked(0);
            break;
        }
        rewound = false;
        done += static_cast<size_t>(n);
    }
    if (done < bytes) std::memset(out + done / 2, 0, bytes - done);
    return done;
}

size_t TOggData::DecodeInto(int16_t* out, size_t bytes) {
    const double t = file_.TimeTell();
    const double total = file_.TimeTotal();
    const double span = static_cast<double>(bytes) / kOutputBytesPerSecond;
    TLoopPoint* chosen = nullptr;
    double chosenEnd = 0;
    for (TLoopPoint& p : loops_) {
        if (p.limit == 0) continue;
        // A loop end at (or past) the end of the file is taken at the end.
        const double end = total > 0 ? std::min(p.end, total) : p.end;
        if (end < t) {
            p.taken = 0;
            continue;
        }
        if (chosen || end > t + span) continue;
        if (p.limit == -1 || p.taken < p.limit) {
            chosen = &p;
            chosenEnd = end;
        }
    }
    if (!chosen) return Fill(out, bytes, true);
    if (chosen->limit != -1) ++chosen->taken;
    const size_t outFrame = 4 * static_cast<size_t>(RepeatOf(file_.Rate()));
    const auto head = static_cast<size_t>(std::max<int64_t>(std::llround((chosenEnd - t) * kOutputBytesPerSecond), 0));
    const size_t h = std::min(head / outFrame * outFrame, bytes);
    const size_t got = Fill(out, h, false);
    if (!playing_ && decodeError_) return got;
    SeekLocked(chosen->start);
    return got + Fill(out + got / 2, bytes - got, true);
}

void TOggData::ApplyVolume(int16_t* s, size_t frames) {
    const int64_t k = (int64_t{m1_} * m2_) / 256;
    if (step_ == 0) {
        // No fade: one gain for the whole block.
        const auto g = static_cast<int32_t>((volume_ / kVolumeUnit) * k / 256);
        const size_t n = frames * 2;
        if (g > 255) {
            for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(std::clamp(s[i] * g / 256, -32766, 32766));
        } else {
            for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(s[i] * g / 256);
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        if (step_ != 0) {
            if (std::llabs(target_ - volume_) < std::llabs(step_)) {
                volume_ = target_;
                step_ = 0;
            }
            volume_ += step_;
        }
        const int64_t g = (volume_ / kVolumeUnit) * k / 256;
        int16_t* f = s + i * 2;
        if (g > 255) {
            for (int c = 0; c < 2; ++c) f[c] = static_cast<int16_t>(std::clamp<int64_t>(f[c] * g / 256, -32766, 32766));
        } else {
            for (int c = 0; c < 2; ++c) f[c] = static_cast<int16_t>(f[c] * g / 256);
        }
    }
}

size_t TOggData::DecodeBlock(double offsetMs, int32_t* mixInto) {
    std::lock_guard<std::mutex> guard(lock_);
    // A fade to silence ends playback.
    if (volume_ < kSilentVolume && target_ < kSilentVolume) playing_ = looping_ = false;
    half_ ^= 1;
    int16_t* blk = block_.data() + static_cast<size_t>(half_) * halfBytes_ / 2;
    if (!loaded_ || !playing_) {
        if (!silentHalf_[static_cast<size_t>(half_)]) std::memset(blk, 0, halfBytes_);
        silentHalf_[static_cast<size_t>(half_)] = true;
        return 0;
    }
    silentHalf_[static_cast<size_t>(half_)] = false;
    blockStartMs_ = clock_() - offsetMs;
    decodeTimeAtBlock_ = file_.TimeTell();
    decoded_ = true;
    const size_t produced = DecodeInto(blk, halfBytes_);
    const size_t frames = halfBytes_ / 4;
    if (EqualiserNeeded()) ApplyEqualiser(blk, frames);
    if (agcEnabled_ && agc_.Active()) agc_.Process(blk, frames * 2);
    ApplyVolume(blk, frames);
    if (mixInto && produced > 0)
        for (size_t i = 0; i < frames * 2; ++i) mixInto[i] += blk[i];
    return produced;
}

bool TOggData::DecodeWhole(std::span<const uint8_t> file, TWaveData& out, std::string* error) {
    out.samples.clear();
    TOggData d(32, [] { return 0.0; });
    if (!d.Open(std::vector<uint8_t>(file.begin(), file.end()), error)) return false;
    std::lock_guard<std::mutex> guard(d.lock_);
    const int rate = d.file_.Rate(), channels = d.file_.Channels();
    if ((rate != 22050 && rate != 44100) || (channels != 1 && channels != 2)) {
        if (error) *error = "the Ogg file is not 22,050 or 44,100 Hz mono or stereo";
        return false;
    }
    const uint64_t bytes = static_cast<uint64_t>(d.file_.PcmTotal()) * 4 * static_cast<uint64_t>(RepeatOf(rate));
    if (bytes > kMaxWholeBytes) {
        if (error) *error = "the Ogg file is too long for a sound effect";
        return false;
    }
    const size_t length = static_cast<size_t>((std::max<uint64_t>(bytes, 32768) + 1023) / 1024 * 1024);
    out.samples.assign(length / 2, 0);
    d.volume_ = d.target_ = kVolumeOne;
    d.step_ = 0;
    d.playing_ = true;
    d.looping_ = false;
    d.DecodeInto(out.samples.data(), length);
    if (d.decodeError_) {
        out.samples.clear();
        if (error) *error = "the Ogg file does not decode";
        return false;
    }
    d.ApplyVolume(out.samples.data(), length / 4);
    return true;
}

}  // namespace vek
