// The entries of the movie decoder module (see
// platform/posix/MovieDecoderModule.h): the FFmpeg decoder behind the
// engine's decoder interface. Everything else in the module stays hidden.
#include "platform/ffmpeg/FfmpegMovieDecoder.h"
#include "platform/posix/MovieDecoderModule.h"

extern "C" __attribute__((visibility("default"))) int VekMovieModuleRevision() { return vek::kMovieModuleRevision; }

extern "C" __attribute__((visibility("default"))) vek::IMovieDecoder* VekMovieModuleNewDecoder() {
    return vek::NewFfmpegMovieDecoder().release();
}
