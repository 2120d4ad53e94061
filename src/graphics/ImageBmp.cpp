// Windows bitmap files: our own reader (every depth and compression that
// pictures of the era use) and the 32-bit writer behind SaveBitmapToStream.
#include "base/ByteStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageDib.h"

namespace vek {
namespace {

// Run-length data (RLE8 or RLE4), always bottom-up. Pixels that the data
// skips stay 0. False when the data ends before the end-of-bitmap mark.
bool DecodeRle(const TDibInfo& info, std::span<const uint8_t> d, TBitmap& bmp) {
    // In RLE4, each count covers nibbles, taking the high nibble first.
    const bool four = info.compression == kBiRle4;
    // These positions are 64-bit, so repeated delta jumps can keep adding without overflow.
    int64_t x = 0, y = 0;
    size_t p = 0;
    // Pixels outside the picture are dropped, but x still advances. y counts from the bottom row,
    // so it is mirrored into a scan line.
    const auto put = [&](uint32_t index) {
        if (x < info.width && y < info.height)
            bmp.ScanLine(info.height - 1 - static_cast<int32_t>(y))[x] = DibPaletteColour(info, index);
        ++x;
    };
    // Every command is a pair of bytes: a count and a value, or 0 followed by an escape code.
    while (p + 2 <= d.size()) {
        const uint32_t n = d[p], c = d[p + 1];
        p += 2;
        if (n > 0) {
            // An encoded run of n = 3 with c = 0x12 in RLE4 gives indices 1, 2, 1.
            for (uint32_t i = 0; i < n; ++i) put(four ? (i & 1 ? c & 15 : c >> 4) : c);
            continue;
        }
        // Escape 0 ends the line. The next pixel goes to column 0 of the row above.
        if (c == 0) {
            x = 0;
            ++y;
        } else if (c == 1) {
            return true;
        } else if (c == 2) {
            if (p + 2 > d.size()) return false;
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {
            // An absolute run of c pixels. RLE4 packs two per byte, so c = 5 takes 3 bytes, and
            // padding to an even count consumes 4.
            const size_t bytes = four ? (c + 1) / 2 : c;
            if (p + bytes > d.size()) return false;
            for (uint32_t i = 0; i < c; ++i) put(four ? (i & 1 ? d[p + i / 2] & 15 : d[p + i / 2] >> 4) : d[p + i]);
            p += bytes + (bytes & 1);
        }
        // Filling the last row ends decoding even without an end-of-bitmap mark.
        if (y >= info.height) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<TBitmap> DecodeBmp(std::span<const uint8_t> data, std::string* error) {
    std::string why;
    const auto fail = [&](std::string text) -> std::unique_ptr<TBitmap> {
        if (error) *error = "bitmap: " + text;
        return nullptr;
    };
    ByteReader rd(data);
    // After the signature, the 8 skipped bytes are the file size and the reserved fields; then
    // comes the pixel offset.
    if (rd.U8() != 'B' || rd.U8() != 'M') return fail("no BM signature");
    rd.Skip(8);
    const uint32_t offBits = rd.U32();
    TDibInfo info;
    if (!rd.Ok()) return fail("file header runs past the end of the file");
    // The information header starts right after the 14-byte file header.
    if (!ReadDibInfo(rd, 14, info, why)) return fail(why);
    if (offBits >= data.size()) return fail("pixel data starts past the end of the file");
    // Only 32-bit files are flagged as carrying alpha, matching DecodeDibRow's zero alpha for
    // other depths.
    auto bmp = std::make_unique<TBitmap>(info.width, info.height, info.bits == 32);
    if (bmp->Empty()) return fail("picture too large");
    const std::span<const uint8_t> pixels = data.subspan(offBits);
    // Run-length data has no fixed stride, so it skips the size check below and checks lengths as
    // it decodes.
    if (info.compression == kBiRle8 || info.compression == kBiRle4) {
        if (!DecodeRle(info, pixels, *bmp)) return fail("run-length data ends early");
        return bmp;
    }
    const size_t stride = DibStride(info.width, info.bits);
    // Dividing instead of multiplying stride by height means a huge height cannot overflow the
    // check.
    if (pixels.size() / stride < static_cast<size_t>(info.height))
        return fail("pixel data runs past the end of the file");
    for (int32_t i = 0; i < info.height; ++i)
        DecodeDibRow(info, pixels.data() + i * stride, bmp->ScanLine(info.topDown ? i : info.height - 1 - i));
    return bmp;
}

namespace {

// The file and info headers of a bottom-up, uncompressed bitmap whose
// pixel rows follow at once.
ByteWriter BmpHeader(uint32_t w, uint32_t h, uint16_t bits, uint32_t imageBytes) {
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    // The file size is the 14-byte file header plus the 40-byte information header plus the
    // pixels. The offset below points just past both headers.
    out.U32(14 + 40 + imageBytes);
    out.U32(0);
    out.U32(14 + 40);
    out.U32(40);
    out.I32(static_cast<int32_t>(w));
    out.I32(static_cast<int32_t>(h));
    // One plane; the two zero fields below are resolutions, and the last two are colours used and
    // important.
    out.U16(1);
    out.U16(bits);
    out.U32(kBiRgb);
    out.U32(imageBytes);
    out.I32(0);
    out.I32(0);
    out.U32(0);
    out.U32(0);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeBmp32(const TBitmap& bitmap) {
    const uint32_t w = static_cast<uint32_t>(bitmap.Width()), h = static_cast<uint32_t>(bitmap.Height());
    // A 100 x 50 picture gives 20000 bytes. Four-byte pixels need no row padding.
    const uint32_t imageBytes = w * h * 4;
    ByteWriter out = BmpHeader(w, h, 32, imageBytes);
    // This counts y from h - 1 down to 0, so files are bottom-up, and a zero height writes no
    // rows.
    for (uint32_t y = h; y-- > 0;) {
        const uint32_t* row = bitmap.ScanLine(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) out.U32(row[x]);
    }
    return out.Take();
}

std::vector<uint8_t> EncodeBmp15(const TBitmap& bitmap) {
    const uint32_t w = static_cast<uint32_t>(bitmap.Width()), h = static_cast<uint32_t>(bitmap.Height());
    // Rows are padded to four bytes: width 3 needs 6 bytes and stores 8.
    const uint32_t stride = (w * 2 + 3) & ~3u;
    const uint32_t imageBytes = stride * h;
    ByteWriter out = BmpHeader(w, h, 16, imageBytes);
    for (uint32_t y = h; y-- > 0;) {
        const uint32_t* row = bitmap.ScanLine(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = row[x];
            // Each channel keeps its top five bits: 0x00FF8040 gives red 31, green 16, blue 8,
            // stored as 8 | 16 << 5 | 31 << 10 = 32264.
            out.U16(static_cast<uint16_t>(((c >> 3) & 0x1F) | (((c >> 11) & 0x1F) << 5) | (((c >> 19) & 0x1F) << 10)));
        }
        out.Zeros(stride - w * 2);
    }
    return out.Take();
}

}  // namespace vek
