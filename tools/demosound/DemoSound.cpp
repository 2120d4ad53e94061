// demosound: writes the demo game's sounds (looping music, a voiced line and
// an effect) from synthesised signals, so the demo carries no recorded
// material. The files come out the same on every run; the build writes them:
//   demosound OUTDIR/sound
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SoundFixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Four bars of soft chords, 5 seconds at 44,100 Hz stereo; the loop goes
// from 1 s back at the end of the file.
std::vector<int16_t> Music() {
    const double chords[4][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
    const size_t frames = 44100 * 5;
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100;
        const int bar = static_cast<int>(t / 1.25) % 4;
        const double inBar = std::fmod(t, 1.25);
        const double env = std::min(1.0, inBar * 8) * std::exp(-inBar * 1.2);
        double l = 0, r = 0;
        for (int k = 0; k < 3; ++k) {
            const double v = std::sin(2 * kPi * chords[bar][k] * t);
            l += v * (k == 2 ? 0.6 : 1.0);
            r += v * (k == 0 ? 0.6 : 1.0);
        }
        s[i * 2] = static_cast<int16_t>(l * env * 3000);
        s[i * 2 + 1] = static_cast<int16_t>(r * env * 3000);
    }
    return s;
}

// A vowel-like line: a gliding pitch through two formants, 22,050 Hz mono.
std::vector<int16_t> Voice() {
    const size_t frames = 22050 * 6 / 5;
    std::vector<int16_t> s(frames);
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 22050;
        const double pitch = 180 + 40 * std::sin(2 * kPi * 1.5 * t);
        phase += 2 * kPi * pitch / 22050;
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            const double f = pitch * h;
            const double formant = std::exp(-std::pow((f - 700) / 300, 2)) + 0.6 * std::exp(-std::pow((f - 1200) / 400, 2));
            v += formant * std::sin(phase * h) / h;
        }
        const double syllable = 0.5 - 0.5 * std::cos(2 * kPi * 3 * t);
        s[i] = static_cast<int16_t>(v * syllable * 9000);
    }
    return s;
}

// A slower night theme: arpeggios over minor chords, 6.4 seconds at
// 44,100 Hz stereo, looping from its start.
std::vector<int16_t> Night() {
    const double chords[4][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}, {164.81, 207.65, 246.94}};
    const size_t frames = 44100 * 32 / 5;
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100;
        const int bar = static_cast<int>(t / 1.6) % 4;
        const double inNote = std::fmod(t, 0.4);
        const int note = static_cast<int>(t / 0.4) % 4;
        const double f = chords[bar][note % 3] * (note == 3 ? 2 : 1);
        const double env = std::min(1.0, inNote * 40) * std::exp(-inNote * 5);
        const double pad = 0.35 * std::sin(2 * kPi * chords[bar][0] / 2 * t);
        const double v = std::sin(2 * kPi * f * t) * env + pad;
        s[i * 2] = static_cast<int16_t>(v * (note % 2 ? 2600 : 3400));
        s[i * 2 + 1] = static_cast<int16_t>(v * (note % 2 ? 3400 : 2600));
    }
    return s;
}

// A short chime, 22,050 Hz mono.
std::vector<int16_t> Chime() {
    const size_t frames = 22050 * 3 / 10;
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 22050;
        s[i] = static_cast<int16_t>((std::sin(2 * kPi * 1318.5 * t) + 0.5 * std::sin(2 * kPi * 1975.5 * t)) *
                                    std::exp(-t * 12) * 9000);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demosound FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = Write(dir + "/bgm.ogg", vek::test::MakeOgg(Music(), 2, 44100, {"TITLE=Vek demo", "COMMENT=*looptime,0,1.0,5.0,-1"}));
    ok = Write(dir + "/night.ogg", vek::test::MakeOgg(Night(), 2, 44100, {"TITLE=Vek demo night"})) && ok;
    ok = Write(dir + "/voice.ogg", vek::test::MakeOgg(Voice(), 1, 22050)) && ok;
    ok = Write(dir + "/chime.wav", vek::test::MakeWav(Chime(), 1, 22050)) && ok;
    if (!ok) std::fprintf(stderr, "demosound: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
