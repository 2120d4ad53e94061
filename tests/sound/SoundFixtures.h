// Sound fixtures made by the tests themselves: WAV files from our own
// writer, Ogg Vorbis files from libvorbisenc (fixed serial number and
// settings, so the bytes are the same on every run).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek::test {

// A RIFF WAVE file: 16-bit PCM, `channels` interleaved. `extraChunks` are
// whole chunks (tag, size, body) placed between "fmt " and "data".
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate,
                             const std::vector<uint8_t>& extraChunks = {}, int bits = 16, int formatTag = 1);

// An Ogg Vorbis file of the interleaved samples, with user comments
// ("NAME=value").
std::vector<uint8_t> MakeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                             const std::vector<std::string>& comments = {});

// A deterministic test signal: a sum of two sines with a little noise,
// `frames` frames of `channels` channels, at about `amplitude`.
std::vector<int16_t> Signal(size_t frames, int channels, int amplitude, uint32_t seed = 1);

// Decodes an Ogg file straight through libvorbisfile (ov_read), the
// reference the engine's output is compared with.
std::vector<int16_t> DecodeReference(const std::vector<uint8_t>& ogg, int64_t startSample = 0, int64_t frames = -1);

}  // namespace vek::test
