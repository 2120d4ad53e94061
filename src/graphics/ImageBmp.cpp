// Windows bitmap files: our own reader (every depth and compression that
// pictures of the era use) and the 32-bit writer behind SaveBitmapToStream.
#include <bit>

#include "base/ByteStream.h"
#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

enum : uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6 };

// An 8-bit channel from a pixel by its mask; narrower fields are scaled up
// to 0..255 with rounding, wider ones keep their top 8 bits.
struct TMaskChannel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit TMaskChannel(uint32_t m = 0) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    uint32_t From(uint32_t p) const {
        if (bits == 0) return 0;
        const uint32_t v = (p & mask) >> shift;
        if (bits >= 8) return (v >> (bits - 8)) & 0xFF;
        const uint32_t max = (1u << bits) - 1;
        return (v * 255 + max / 2) / max;
    }
};

struct TBmpInfo {
    int32_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bits = 0, compression = kBiRgb;
    TMaskChannel r, g, b;
    std::vector<uint32_t> palette;
};

bool ReadInfo(ByteReader& rd, size_t size, TBmpInfo& info, std::string& why) {
    const uint32_t headerSize = rd.U32();
    uint32_t colours = 0, masks[3] = {0, 0, 0};
    size_t entryBytes = 4;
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
        rd.Skip(12);
        colours = rd.U32();
        rd.U32();
        const bool fields = info.compression == kBiBitfields || info.compression == kBiAlphaBitfields;
        // Masks are part of longer headers and follow the 40-byte one.
        if (headerSize >= 52 || fields) {
            rd.Seek(14 + 40);
            for (uint32_t& m : masks) m = rd.U32();
        }
        rd.Seek(14 + headerSize + (headerSize == 40 && fields ? (info.compression == kBiAlphaBitfields ? 16 : 12) : 0));
    } else {
        why = "unknown header size " + std::to_string(headerSize);
        return false;
    }
    if (!rd.Ok()) {
        why = "header runs past the end of the file";
        return false;
    }
    info.topDown = info.height < 0;
    const int64_t h = info.height < 0 ? -int64_t{info.height} : info.height;
    if (info.width <= 0 || h <= 0 || info.width > TBitmap::kMaxSide || h > TBitmap::kMaxSide ||
        info.width * h > TBitmap::kMaxPixels) {
        why = "unsupported size " + std::to_string(info.width) + " x " + std::to_string(info.height);
        return false;
    }
    info.height = static_cast<int32_t>(h);
    const uint32_t bits = info.bits, c = info.compression;
    const bool valid =
        (c == kBiRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
        (c == kBiRle8 && bits == 8 && !info.topDown) || (c == kBiRle4 && bits == 4 && !info.topDown) ||
        ((c == kBiBitfields || c == kBiAlphaBitfields) && (bits == 16 || bits == 32));
    if (!valid) {
        why = "unsupported format: " + std::to_string(bits) + " bits, compression " + std::to_string(c);
        return false;
    }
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
        const size_t count = colours == 0 || colours > (1u << bits) ? (1u << bits) : colours;
        if (rd.Remaining() < count * entryBytes || rd.Position() + count * entryBytes > size) {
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

uint32_t PaletteColour(const TBmpInfo& info, uint32_t index) {
    return index < info.palette.size() ? info.palette[index] : 0;
}

void DecodeRow(const TBmpInfo& info, const uint8_t* s, uint32_t* out) {
    const int32_t w = info.width;
    switch (info.bits) {
        case 1:
        case 4:
        case 8: {
            const uint32_t perByte = 8 / info.bits, mask = (1u << info.bits) - 1;
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t byte = s[x / perByte];
                const uint32_t shift = 8 - info.bits * (x % perByte + 1);
                out[x] = PaletteColour(info, (byte >> shift) & mask);
            }
            break;
        }
        case 16:
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p = s[2 * x] | s[2 * x + 1] << 8;
                out[x] = info.r.From(p) << 16 | info.g.From(p) << 8 | info.b.From(p);
            }
            break;
        case 24:
            for (int32_t x = 0; x < w; ++x) out[x] = s[3 * x] | s[3 * x + 1] << 8 | s[3 * x + 2] << 16;
            break;
        default:
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t p =
                    s[4 * x] | s[4 * x + 1] << 8 | s[4 * x + 2] << 16 | static_cast<uint32_t>(s[4 * x + 3]) << 24;
                out[x] = (p & 0xFF000000u) | info.r.From(p) << 16 | info.g.From(p) << 8 | info.b.From(p);
            }
            break;
    }
}

// Run-length data (RLE8 or RLE4), always bottom-up. Pixels that the data
// skips stay 0. False when the data ends before the end-of-bitmap mark.
bool DecodeRle(const TBmpInfo& info, std::span<const uint8_t> d, TBitmap& bmp) {
    const bool four = info.compression == kBiRle4;
    int64_t x = 0, y = 0;
    size_t p = 0;
    const auto put = [&](uint32_t index) {
        if (x < info.width && y < info.height)
            bmp.ScanLine(info.height - 1 - static_cast<int32_t>(y))[x] = PaletteColour(info, index);
        ++x;
    };
    while (p + 2 <= d.size()) {
        const uint32_t n = d[p], c = d[p + 1];
        p += 2;
        if (n > 0) {
            for (uint32_t i = 0; i < n; ++i) put(four ? (i & 1 ? c & 15 : c >> 4) : c);
            continue;
        }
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
            const size_t bytes = four ? (c + 1) / 2 : c;
            if (p + bytes > d.size()) return false;
            for (uint32_t i = 0; i < c; ++i) put(four ? (i & 1 ? d[p + i / 2] & 15 : d[p + i / 2] >> 4) : d[p + i]);
            p += bytes + (bytes & 1);
        }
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
    if (rd.U8() != 'B' || rd.U8() != 'M') return fail("no BM signature");
    rd.Skip(8);
    const uint32_t offBits = rd.U32();
    TBmpInfo info;
    if (!rd.Ok()) return fail("file header runs past the end of the file");
    if (!ReadInfo(rd, data.size(), info, why)) return fail(why);
    if (offBits >= data.size()) return fail("pixel data starts past the end of the file");
    auto bmp = std::make_unique<TBitmap>(info.width, info.height, info.bits == 32);
    if (bmp->Empty()) return fail("picture too large");
    const std::span<const uint8_t> pixels = data.subspan(offBits);
    if (info.compression == kBiRle8 || info.compression == kBiRle4) {
        if (!DecodeRle(info, pixels, *bmp)) return fail("run-length data ends early");
        return bmp;
    }
    const size_t stride = (static_cast<size_t>(info.width) * info.bits + 31) / 32 * 4;
    if (pixels.size() / stride < static_cast<size_t>(info.height))
        return fail("pixel data runs past the end of the file");
    for (int32_t i = 0; i < info.height; ++i)
        DecodeRow(info, pixels.data() + i * stride, bmp->ScanLine(info.topDown ? i : info.height - 1 - i));
    return bmp;
}

std::vector<uint8_t> EncodeBmp32(const TBitmap& bitmap) {
    const uint32_t w = static_cast<uint32_t>(bitmap.Width()), h = static_cast<uint32_t>(bitmap.Height());
    const uint32_t imageBytes = w * h * 4;
    ByteWriter out;
    out.U8('B');
    out.U8('M');
    out.U32(14 + 40 + imageBytes);
    out.U32(0);
    out.U32(14 + 40);
    out.U32(40);
    out.I32(static_cast<int32_t>(w));
    out.I32(static_cast<int32_t>(h));
    out.U16(1);
    out.U16(32);
    out.U32(kBiRgb);
    out.U32(imageBytes);
    out.I32(0);
    out.I32(0);
    out.U32(0);
    out.U32(0);
    for (uint32_t y = h; y-- > 0;) {
        const uint32_t* row = bitmap.ScanLine(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) out.U32(row[x]);
    }
    return out.Take();
}

}  // namespace vek
