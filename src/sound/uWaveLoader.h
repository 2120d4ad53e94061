// Static sounds: decoded PCM at the output format (44,100 Hz, 16-bit
// stereo), the WAV reader that produces it, and the wave-data cache that
// keeps decoded effects for every channel that plays them.
//
// The WAV reader walks the RIFF chunks with bounds on every size: a chunk
// that claims more than the file holds, a "fmt " chunk shorter than its
// fields or a format other than 16-bit PCM at 22,050 or 44,100 Hz, mono or
// stereo, fails with a message; "data" is cut to the bytes present and to
// whole frames.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/uCache.h"

namespace vek {

inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputBytesPerSecond = 176400;  // 44,100 frames x 4 bytes

// Decoded sound at the output format: interleaved left/right samples.
struct TWaveData {
    std::vector<int16_t> samples;
    size_t Frames() const { return samples.size() / 2; }
    size_t Bytes() const { return samples.size() * 2; }
};

// Decodes a WAV file into `out`. False with `error` set when the file is not
// a WAV file the engine plays.
bool ReadWave(std::span<const uint8_t> file, TWaveData& out, std::string* error);

// Decodes a static sound by its extension: ".wav" or ".ogg".
bool DecodeStaticSound(std::string_view name, std::span<const uint8_t> file, TWaveData& out, std::string* error);

// The cache of decoded static sounds, keyed by the folded name. Names that
// contain "$$$" are generated in memory and never cached. The sound object
// owns one (TSound::Waves).
class TWaveDataManager : public TCache<TWaveData> {
public:
    // The decoded sound for `name` from the file bytes in `stream`; null with
    // `error` set when it does not decode.
    std::shared_ptr<TWaveData> GetSound(TMemoryStream& stream, std::string_view name, std::string* error);

protected:
    std::shared_ptr<TWaveData> Load(TMemoryStream* stream, size_t length, std::string_view name) override;
    uint64_t SizeOf(const TWaveData& object) const override { return object.Bytes(); }

private:
    std::string lastError_;
};

}  // namespace vek
