// The headless audio sink (see HeadlessAudio.h).
#include "platform/headless/HeadlessAudio.h"

#include "base/ByteStream.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vek {

// Four bytes per frame (two 16-bit channels), capped so 36 + data still fits the 32-bit RIFF size;
// e.g. 44,100 frames give data 176,400 and RIFF size 176,436. Open writes it with 0 frames, and
// Finish overwrites it in place with the real count.
std::vector<uint8_t> WavHeader(uint64_t frames) {
    const auto data = static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0xFFFFFFFFu - 36));
    ByteWriter h;
    h.Bytes("RIFF");
    h.U32(36 + data);
    h.Bytes("WAVEfmt ");
    h.U32(16);
    h.U16(1);       // PCM
    h.U16(2);       // stereo
    h.U32(44100);
    h.U32(176400);  // bytes per second
    h.U16(4);       // block align
    h.U16(16);      // bits
    h.Bytes("data");
    h.U32(data);
    return h.Take();
}

HeadlessAudio::HeadlessAudio(std::string path, int64_t startMs) : path_(std::move(path)), lastMs_(startMs) {}

HeadlessAudio::~HeadlessAudio() { Close(); }

// Always returns true: if the file cannot be opened, error_ is set and the sink still renders,
// just without writing. The file is opened at most once, and never again after an earlier failure
// has left error_ set.
bool HeadlessAudio::Open(IAudioRenderer* renderer) {
    renderer_ = renderer;
    if (!path_.empty() && !file_ && error_.empty()) {
        tempPath_ = path_ + ".tmp";
        file_ = std::fopen(tempPath_.c_str(), "wb");
        if (!file_) {
            error_ = "cannot write " + tempPath_ + ": " + std::strerror(errno);
        } else {
            const std::vector<uint8_t> header = WavHeader(0);
            std::fwrite(header.data(), 1, header.size(), file_);
        }
    }
    return true;
}

void HeadlessAudio::Advance(int64_t nowMs) {
    if (!renderer_ || nowMs <= lastMs_) return;
    // Whole frames between the two clock times, so no fraction is lost.
    int64_t frames = nowMs * kRate / 1000 - lastMs_ * kRate / 1000;
    // Each time is floored on its own, so the steps add up without drift: 0→1 ms gives 44 frames,
    // 1→2 ms another 44, and 0→10 ms in any steps gives 441.
    lastMs_ = nowMs;
    constexpr int64_t kChunk = 4096;
    buffer_.resize(kChunk * 2);
    // Renders in chunks of at most 4096 frames into one reused buffer of two samples per frame.
    // While paused, a chunk is silence but is still written and counted, so the file keeps pace
    // with the clock.
    while (frames > 0) {
        const auto n = static_cast<size_t>(std::min(frames, kChunk));
        if (paused_) std::fill(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n * 2), int16_t{0});
        else renderer_->Render(buffer_.data(), n);
        if (file_) {
            // The file is little-endian whatever the machine.
            if constexpr (std::endian::native == std::endian::little) {
                std::fwrite(buffer_.data(), 4, n, file_);
            } else {
                for (size_t i = 0; i < n * 2; ++i) {
                    const auto v = static_cast<uint16_t>(buffer_[i]);
                    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
                    std::fwrite(b, 1, 2, file_);
                }
            }
        }
        frames_ += n;
        frames -= static_cast<int64_t>(n);
    }
}

void HeadlessAudio::Finish() {
    if (!file_) return;
    const std::vector<uint8_t> header = WavHeader(frames_);
    // fflush and ferror run even when the seek or the header write failed, and ok only stays true
    // if every step succeeded.
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    ok = std::fflush(file_) == 0 && ok;
    ok = std::ferror(file_) == 0 && ok;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // Only a fully written file takes the final name. Otherwise the temporary file is removed and
    // error_ names the final path.
    if (ok) std::filesystem::rename(tempPath_, path_, ec);
    if (!ok || ec) {
        error_ = "cannot write " + path_;
        std::filesystem::remove(tempPath_, ec);
    }
}

// Clearing renderer_ makes any later Advance do nothing. Finish returns at once when no file is
// open, so a second Close (as from the destructor) writes nothing.
void HeadlessAudio::Close() {
    renderer_ = nullptr;
    Finish();
}

}  // namespace vek
