// TJpegLoader: a row-by-row JPEG decoder for the motion-movie decoder.
//
// The owner sets two events: OnHeader, called once after the header is read
// with (width, height, format), format 3 for a greyscale JPEG and 6 for a
// colour one; and OnRow, called for every output row in order with the row's
// bytes (width bytes of grey, or width * 3 bytes R, G, B) and its index.
// A corrupt or truncated JPEG stops decoding and Decode returns false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/MemoryStream.h"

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

private:
    std::string error_;
};

}  // namespace vek
