// The movie decoder on FFmpeg (libavformat, libavcodec, libswscale,
// libswresample). Two demuxers read the one file, one for the picture and
// one for the sound, so that the sound can be decoded ahead of the picture
// without holding decoded pictures back.
#pragma once

#include <memory>

#include "platform/MovieDecoder.h"

namespace vek {

std::unique_ptr<IMovieDecoder> NewFfmpegMovieDecoder();

}  // namespace vek
