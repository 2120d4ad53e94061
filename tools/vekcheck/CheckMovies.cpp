// Whether this machine plays a movie the game names: the engine's own movie
// decoder opens the file and decodes its first picture.
#include <vector>

#include "VekCheck.h"
#include "platform/ffmpeg/FfmpegMovieDecoder.h"

namespace vek::check {

std::optional<std::string> MovieDecodeProblem(const std::string& hostPath) {
    std::unique_ptr<IMovieDecoder> decoder = NewFfmpegMovieDecoder();
    std::string error;
    if (!decoder->Open(hostPath, error)) return error;
    const int32_t w = decoder->Width(), h = decoder->Height();
    if (w > 0) {
        std::vector<uint32_t> picture(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (!decoder->VideoAt(0, picture.data(), static_cast<size_t>(w) * 4)) return "its first picture does not decode";
    }
    return std::string();
}

}  // namespace vek::check
