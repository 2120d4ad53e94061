// TARGB8888Manager: the image cache. The engine owns one (capacity 0 until
// its settings give the budget) and lends it to the picture loaders.
//
// Decoded pictures are shared by name (folded by FoldCase, so "A.PNG" and
// "a.png" are one entry) and idle ones are kept within the byte budget of
// the cache, counting width x height x 4 bytes per picture. Names containing
// "$$$" are pictures the engine generated (screenshots, thumbnails): they
// are never cached, each Get decodes a fresh picture that only the caller
// holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "graphics/ARGB8888Lib.h"
#include "storage/uCache.h"

namespace vek {

class TARGB8888Manager : public TCache<TARGB8888> {
public:
    // The picture for `name`, decoded from `length` bytes of `stream` on a
    // miss (0: to the end of the stream). Afterwards the stream stands
    // `length` bytes after where it stood, whether it was read or not.
    // nullptr when the file does not decode (an unknown extension included).
    std::shared_ptr<TARGB8888> Get(TMemoryStream* stream, size_t length, std::string_view name);

    // Why the last decode failed ("" when it did not); the cache itself
    // reports nothing.
    const TImageLoadResult& LastError() const { return lastError_; }
    // Number of pictures decoded so far (a miss or a "$$$" name).
    uint64_t DecodeCount() const { return decodeCount_; }

protected:
    std::shared_ptr<TARGB8888> Load(TMemoryStream* stream, size_t length, std::string_view name) override;
    uint64_t SizeOf(const TARGB8888& picture) const override {
        return static_cast<uint64_t>(picture.Width()) * static_cast<uint64_t>(picture.Height()) * 4;
    }

private:
    TImageLoadResult lastError_;
    uint64_t decodeCount_ = 0;
};

}  // namespace vek
