// Device-independent bitmap headers and rows (see ImageDib.h).
#include "graphics/ImageDib.h"

#include "graphics/ARGB8888Lib.h"

namespace vek {

bool ReadDibInfo(ByteReader& rd, size_t base, TDibInfo& info, std::string& why) {
    const uint32_t headerSize = rd.U32();
    uint32_t colours = 0, masks[3] = {0, 0, 0};
    size_t entryBytes = 4;
    // The 12-byte core header has 16-bit sizes and colour-table entries of 3 bytes.
    if (headerSize == 12) {
        info.width = rd.U16();
        info.height = rd.I16();
        rd.U16();
        info.bits = rd.U16();
        entryBytes = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        info.width = rd.I32();
        info.height = rd.I32();
        rd.U16();
        info.bits = rd.U16();
        info.compression = rd.U32();
        // Skips the image size and the two resolutions. The field after `colours` (colours
        // important) is read and dropped.
        rd.Skip(12);
        colours = rd.U32();
        rd.U32();
        const bool fields = info.compression == kBiBitfields || info.compression == kBiAlphaBitfields;
        // Masks are part of longer headers and follow the 40-byte one.
        if (headerSize >= 52 || fields) {
            // Masks always sit at offset 40 from the header's start, whether they belong to a
            // longer header or follow a 40-byte one.
            rd.Seek(base + 40);
            for (uint32_t& m : masks) m = rd.U32();
        }
        // A 40-byte header with bit fields is followed by 12 bytes of masks, or 16 bytes with an
        // alpha mask. The seek lands on the colour table.
        rd.Seek(base + headerSize +
                (headerSize == 40 && fields ? (info.compression == kBiAlphaBitfields ? 16 : 12) : 0));
    } else {
        why = "unknown header size " + std::to_string(headerSize);
        return false;
    }
    if (!rd.Ok()) {
        why = "header runs past the end of the file";
        return false;
    }
    info.topDown = info.height < 0;
    // The magnitude is taken in 64 bits, so a height of INT32_MIN negates without overflow, and
    // width * h below is a 64-bit product.
    const int64_t h = info.height < 0 ? -int64_t{info.height} : info.height;
    if (info.width <= 0 || h <= 0 || info.width > TBitmap::kMaxSide || h > TBitmap::kMaxSide ||
        info.width * h > TBitmap::kMaxPixels) {
        why = "unsupported size " + std::to_string(info.width) + " x " + std::to_string(info.height);
        return false;
    }
    info.height = static_cast<int32_t>(h);
    const uint32_t bits = info.bits, c = info.compression;
    // Run-length files are accepted only bottom-up.
    const bool valid =
        (c == kBiRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (c == kBiRle8 && bits == 8 && !info.topDown) || (c == kBiRle4 && bits == 4 && !info.topDown) ||
        ((c == kBiBitfields || c == kBiAlphaBitfields) && (bits == 16 || bits == 32));
    if (!valid) {
        why = "unsupported format: " + std::to_string(bits) + " bits, compression " + std::to_string(c);
        return false;
    }
    // Uncompressed 16- and 32-bit pixels get the fixed 5-5-5 and 8-8-8 masks. Palette depths and
    // 24-bit pixels do not use masks.
    if (c == kBiRgb && bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (c == kBiRgb && bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    info.r = TMaskChannel(masks[0]);
    info.g = TMaskChannel(masks[1]);
    info.b = TMaskChannel(masks[2]);
    if (bits <= 8) {
        // A colour count of 0, or one above what the depth allows, means a full table: 8 bits with
        // `colours` 16 reads 16 entries, and with 0 it reads 256.
        const size_t count = colours == 0 || colours > (1u << bits) ? (1u << bits) : colours;
        // The whole table is checked before reading, so a short file fails here rather than
        // partway through.
        if (rd.Remaining() < count * entryBytes) {
            why = "colour table runs past the end of the file";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t bgr = rd.U8() | rd.U8() << 8 | rd.U8() << 16;
            if (entryBytes == 4) rd.U8();
            info.palette.push_back(bgr);
        }
    }
    return true;
}

void DecodeDibRow(const TDibInfo& info, const uint8_t* s, uint32_t* out) {
    const int32_t w = info.width;
    switch (info.bits) {
        case 1:
        case 4:
        case 8: {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 uses shift 4 and x = 1
            // uses shift 0.
            const uint32_t perByte = 8 / info.bits, mask = (1u << info.bits) - 1;
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t byte = s[x / perByte];
                const uint32_t shift = 8 - info.bits * (x % perByte + 1);
                // Indices beyond the colour table decode as black through DibPaletteColour.
                out[x] = DibPaletteColour(info, (byte >> shift) & mask);
            }
            break;
        }
        case 16:
            for (int32_t x = 0; x < w; ++x) {
                // Pixels are little-endian. A 5-bit field of 31 scales to (31 * 255 + 15) / 31 =
                // 255.
                const uint32_t p = s[2 * x] | s[2 * x + 1] << 8;
                out[x] = info.r.From(p) << 16 | info.g.From(p) << 8 | info.b.From(p);
            }
            break;
        case 24:
            // Bytes are stored blue, green, red; alpha stays 0.
            for (int32_t x = 0; x < w; ++x) out[x] = s[3 * x] | s[3 * x + 1] << 8 | s[3 * x + 2] << 16;
            break;
        // Header validation leaves 32 as the only other depth, so this branch is the 32-bit one.
        default:
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p =
                    s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16 | static_cast<uint32_t>(s[4 * x + 3]) << 24;
                // The fourth byte passes through as alpha whatever the masks say, while the
                // colours go through their masks.
                out[x] = (p & 0xFF000000u) | info.r.From(p) << 16 | info.g.From(p) << 8 | info.b.From(p);
            }
            break;
    }
}

}  // namespace vek
