// Decoding a game file with the engine's own decoder of its kind.
#include <algorithm>
#include <cstdio>

#include "VekCheck.h"
#include "animation/AnimationBmpLib.h"
#include "animation/MotionMovie.h"
#include "base/MemoryStream.h"
#include "sound/OggWuvorbisLib.h"
#include "sound/uWaveLoader.h"
#include "storage/DataPath.h"

namespace vek::check {

namespace {

bool IsPicture(const std::string& ext) {
    return ext == ".png" || ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".b";
}

// Whether the pages of an Ogg file run whole to a page marked as the end of
// the stream. A file cut short decodes without a complaint up to the cut,
// so the decoder alone cannot tell; the game would play a sound that stops
// early or a loop that jumps.
bool OggEndsWhole(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    uint8_t lastFlags = 0;
    while (at + 27 <= bytes.size()) {
        if (bytes[at] != 'O' || bytes[at + 1] != 'g' || bytes[at + 2] != 'g' || bytes[at + 3] != 'S') return false;
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        const size_t end = at + 27 + segments + body;
        if (end > bytes.size()) return false;
        lastFlags = bytes[at + 5];
        at = end;
    }
    return at == bytes.size() && (lastFlags & 0x04) != 0;
}

// The whole stream decoded: a stream cut short or damaged in the middle
// fails here, where opening it reads the headers only.
bool DecodeOgg(const std::vector<uint8_t>& bytes, std::string& what) {
    TVorbisFile ogg;
    if (!ogg.Open(bytes)) {
        what = "is not Ogg Vorbis";
        return false;
    }
    std::vector<char> buffer(65536);
    int64_t frames = 0;
    for (;;) {
        const long n = ogg.Read(buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0) {
            what = "Ogg Vorbis stream damaged after " + std::to_string(frames) + " samples";
            return false;
        }
        if (n == 0) break;
        frames += n / (2 * std::max(1, ogg.Channels()));
    }
    if (ogg.PcmTotal() > 0 && frames < ogg.PcmTotal()) {
        what = "Ogg Vorbis stream ends after " + std::to_string(frames) + " of " + std::to_string(ogg.PcmTotal()) +
               " samples";
        return false;
    }
    if (!OggEndsWhole(bytes)) {
        what = "Ogg Vorbis stream cut short after " + std::to_string(frames) + " samples: no end-of-stream page";
        return false;
    }
    what = "Ogg Vorbis, " + std::to_string(ogg.Rate()) + " Hz, " + std::to_string(ogg.Channels()) + " channels";
    return true;
}

// A motion movie: its sections, then every frame through the decoder the
// animation player shows it with.
bool DecodeMotionMovie(const std::vector<uint8_t>& bytes, std::string& what) {
    TMotionMovie movie;
    if (!movie.Load(bytes)) {
        what = "not a motion movie: " + movie.Error();
        return false;
    }
    for (uint32_t frame = 0; frame < movie.FrameCount(); ++frame) {
        movie.SeekFrame(frame);
        if (!movie.CurrentBitmap()) {
            what = "motion movie frame " + std::to_string(frame) + " of " + std::to_string(movie.FrameCount()) +
                   " does not decode";
            return false;
        }
    }
    what = "motion movie, " + std::to_string(movie.FrameCount()) + " frames, " + std::to_string(movie.Length()) + " ms";
    return true;
}

}  // namespace

AssetKind KindOf(const std::string& name) {
    const std::string ext = FoldedExtension(name);
    if (IsPicture(ext) || ext == ".m") return AssetKind::Picture;
    if (ext == ".ogg" || ext == ".wav") return AssetKind::Sound;
    return AssetKind::Other;
}

bool DecodeAsset(const std::string& name, const std::vector<uint8_t>& bytes, std::string& what) {
    const std::string ext = FoldedExtension(name);
    if (IsPicture(ext)) {
        // The image objects' loader: pictures as one-layer animations, ".b"
        // animations with the pictures and animations they nest.
        TAnimationBMP animation;
        TMemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        if (!animation.Load(stream, name)) {
            what = animation.LastError().empty() ? std::string("does not decode") : animation.LastError();
            return false;
        }
        what = "decodes";
        return true;
    }
    if (ext == ".m") return DecodeMotionMovie(bytes, what);
    if (ext == ".ogg") return DecodeOgg(bytes, what);
    if (ext == ".wav") {
        TWaveData wave;
        std::string error;
        if (!ReadWave(bytes, wave, &error)) {
            what = error.empty() ? std::string("is not a WAV file the engine plays") : error;
            return false;
        }
        what = "WAV, " + std::to_string(wave.Frames()) + " frames";
        return true;
    }
    what.clear();
    return true;
}

}  // namespace vek::check
