// Windows icon files (see ImageIco.h).
//
// A directory of 16-byte entries gives each image's offset and length; the
// sizes and depths it states are often wrong (0 means 256, PNG images leave
// the depth 0), so the images are ranked by their own headers. A bitmap
// image stores its height doubled: the colour rows are followed by a 1-bit
// mask whose set bits are transparent, used when the colour has no alpha.
#include "graphics/ImageIco.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ByteStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageDib.h"

namespace vek {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int32_t kWindowIconSide = 256;

struct TIconEntry {
    size_t index = 0;
    std::span<const uint8_t> bytes;
    bool png = false;
    int32_t width = 0, height = 0;
    uint32_t depth = 0;
};

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Size and depth from the image's own header; false when it has none we
// can read or its size is out of range.
bool Probe(TIconEntry& e) {
    const auto b = e.bytes;
    if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) {
        if (b.size() < 26 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
        const uint32_t w = BigEndian32(b.data() + 16), h = BigEndian32(b.data() + 20);
        if (w == 0 || h == 0 || w > kIcoMaxSide || h > kIcoMaxSide) return false;
        e.png = true;
        e.width = static_cast<int32_t>(w);
        e.height = static_cast<int32_t>(h);
        const uint8_t colourType = b[25];
        e.depth = colourType == 4 || colourType == 6 ? 32 : colourType == 3 ? 8 : 24;
        return true;
    }
    ByteReader rd(b);
    const uint32_t headerSize = rd.U32();
    int64_t w = 0, h = 0;
    if (headerSize == 12) {
        w = rd.U16();
        h = rd.I16();
        rd.U16();
        e.depth = rd.U16();
    } else {
        w = rd.I32();
        h = rd.I32();
        rd.U16();
        e.depth = rd.U16();
    }
    h = (h < 0 ? -h : h) / 2;
    if (!rd.Ok() || w <= 0 || h <= 0 || w > kIcoMaxSide || h > kIcoMaxSide) return false;
    e.width = static_cast<int32_t>(w);
    e.height = static_cast<int32_t>(h);
    return true;
}

// Window-icon sizes first, largest first; then the oversized ones, smallest
// first; deeper colour first among equal sizes.
bool Better(const TIconEntry& a, const TIconEntry& b) {
    const bool aFits = std::max(a.width, a.height) <= kWindowIconSide;
    const bool bFits = std::max(b.width, b.height) <= kWindowIconSide;
    if (aFits != bFits) return aFits;
    const int64_t aArea = int64_t{a.width} * a.height, bArea = int64_t{b.width} * b.height;
    if (aArea != bArea) return aFits ? aArea > bArea : aArea < bArea;
    return a.depth > b.depth;
}

std::unique_ptr<TBitmap> DecodeDibImage(std::span<const uint8_t> data, std::string& why) {
    ByteReader rd(data);
    TDibInfo info;
    if (!ReadDibInfo(rd, 0, info, why)) return nullptr;
    if (info.compression == kBiRle8 || info.compression == kBiRle4) {
        why = "compressed icon images are not allowed";
        return nullptr;
    }
    if (info.topDown) {
        why = "top-down icon images are not allowed";
        return nullptr;
    }
    const int32_t w = info.width, h = info.height / 2;
    if (h <= 0 || w > kIcoMaxSide || h > kIcoMaxSide) {
        why = "unsupported size " + std::to_string(w) + " x " + std::to_string(h);
        return nullptr;
    }
    const size_t stride = DibStride(w, info.bits), maskStride = DibStride(w, 1);
    const size_t rows = static_cast<size_t>(h);
    std::span<const uint8_t> pixels = data.subspan(rd.Position());
    if (pixels.size() / stride < rows) {
        why = "pixel data runs past the end of the image";
        return nullptr;
    }
    auto bmp = std::make_unique<TBitmap>(w, h, true);
    if (bmp->Empty()) {
        why = "picture too large";
        return nullptr;
    }
    bool alpha = false;
    for (size_t i = 0; i < rows; ++i) {
        uint32_t* out = bmp->ScanLine(h - 1 - static_cast<int32_t>(i));
        DecodeDibRow(info, pixels.data() + i * stride, out);
        if (info.bits == 32)
            for (int32_t x = 0; x < w && !alpha; ++x) alpha = (out[x] >> 24) != 0;
    }
    // An image with alpha of its own may leave the mask out.
    if (alpha) return bmp;
    const std::span<const uint8_t> mask = pixels.subspan(stride * rows);
    if (mask.size() / maskStride < rows) {
        why = "transparency mask runs past the end of the image";
        return nullptr;
    }
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t* m = mask.data() + i * maskStride;
        uint32_t* out = bmp->ScanLine(h - 1 - static_cast<int32_t>(i));
        for (int32_t x = 0; x < w; ++x) {
            const bool clear = (m[x / 8] >> (7 - x % 8)) & 1;
            out[x] = (out[x] & 0x00FFFFFFu) | (clear ? 0u : 0xFF000000u);
        }
    }
    return bmp;
}

std::unique_ptr<TBitmap> DecodeImage(const TIconEntry& e, std::string& why) {
    auto bmp = e.png ? DecodePng(e.bytes, &why) : DecodeDibImage(e.bytes, why);
    if (bmp) bmp->Is32Bit = true;
    return bmp;
}

}  // namespace

std::unique_ptr<TBitmap> DecodeIco(std::span<const uint8_t> data, std::string* error) {
    const auto fail = [&](const std::string& text) -> std::unique_ptr<TBitmap> {
        if (error) *error = "icon: " + text;
        return nullptr;
    };
    ByteReader rd(data);
    const uint16_t reserved = rd.U16(), type = rd.U16(), count = rd.U16();
    if (!rd.Ok() || reserved != 0 || (type != 1 && type != 2)) return fail("not an icon file");
    if (count == 0) return fail("no images");
    if (rd.Remaining() / 16 < count) return fail("image directory runs past the end of the file");

    std::vector<TIconEntry> entries;
    std::string firstWhy;
    for (size_t i = 0; i < count; ++i) {
        rd.Skip(8);
        const uint32_t length = rd.U32(), offset = rd.U32();
        TIconEntry e;
        e.index = i + 1;
        if (length == 0 || offset >= data.size() || length > data.size() - offset) {
            if (firstWhy.empty()) firstWhy = "image " + std::to_string(i + 1) + " runs past the end of the file";
            continue;
        }
        e.bytes = data.subspan(offset, length);
        if (Probe(e)) {
            entries.push_back(e);
        } else if (firstWhy.empty()) {
            firstWhy = "image " + std::to_string(i + 1) + " has no usable header";
        }
    }
    // The best image's fault says the most about a file where none decodes.
    std::stable_sort(entries.begin(), entries.end(), Better);
    std::string bestWhy;
    for (const TIconEntry& e : entries) {
        std::string why;
        if (auto bmp = DecodeImage(e, why)) return bmp;
        if (bestWhy.empty()) bestWhy = "image " + std::to_string(e.index) + ": " + why;
    }
    return fail(!bestWhy.empty() ? bestWhy : !firstWhy.empty() ? firstWhy : "no usable image");
}

}  // namespace vek
