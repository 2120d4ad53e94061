// TOggData: open, reset, transport, volume and queries (see OggDataLib.h).
#include "sound/OggDataLib.h"

#include <algorithm>
#include <cmath>

#include "base/ShiftJis.h"
#include "sound/uWaveLoader.h"

namespace vek {

TOggData::TOggData(size_t bufferBytes, Clock clock, TDecodedPcmBudget* keep)
    : clock_(std::move(clock)), keep_(keep), bufferBytes_(std::max<size_t>(bufferBytes & ~size_t{15}, 32)) {
    halfBytes_ = bufferBytes_ / 2;
    block_.assign(bufferBytes_ / 2, 0);
    band_.fill(1.0f);
    bandTarget_.fill(1.0f);
    bandStep_.fill(0.0f);
}

TOggData::~TOggData() = default;

bool TOggData::Open(std::vector<uint8_t> bytes, std::string* error) {
    // The headers are parsed and the loop points read before the lock is
    // taken, so a refill (which decodes every channel in turn) never waits
    // for a file to open; the result is swapped in under the lock.
    TVorbisFile file;
    std::array<TLoopPoint, kLoopPoints> loops{};
    const bool ok = file.Open(std::move(bytes));
    if (ok && keep_) file.KeepDecoded(*keep_);
    if (ok) {
        std::vector<std::string> comments;
        for (const std::string& c : file.Comments()) comments.push_back(Utf8ToSjis(c));
        ParseLoopComments(comments, file.Rate(), loops);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        ResetLocked();
        file_.Swap(file);  // a failed open leaves the channel without a file
        if (ok) {
            loops_ = loops;
            loaded_ = true;
        }
    }
    // `file` holds the decoder the channel had before: it closes here,
    // outside the lock.
    if (!ok && error) *error = Sjis("ファイルの読み込みに失敗");
    return ok;
}

// Everything but the decoder, which the caller takes out under the same lock
// and closes after letting go of it.
void TOggData::ResetLocked() {
    playing_ = looping_ = false;
    loaded_ = false;
    decoded_ = false;
    std::fill(block_.begin(), block_.end(), int16_t{0});
    silentHalf_ = {true, true};
    loops_ = {};
    decodeTimeAtBlock_ = 0;
    blockStartMs_ = 0;
    agc_ = TAGC{};
    agcEnabled_ = false;
    decodeError_ = false;
}

void TOggData::Reset() {
    TVorbisFile closed;
    std::lock_guard<std::mutex> guard(lock_);
    ResetLocked();
    file_.Swap(closed);
}

void TOggData::Play(bool loop) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!loaded_) return;
    playing_ = true;
    looping_ = loop;
}

void TOggData::Pause() {
    std::lock_guard<std::mutex> guard(lock_);
    playing_ = looping_ = false;
}

void TOggData::StopLocked() {
    playing_ = looping_ = false;
    decodeTimeAtBlock_ = 0;
    SeekLocked(0);
    for (TLoopPoint& p : loops_) p.taken = 0;
    std::fill(block_.begin(), block_.end(), int16_t{0});
    silentHalf_ = {true, true};
}

void TOggData::Stop() {
    std::lock_guard<std::mutex> guard(lock_);
    StopLocked();
}

bool TOggData::SeekLocked(double seconds) {
    if (!file_.IsOpen() || !file_.Seekable()) return false;
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::clamp(seconds, 0.0, file_.TimeTotal());
    // Rounded to the nearest sample: a time that is a whole number of
    // samples lands on that sample, not one before it.
    return file_.PcmSeek(std::llround(seconds * file_.Rate()));
}

void TOggData::Seek(double seconds) {
    std::lock_guard<std::mutex> guard(lock_);
    SeekLocked(seconds);
}

void TOggData::SetVolume(double fadeSeconds, double target) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!std::isfinite(target)) target = 1.0;
    target = std::clamp(target, 0.0, 2.0);
    target_ = static_cast<int64_t>(target * static_cast<double>(kVolumeOne));
    if (!(fadeSeconds >= 0.01)) {
        volume_ = target_;
        step_ = 0;
        return;
    }
    fadeSeconds = std::min(fadeSeconds, 86400.0);
    step_ = static_cast<int64_t>(static_cast<double>(target_ - volume_) / (fadeSeconds * kOutputRate));
}

void TOggData::SetFactors(int32_t m1, int32_t m2) {
    std::lock_guard<std::mutex> guard(lock_);
    m1_ = std::clamp(m1, 0, 255);
    m2_ = std::clamp(m2, 0, 255);
}

TPLAYSTATE TOggData::StateLocked() const {
    if (!loaded_) return psNONE;
    if (!playing_) return psSTOP;
    return looping_ ? psLOOP : psPLAY;
}

TPLAYSTATE TOggData::State() {
    std::lock_guard<std::mutex> guard(lock_);
    return StateLocked();
}

bool TOggData::Loaded() {
    std::lock_guard<std::mutex> guard(lock_);
    return loaded_;
}

double TOggData::DecodeTime() {
    std::lock_guard<std::mutex> guard(lock_);
    return file_.TimeTell();
}

double TOggData::Length() {
    std::lock_guard<std::mutex> guard(lock_);
    return file_.TimeTotal();
}

double TOggData::PlayTime() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!decoded_) return 0;
    const double d = static_cast<double>(bufferBytes_) / kOutputBytesPerSecond;
    const double h = (clock_() - blockStartMs_) / 1000.0;
    const double now = file_.TimeTell();
    double t = decodeTimeAtBlock_ - (d / 2 - std::min(h, d));
    t = std::min({t, file_.TimeTotal(), now});
    // Before the first decoded block sounds the position is 0, not negative.
    return std::max({t, now - d, 0.0});
}

double TOggData::Level(int side) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!decoded_) return 0;
    // A clock read before the block started counts from the block start.
    const double elapsed = std::max(0.0, (clock_() - blockStartMs_) / 1000.0);
    if (elapsed > static_cast<double>(bufferBytes_) / kOutputBytesPerSecond) return 0;
    size_t offset = static_cast<size_t>(std::llround(elapsed * kOutputBytesPerSecond)) & ~size_t{3};
    if (half_ == 0) offset += halfBytes_;
    const size_t frames = bufferBytes_ / 4;
    size_t frame = (offset % bufferBytes_) / 4;
    int64_t left = 0, right = 0;
    for (int i = 0; i < 256; ++i, frame = (frame + 1) % frames) {
        left += std::abs(static_cast<int32_t>(block_[frame * 2]));
        right += std::abs(static_cast<int32_t>(block_[frame * 2 + 1]));
    }
    const double l = static_cast<double>(left) / 256, r = static_cast<double>(right) / 256;
    if (side == 0) return l / 32768;
    if (side == 1) return r / 32768;
    return (l + r) / 65536;
}

double TOggData::CurrentVolume() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<double>(volume_) / kVolumeOne;
}

double TOggData::TargetVolume() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<double>(target_) / kVolumeOne;
}

float TOggData::BandGain(int band) {
    std::lock_guard<std::mutex> guard(lock_);
    return band >= 0 && band < kBands ? band_[static_cast<size_t>(band)] : 1.0f;
}

TAGC TOggData::Agc() {
    std::lock_guard<std::mutex> guard(lock_);
    return agc_;
}

}  // namespace vek
