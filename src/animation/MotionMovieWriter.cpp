// Writing ".m" motion movies (see MotionMovieWriter.h).
#include "animation/MotionMovieWriter.h"

#include "base/ByteStream.h"

namespace vek {
namespace {

// Size of a record head in bytes: seven 32-bit fields. A linked frame's record is this head alone.
constexpr size_t kRecordHead = 28;

// Writes exactly eight bytes and no terminator; each tag passed here is eight characters, padded
// with spaces.
void Tag(ByteWriter& w, const char (&text)[9]) { w.Bytes(text, 8); }

// Any LinkTo of 0 or more writes a head alone, even one naming no frame. For example, 100 bytes of
// own data give a 128-byte record.
size_t RecordSize(const TMotionMovieFrame& f) { return kRecordHead + (f.LinkTo >= 0 ? 0 : f.Data.size()); }

}  // namespace

// The first pass fixes each record's offset so each head can store relative distances. For
// example, records of 28, 128 and 28 bytes sit at 0, 28 and 156, so frame 1's Next is 128 and its
// Prev is -28.
std::vector<uint8_t> WriteMotionMovie(const TMotionMovieFile& file) {
    const size_t n = file.Frames.size();
    std::vector<size_t> offsets(n);
    size_t framesSize = 0;
    for (size_t i = 0; i < n; ++i) {
        offsets[i] = framesSize;
        framesSize += RecordSize(file.Frames[i]);
    }

    ByteWriter w;
    Tag(w, "VEKMOVIE");
    w.U32(0);
    Tag(w, "SOUND   ");
    w.U32(0);
    w.U32(static_cast<uint32_t>(file.Sound.size()));
    w.U32(0);
    w.Bytes(file.Sound.data(), file.Sound.size());
    Tag(w, "MOVIE   ");
    w.U32(0);
    w.U32(file.Length);
    w.U32(static_cast<uint32_t>(n));
    w.U32(0);
    w.U32(0);
    // The frame area's byte count, summed in the first pass.
    w.U32(static_cast<uint32_t>(framesSize));
    for (size_t i = 0; i < n; ++i) {
        const TMotionMovieFrame& f = file.Frames[i];
        // The holder is LinkTo when it names an existing frame, otherwise the frame itself. An
        // out-of-range link then yields a Link of 0.
        const size_t holder = f.LinkTo >= 0 && static_cast<size_t>(f.LinkTo) < n ? static_cast<size_t>(f.LinkTo) : i;
        const int64_t here = static_cast<int64_t>(offsets[i]);
        w.I32(i + 1 < n ? static_cast<int32_t>(static_cast<int64_t>(offsets[i + 1]) - here) : 0);
        w.I32(i > 0 ? static_cast<int32_t>(static_cast<int64_t>(offsets[i - 1]) - here) : 0);
        // By default a linked frame takes its holder's number, so it shares the holder's identity.
        w.I32(f.DataId >= 0 ? f.DataId : static_cast<int32_t>(holder));
        w.I32(0);
        // The holder's distance from this record; 0 for a record holding its own data.
        w.I32(f.LinkTo >= 0 ? static_cast<int32_t>(static_cast<int64_t>(offsets[holder]) - here) : 0);
        if (f.LinkTo >= 0) {
            w.I32(0);
            w.I32(0);
        } else {
            w.I32(static_cast<int32_t>(f.Data.size()));
            w.I32(f.Format);
            w.Bytes(f.Data.data(), f.Data.size());
        }
    }
    Tag(w, "INDEX   ");
    w.U32(0);
    std::vector<size_t> entries;
    if (file.IndexStep > 0)
        for (size_t i = 0; i < n; i += static_cast<size_t>(file.IndexStep)) entries.push_back(i);
    w.U32(static_cast<uint32_t>(entries.size()));
    for (size_t i : entries) {
        w.U32(static_cast<uint32_t>(i));
        w.U32(static_cast<uint32_t>(offsets[i]));
    }
    return w.Take();
}

std::vector<uint8_t> RawFrameData(uint32_t width, uint32_t height, std::span<const uint8_t> rows) {
    ByteWriter w;
    w.U32(width);
    w.U32(height);
    w.Bytes(rows.data(), rows.size());
    return w.Take();
}

std::vector<uint8_t> EncodeRawFrame(int32_t format, const TBitmap& picture) {
    ByteWriter w;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint32_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            switch (format) {
                case 16:
                    w.U8(static_cast<uint8_t>(b));
                    w.U8(static_cast<uint8_t>(g));
                    w.U8(static_cast<uint8_t>(r));
                    break;
                case 17: w.U32(p); break;
                // Keeps each channel's high bits: red 255 becomes 31 at bit 11, and green 128
                // becomes 32 at bit 5.
                case 18: w.U16(static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))); break;
                case 19: w.U16(static_cast<uint16_t>((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4))); break;
                // Any other format writes no pixels, leaving only width and height.
                default: break;
            }
        }
    }
    const std::vector<uint8_t> rows = w.Take();
    return RawFrameData(static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()), rows);
}

std::vector<uint8_t> JpegAlphaFrameData(std::span<const uint8_t> colour, std::span<const uint8_t> grey) {
    ByteWriter w;
    // Each picture is prefixed by its byte count, so the grey JPEG starts right after the colour
    // one.
    w.U32(static_cast<uint32_t>(colour.size()));
    w.Bytes(colour.data(), colour.size());
    w.U32(static_cast<uint32_t>(grey.size()));
    w.Bytes(grey.data(), grey.size());
    return w.Take();
}

}  // namespace vek
