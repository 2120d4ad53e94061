// vekmovie: writes a generated movie for the build: the demo's opening, the
// tests' lossless clips and the benchmarks' clips. Nothing binary is kept in
// the sources; every movie is made again from these few lines.
//
//   vekmovie OUT [--codec NAME] [--size WxH] [--fps N] [--frames N]
//                [--pattern bands|opening] [--sound FILE] [--tone HZ] [--silent]
//
// "bands": frame k is one colour of an eight-colour cycle, k % 8, with a
// white square in its top-left quarter: what the tests pin. "opening": a
// night sky that brightens with a moon rising, for the demo. The sound is the
// given file's track (anything FFmpeg reads, resampled to 44,100 Hz stereo),
// a sine tone, or none.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/MovieDecoder.h"
#include "platform/ffmpeg/FfmpegMovieDecoder.h"
#include "platform/ffmpeg/MovieEncoder.h"

namespace {

// The eight colours of the "bands" pattern (the tests know them too).
constexpr uint32_t kBands[8] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFF808080};

void Bands(std::vector<uint32_t>& px, int w, int h, int k) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = x < w / 4 && y < h / 4 ? 0xFFFFFFFF : kBands[k % 8];
}

void Opening(std::vector<uint32_t>& px, int w, int h, int k, int frames) {
    const double t = frames > 1 ? double(k) / (frames - 1) : 1.0;
    const double moonX = w * 0.7, moonY = h * (0.75 - 0.45 * t), r = h * 0.08;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double sky = double(y) / h;
            int red = static_cast<int>(10 + 40 * t * sky), green = static_cast<int>(14 + 50 * t * sky);
            int blue = static_cast<int>(40 + 120 * t * (1 - sky) + 40 * sky);
            // A few fixed stars that fade as the sky brightens.
            if (((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u)) % 1500u == 0)
                red = green = blue = static_cast<int>(255 - 120 * t);
            const double dx = x - moonX, dy = y - moonY;
            if (dx * dx + dy * dy < r * r) red = 250, green = 240, blue = 200;
            px[static_cast<size_t>(y) * w + x] = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vekmovie OUT [--codec NAME] [--size WxH] [--fps N] [--frames N] "
                             "[--pattern bands|opening] [--sound FILE] [--tone HZ] [--silent]\n");
        return 2;
    }
    vek::TMovieEncodeOptions o;
    std::string out = argv[1], pattern = "bands", soundFile;
    int frames = 50;
    double tone = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--codec") o.videoCodec = next, ++i;
        else if (a == "--size") std::sscanf(next, "%dx%d", &o.width, &o.height), ++i;
        else if (a == "--fps") o.fps = std::atoi(next), ++i;
        else if (a == "--frames") frames = std::atoi(next), ++i;
        else if (a == "--pattern") pattern = next, ++i;
        else if (a == "--sound") soundFile = next, ++i;
        else if (a == "--tone") tone = std::atof(next), ++i;
        else if (a == "--bitrate") o.bitRate = std::atoll(next), ++i;
        else if (a == "--silent") o.withSound = false;
        else {
            std::fprintf(stderr, "vekmovie: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.width <= 0 || o.height <= 0 || o.fps <= 0 || frames <= 0) {
        std::fprintf(stderr, "vekmovie: size, rate and frame count must be positive\n");
        return 2;
    }
    if (soundFile.empty() && tone <= 0) o.withSound = false;

    vek::TMovieEncoder encoder;
    std::string error;
    bool opened = encoder.Open(out, o, error);
    // A build of FFmpeg without x264 still makes the movie, in MPEG-4 Visual.
    if (!opened && o.videoCodec == "libx264") {
        std::fprintf(stderr, "vekmovie: %s; writing MPEG-4 instead\n", error.c_str());
        o.videoCodec = "mpeg4";
        o.bitRate = o.bitRate > 0 ? o.bitRate : 2000000;
        opened = encoder.Open(out, o, error);
    }
    if (!opened) {
        std::fprintf(stderr, "vekmovie: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<vek::IMovieDecoder> sound;
    if (o.withSound && !soundFile.empty()) {
        sound = vek::NewFfmpegMovieDecoder();
        if (!sound->Open(soundFile, error) || !sound->HasAudio()) {
            std::fprintf(stderr, "vekmovie: %s: %s\n", soundFile.c_str(), error.empty() ? "no sound" : error.c_str());
            return 1;
        }
    }
    std::vector<uint32_t> px(static_cast<size_t>(o.width) * o.height);
    std::vector<int16_t> pcm;
    int64_t samplesDone = 0;
    for (int k = 0; k < frames; ++k) {
        if (pattern == "opening") Opening(px, o.width, o.height, k, frames);
        else Bands(px, o.width, o.height, k);
        if (!encoder.AddPicture(px.data(), static_cast<size_t>(o.width) * 4)) {
            std::fprintf(stderr, "vekmovie: a picture does not encode\n");
            return 1;
        }
        if (!o.withSound) continue;
        // The sound of this picture's time: samples up to the next picture.
        const int64_t until = int64_t(k + 1) * 44100 / o.fps;
        const auto n = static_cast<size_t>(until - samplesDone);
        pcm.assign(n * 2, 0);
        if (sound) {
            sound->ReadAudio(pcm.data(), n);
        } else {
            for (size_t i = 0; i < n; ++i) {
                const double t = double(samplesDone + int64_t(i)) / 44100;
                pcm[i * 2] = pcm[i * 2 + 1] = static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * tone * t)));
            }
        }
        // A short fade at both ends, so the sound neither clicks in nor out.
        for (size_t i = 0; i < n; ++i) {
            const int64_t at = samplesDone + int64_t(i), left = int64_t(frames) * 44100 / o.fps - at;
            const int64_t edge = std::min<int64_t>(std::min<int64_t>(at, left), 2205);
            if (edge < 2205 && sound)
                for (int c = 0; c < 2; ++c) pcm[i * 2 + c] = static_cast<int16_t>(pcm[i * 2 + c] * edge / 2205);
        }
        samplesDone = until;
        if (!encoder.AddSound(pcm.data(), n)) {
            std::fprintf(stderr, "vekmovie: the sound does not encode\n");
            return 1;
        }
    }
    if (!encoder.Finish(error)) {
        std::fprintf(stderr, "vekmovie: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
