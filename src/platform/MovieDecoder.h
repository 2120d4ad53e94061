// The movie decoder the engine's movie player drives: one video file opened
// from a host path, its pictures converted to 32-bit ARGB at the video's own
// size and its sound to 44,100 Hz 16-bit stereo. The player owns the clock:
// it asks for the picture at a position and the decoder decodes forward to
// it, so a headless run shows the same frames every time.
//
// Main thread only. The FFmpeg driver is platform/ffmpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vek {

class IMovieDecoder {
public:
    virtual ~IMovieDecoder() = default;

    // Opens a local file (never a URL, never a playlist that opens more
    // files). False with a reason when it is no movie we can play.
    virtual bool Open(const std::string& hostPath, std::string& error) = 0;
    // 0 x 0 for a file with sound only.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool HasAudio() const = 0;
    // The length in microseconds; -1 when the file does not say.
    virtual int64_t DurationUs() const = 0;

    // Decodes forward until the next picture's time passes `us` and writes
    // the last one reached into `argb` (Width() x Height(), rows `stride`
    // bytes apart, alpha 255). True when it wrote a new picture.
    virtual bool VideoAt(int64_t us, uint32_t* argb, size_t stride) = 0;
    // The video ran out; EndUs() is then the end of its last picture.
    virtual bool VideoEnded() const = 0;
    virtual int64_t EndUs() const = 0;

    // The next frames of sound after the last read (or the last seek); fewer
    // than asked only at the end of the track.
    virtual size_t ReadAudio(int16_t* stereo, size_t frames) = 0;
    virtual bool AudioEnded() const = 0;

    // Moves both streams to `us`: the next VideoAt decodes forward from the
    // key picture before it, the next ReadAudio starts at it.
    virtual void Seek(int64_t us) = 0;
};

using MovieDecoderFactory = std::function<std::unique_ptr<IMovieDecoder>()>;

}  // namespace vek
