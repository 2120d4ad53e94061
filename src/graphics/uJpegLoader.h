// TJpegLoader: a row-by-row JPEG decoder for the motion-movie decoder.
//
// The owner sets two events: OnHeader, called once after the header is read
// with (width, height, format), format 3 for a greyscale JPEG and 6 for a
// colour one; and OnRow, called for every output row in order with the row's
// bytes (width bytes of grey, or width * 3 bytes R, G, B) and its index.
// A corrupt or truncated JPEG stops decoding and Decode returns false.
//
// DecodeOpaque and DecodeAlpha decode straight into a picture's rows, for
// movies whose frames are decoded while the screen is composed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/MemoryStream.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {

class TJpegLoader {
public:
    using THeaderEvent = std::function<void(int32_t width, int32_t height, int32_t format)>;
    using TRowEvent = std::function<void(const uint8_t* row, int32_t index)>;

    THeaderEvent OnHeader;
    TRowEvent OnRow;

    // Decodes the JPEG from the stream's position to its end; false for a
    // nil or empty stream and for data the decoder rejects.
    bool Decode(TMemoryStream* stream);
    // What went wrong in the last Decode (empty after success).
    const std::string& Error() const { return error_; }

    // Decodes a JPEG into opaque 32-bit pixels (a grey JPEG gives equal
    // colour channels), giving `bitmap` the JPEG's size when it differs.
    // False when the data is rejected; the bitmap may then be partly
    // written.
    bool DecodeOpaque(std::span<const uint8_t> data, TBitmap& bitmap);
    // Decodes a JPEG's grey level into the alpha bytes of `bitmap` where the
    // two overlap; the pixels outside the JPEG keep their alpha.
    bool DecodeAlpha(std::span<const uint8_t> data, TBitmap& bitmap);

private:
    std::string error_;
    std::vector<uint8_t> greyRow_;
};

}  // namespace vek
