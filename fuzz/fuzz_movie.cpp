// Fuzz target: the movie open path. The bytes are written to a temporary
// file of their own (the decoder reads files, as a game's movie folder holds
// them) and opened by the FFmpeg decoder; an opened movie is decoded at a
// spread of times, forwards and after seeks back, and its sound read, so the
// demuxers, decoders, scaler and resampler all see the input. Whatever the
// bytes, the open fails cleanly or the movie plays within its size.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ffmpeg/FfmpegMovieDecoder.h"

namespace {

// One temporary file for the whole run, removed at exit.
const std::string& ScratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vek-fuzz-movie-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd < 0) std::abort();
        close(fd);
        static const std::string kept = pattern;
        std::atexit([] { std::remove(kept.c_str()); });
        return pattern;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);

    auto decoder = vek::NewFfmpegMovieDecoder();
    std::string error;
    if (!decoder->Open(path, error)) return 0;
    const int32_t w = decoder->Width(), h = decoder->Height();
    std::vector<uint32_t> picture(static_cast<size_t>(w) * static_cast<size_t>(h));
    const int64_t times[] = {0, 40000, 1000000, 20000, 5000000, -1, 0};
    for (int64_t t : times) {
        if (t < 20000) decoder->Seek(t);
        if (w > 0) decoder->VideoAt(t, picture.data(), static_cast<size_t>(w) * 4);
    }
    int16_t sound[2048 * 2];
    for (int i = 0; i < 4 && !decoder->AudioEnded(); ++i) decoder->ReadAudio(sound, 2048);
    (void)decoder->EndUs();
    return 0;
}
