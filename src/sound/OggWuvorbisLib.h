// The Vorbisfile decoder over an in-memory copy of a whole Ogg file.
//
// libvorbisfile is linked directly; the four stream callbacks read the copy
// the stream owns. Every read reports the rate and channel count of the
// logical stream it came from, so a chained file that changes format midway
// is caught at the read that crosses over.
//
// A stream may keep what it decodes: the samples from the start of the file
// on, as far as it has read them in order, so that a loop played again is
// copied instead of decoded again (decoding is most of a still scene's
// cost). Seeking in a Vorbis file gives the same samples as reading up to
// the same place, so the kept samples are the ones the decoder would give.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vek {

// The bytes of decoded sound the streams of one channel set may keep between
// them. Taken when a file starts keeping and given back when it closes, from
// whichever thread opens or closes it.
class TDecodedPcmBudget {
public:
    explicit TDecodedPcmBudget(int64_t bytes) : free_(bytes) {}
    bool Take(int64_t bytes);
    void Give(int64_t bytes) { free_.fetch_add(bytes, std::memory_order_relaxed); }
    int64_t Free() const { return free_.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> free_;
};

class TVorbisFile {
public:
    TVorbisFile();
    ~TVorbisFile();
    TVorbisFile(const TVorbisFile&) = delete;
    TVorbisFile& operator=(const TVorbisFile&) = delete;

    // Takes the file's bytes and opens the decoder on them. False when the
    // bytes are not Ogg Vorbis.
    bool Open(std::vector<uint8_t> bytes);
    void Close();
    // Exchanges the decoders (and files) of two objects, so that one opened
    // and parsed where nothing waits on it can be put in place at once.
    void Swap(TVorbisFile& other) noexcept;
    bool IsOpen() const { return open_; }
    // Keeps the decoded samples of an open file when the whole of it fits in
    // what `budget` has left (a file of one logical stream that can seek);
    // false otherwise, and the file decodes on every read as before. The
    // budget must outlive the file or its next Open or Close.
    bool KeepDecoded(TDecodedPcmBudget& budget);
    // Bytes of decoded sound kept so far (tests, benchmarks).
    size_t KeptBytes() const;

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // Length in samples per channel (0 when unknown) and in seconds.
    int64_t PcmTotal() const { return pcmTotal_; }
    double TimeTotal() const { return rate_ > 0 ? static_cast<double>(pcmTotal_) / rate_ : 0.0; }
    bool Seekable() const;
    // The user comments as "NAME=value" (UTF-8 as stored) and the vendor.
    const std::vector<std::string>& Comments() const { return comments_; }
    const std::string& Vendor() const { return vendor_; }

    // Decodes up to `bytes` bytes of 16-bit little-endian PCM. Returns the
    // bytes written, 0 at the end of the stream, -1 on a decoding error or
    // when the data read has another rate or channel count than the stream
    // was opened with.
    long Read(char* out, int bytes);
    // Moves to a sample, clamped to 0..PcmTotal. False when not seekable.
    bool PcmSeek(int64_t sample);
    // The decode position in samples and in seconds.
    int64_t PcmTell() const;
    double TimeTell() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    int64_t pcmTotal_ = 0;
    std::vector<std::string> comments_;
    std::string vendor_;
};

}  // namespace vek
