// TMotionDataManager: the cache of decoded motion data, so that every player
// of one file decodes its data block once; the engine owns one and lends it
// to every player (TAnimationBMP::UseCaches). Keyed by the
// player's full name followed by "_Data"; capacity 0, so data lives exactly
// as long as some player holds it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "animation/AnimationData.h"
#include "storage/uCache.h"

namespace vek {

// A 16-byte tag: the ASCII name up to the first zero byte, folded.
std::string ReadTag(ByteReader& reader);
void WriteTag(ByteWriter& writer, std::string_view tag);

// Parses an expanded data block of the given tag version (10, 11 or 12).
// nullptr, with the reason in `error`, when it is damaged.
std::shared_ptr<TABMPData10> ParseDataBlock(std::span<const uint8_t> bytes, int version, std::string* error);

class TMotionDataManager : public TCache<TABMPData10> {
public:
    // Number of data blocks decoded so far.
    uint64_t DecodeCount() const { return decodeCount_; }
    const std::string& LastError() const { return lastError_; }

protected:
    // Reads the data block at the stream's position (tag, size, compressed
    // bytes) and leaves the stream at the block's end.
    std::shared_ptr<TABMPData10> Load(TMemoryStream* stream, size_t length, std::string_view name) override;
    uint64_t SizeOf(const TABMPData10& data) const override { return data.EstimatedSize(); }

private:
    uint64_t decodeCount_ = 0;
    std::string lastError_;
};

}  // namespace vek
