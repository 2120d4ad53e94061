// Writing a movie file from 32-bit ARGB pictures and 44,100 Hz 16-bit stereo
// sound, for the build's generated movies (the demo's opening, the test and
// benchmark clips). The container follows the file's extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vek {

struct TMovieEncodeOptions {
    // "ffv1" (lossless RGB), "libx264", "mpeg4", or any encoder FFmpeg has.
    std::string videoCodec = "ffv1";
    int32_t width = 64, height = 48;
    int32_t fps = 25;
    int64_t bitRate = 0;  // 0: the encoder's default
    bool withSound = true;  // a PCM track at 44,100 Hz stereo
};

class TMovieEncoder {
public:
    TMovieEncoder();
    ~TMovieEncoder();
    TMovieEncoder(const TMovieEncoder&) = delete;
    TMovieEncoder& operator=(const TMovieEncoder&) = delete;

    bool Open(const std::string& path, const TMovieEncodeOptions& options, std::string& error);
    // One picture of width x height, rows `stride` bytes apart.
    bool AddPicture(const uint32_t* argb, size_t stride);
    bool AddSound(const int16_t* stereo, size_t frames);
    // Flushes the encoders and writes the trailer.
    bool Finish(std::string& error);
    // The encoder's pixel format name (what the clip really stores).
    std::string PixelFormat() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vek
