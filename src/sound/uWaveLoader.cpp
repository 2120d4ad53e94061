// The WAV reader and the wave-data cache (see uWaveLoader.h).
#include "sound/uWaveLoader.h"

#include <algorithm>
#include <cstring>

#include "base/ByteStream.h"
#include "base/Names.h"
#include "sound/OggDataLib.h"

namespace vek {
namespace {

bool Fail(std::string* error, const char* why) {
    // Returns false so that callers can write return Fail(...) in one step.
    if (error) *error = why;
    return false;
}

// Compares exactly four bytes, case-sensitive, against a four-character tag.
bool IsTag(std::span<const uint8_t> tag, const char* name) { return std::memcmp(tag.data(), name, 4) == 0; }

// Widens 16-bit PCM to 44,100 Hz stereo: a mono sample goes to both sides,
// and at 22,050 Hz every frame is written twice.
void Widen(const uint8_t* data, size_t frames, int channels, int rate, TWaveData& out) {
    // Any rate other than 22050 writes each frame once; ReadWave passes only 22050 or 44100.
    const int repeat = rate == 22050 ? 2 : 1;
    // Two samples per output frame, doubled at 22050: 1000 mono frames at 22050 give 4000 samples,
    // 8000 bytes.
    out.samples.resize(frames * 2 * static_cast<size_t>(repeat));
    int16_t* dst = out.samples.data();
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = data + i * static_cast<size_t>(channels) * 2;
        // Builds each little-endian 16-bit sample from two bytes and reinterprets it as signed.
        const auto left = static_cast<int16_t>(p[0] | (p[1] << 8));
        const auto right = channels == 2 ? static_cast<int16_t>(p[2] | (p[3] << 8)) : left;
        for (int r = 0; r < repeat; ++r) {
            *dst++ = left;
            *dst++ = right;
        }
    }
}

}  // namespace

bool ReadWave(std::span<const uint8_t> file, TWaveData& out, std::string* error) {
    // Clears the output first, so a failure leaves no samples behind.
    out.samples.clear();
    ByteReader in(file);
    auto riff = in.View(4);
    const uint32_t riffSize = in.U32();
    auto form = in.View(4);
    if (!in.Ok() || !IsTag(riff, "RIFF") || !IsTag(form, "WAVE")) return Fail(error, "not a RIFF WAVE file");
    // The RIFF size may be wrong in files from careless writers; the file's
    // own length bounds the walk either way.
    (void)riffSize;
    bool haveFormat = false;
    int channels = 0, rate = 0;
    // The walk continues while a whole 8-byte chunk header remains. Shorter trailing bytes end the
    // loop with a missing-chunk message.
    while (in.Remaining() >= 8) {
        auto tag = in.View(4);
        const uint32_t size = in.U32();
        if (IsTag(tag, "fmt ")) {
            // A size of at least 16 covers the six fields read next; a size past the remaining
            // bytes fails before any of them are read.
            if (size < 16 || size > in.Remaining()) return Fail(error, "the fmt chunk is shorter than its fields");
            const size_t start = in.Position();
            const uint16_t formatTag = in.U16();
            channels = in.U16();
            rate = static_cast<int>(in.U32());
            in.U32();  // bytes per second: derived, not trusted
            in.U16();  // block align: derived, not trusted
            const uint16_t bits = in.U16();
            if (formatTag != 1) return Fail(error, "the format is not PCM");
            if (channels != 1 && channels != 2) return Fail(error, "only mono and stereo are played");
            if (rate != 22050 && rate != 44100) return Fail(error, "only 22,050 and 44,100 Hz are played");
            if (bits != 16) return Fail(error, "only 16-bit samples are played");
            // Skips any extension bytes beyond the 16 read. A later "fmt " chunk would replace
            // this format.
            in.Seek(start + size);
            haveFormat = true;
        } else if (IsTag(tag, "data")) {
            if (!haveFormat) return Fail(error, "the data chunk comes before the fmt chunk");
            const size_t frameBytes = static_cast<size_t>(channels) * 2;
            // The size is capped to the bytes present and then to whole frames. A stereo size of
            // 10 gives 2 frames, dropping 2 bytes.
            const size_t bytes = std::min<size_t>(size, in.Remaining());
            const size_t frames = bytes / frameBytes;
            // Samples are read straight from the file at the reader's position, and the first data
            // chunk ends the walk.
            Widen(file.data() + in.Position(), frames, channels, rate, out);
            return true;
        } else if (IsTag(tag, "fact") || IsTag(tag, "LIST")) {
            if (size > in.Remaining()) return Fail(error, "a chunk runs past the end of the file");
            in.Skip(size);
        } else {
            return Fail(error, "an unknown chunk comes before the data chunk");
        }
        // Chunks of odd size are followed by a pad byte.
        if (size & 1) in.Skip(std::min<size_t>(1, in.Remaining()));
        if (!in.Ok()) return Fail(error, "the file ends inside a chunk");
    }
    return Fail(error, haveFormat ? "the file has no data chunk" : "the file has no fmt chunk");
}

bool DecodeStaticSound(std::string_view name, std::span<const uint8_t> file, TWaveData& out, std::string* error) {
    // Extensions are matched on the folded name, so the case of the name in the call does not
    // decide the decoder.
    const std::string folded = FoldCase(name);
    auto endsWith = [&](std::string_view ext) {
        return folded.size() >= ext.size() && folded.compare(folded.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (endsWith(".wav")) return ReadWave(file, out, error);
    if (endsWith(".ogg")) return TOggData::DecodeWhole(file, out, error);
    return Fail(error, "the file is neither .wav nor .ogg");
}

std::shared_ptr<TWaveData> TWaveDataManager::GetSound(TMemoryStream& stream, std::string_view name, std::string* error) {
    lastError_.clear();
    // Rewinds the stream, so decoding starts at its first byte whatever its position was.
    stream.Seek(0);
    std::shared_ptr<TWaveData> data;
    // A name with "$$$" anywhere is decoded afresh through Load and kept out of the cache; other
    // names go through the cache's Get. lastError_ is cleared first, so a copied message belongs
    // to this call.
    if (name.find("$$$") != std::string_view::npos) {
        data = Load(&stream, stream.Size(), name);
    } else {
        data = Get(&stream, stream.Size(), name);
    }
    if (!data && error) *error = lastError_;
    return data;
}

std::shared_ptr<TWaveData> TWaveDataManager::Load(TMemoryStream* stream, size_t length, std::string_view name) {
    if (!stream) return nullptr;
    const size_t start = stream->Position();
    // The length is cut to the bytes between the current position and the end.
    length = std::min(length, stream->Size() - start);
    auto data = std::make_shared<TWaveData>();
    // Decodes into a fresh object and writes any error into lastError_, which GetSound copies to
    // its caller.
    const bool ok = DecodeStaticSound(name, std::span<const uint8_t>(stream->Data() + start, length), *data, &lastError_);
    // The stream is left just after the decoded span whether decoding succeeded or not.
    stream->Seek(start + length);
    return ok ? data : nullptr;
}

}  // namespace vek
