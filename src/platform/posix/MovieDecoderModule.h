// The movie decoder as a module of its own: FFmpeg and the hundred or so
// libraries its codecs and protocols bring are loaded only by the program
// that plays a movie, and then on a thread of their own, not by the dynamic
// loader before the program starts (about 30 ms of every start, most of
// what it took to reach main).
//
// The module is "vek-movies.so" beside the running program; both are built
// together. The first decoder asked for waits for the loading, and a module
// that cannot be loaded is told once on the terminal; the movie then fails
// to load as in a build without movies.
#pragma once

#include <memory>
#include <string>

#include "platform/MovieDecoder.h"

namespace vek {

// Name of the module's one entry and the revision of the interface it
// hands out (IMovieDecoder); a module of another revision is refused.
inline constexpr const char* kMovieModuleEntry = "VekMovieModuleNewDecoder";
inline constexpr const char* kMovieModuleRevisionEntry = "VekMovieModuleRevision";
inline constexpr int kMovieModuleRevision = 1;
inline constexpr const char* kMovieModuleFile = "vek-movies.so";

// Starts loading the module on a thread of its own (once; later calls do
// nothing), so that the first movie does not wait for it.
void PreloadMovieDecoderModule();

// A decoder made by the module; null when the module cannot be loaded.
std::unique_ptr<IMovieDecoder> NewModuleMovieDecoder();

// The reason the module could not be loaded; empty when it loaded (or has
// not been asked for). Waits for a loading under way.
std::string MovieDecoderModuleError();

}  // namespace vek
