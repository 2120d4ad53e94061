// Reading and writing ".argb" composite pictures (see uARGBSaveFile.h).
#include "graphics/uARGBSaveFile.h"

#include "base/ByteStream.h"
#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

constexpr char kMagic[] = "ARGBSaveData1";

// Only the first 16 bytes are searched for the zero terminator; a name that fills all 16 gives
// length 16 and fails.
bool MagicMatches(std::span<const uint8_t> data) {
    const size_t n = std::min<size_t>(data.size(), 16);
    size_t len = 0;
    while (len < n && data[len] != 0) ++len;
    // The magic is 13 characters, so exactly 13 non-zero bytes must precede the first zero byte;
    // "argbsavedata1" matches too, since both sides are lowered.
    if (len != sizeof kMagic - 1) return false;
    for (size_t i = 0; i < len; ++i) {
        const uint8_t c = data[i] >= 'A' && data[i] <= 'Z' ? data[i] + 32 : data[i];
        const uint8_t m = kMagic[i] >= 'A' && kMagic[i] <= 'Z' ? kMagic[i] + 32 : kMagic[i];
        if (c != m) return false;
    }
    return true;
}

// Puts the mask's green channel into the colour picture's alpha channel.
bool MergeMask(TBitmap& colour, const TBitmap& mask, std::string& error) {
    // A larger mask is accepted and its extra rows and columns are ignored.
    if (mask.Width() < colour.Width() || mask.Height() < colour.Height()) {
        error = "mask " + std::to_string(mask.Width()) + " x " + std::to_string(mask.Height()) +
                " is smaller than the picture " + std::to_string(colour.Width()) + " x " +
                std::to_string(colour.Height());
        return false;
    }
    for (int32_t y = 0; y < colour.Height(); ++y) {
        uint32_t* c = colour.ScanLine(y);
        const uint32_t* m = mask.ScanLine(y);
        // Bits 8..15 of the mask pixel land in bits 24..31: mask pixel 0x00123456 gives alpha 0x34
        // while the colour's RGB stays.
        for (int32_t x = 0; x < colour.Width(); ++x) c[x] = (c[x] & 0x00FFFFFF) | (m[x] >> 8) << 24;
    }
    colour.Is32Bit = true;
    return true;
}

}  // namespace

TARGBDecodeResult DecodeARGBFile(std::span<const uint8_t> data) {
    TARGBDecodeResult result;
    if (!MagicMatches(data)) {
        result.Unrecognised = true;
        return result;
    }
    ByteReader rd(data);
    // Skips the 16-byte magic field, whatever follows the zero terminator.
    rd.Skip(16);
    const uint8_t type = rd.U8();
    const int32_t lengthA = rd.I32(), lengthB = rd.I32();
    // The header needs 25 bytes: 16 magic, 1 type, two 4-byte lengths.
    if (!rd.Ok()) {
        result.Error = "argb: header runs past the end of the file";
        return result;
    }
    // Types above 4 are reported as unrecognised, not as errors, so callers can try another
    // decoder.
    if (type > kArgbPngJpeg) {
        result.Unrecognised = true;
        return result;
    }
    // A length reaching past the end leaves the reader failed, which the check below turns into an
    // error.
    const std::span<const uint8_t> first =
        lengthA > 0 ? rd.View(static_cast<size_t>(lengthA)) : std::span<const uint8_t>{};
    const std::span<const uint8_t> second =
        lengthB > 0 ? rd.View(static_cast<size_t>(lengthB)) : std::span<const uint8_t>{};
    if (!rd.Ok()) {
        result.Error = "argb: embedded file runs past the end of the file";
        return result;
    }
    std::string error;
    std::unique_ptr<TBitmap> colour, mask;
    switch (type) {
        case kArgbBmp:
            colour = DecodeBmp(first, &error);
            // Other depths are widened with alpha 0: such a file is transparent.
            if (colour) colour->Is32Bit = true;
            break;
        case kArgbPng:
            colour = DecodePng(PngStart(first), &error);
            break;
        case kArgbJpegJpeg:
            colour = DecodeJpeg(first, false, &error);
            // Mask decoders run only after the colour decoded, and they share `error`, so the
            // message names whichever step failed.
            if (colour) mask = DecodeJpeg(second, true, &error);
            break;
        case kArgbJpegPng:
            colour = DecodeJpeg(first, false, &error);
            if (colour) mask = DecodePng(PngStart(second), &error);
            break;
        default:
            // Only type 4 reaches here; the JPEG mask is decoded in colour and MergeMask takes its
            // green channel.
            colour = DecodePng(PngStart(first), &error);
            if (colour) mask = DecodeJpeg(second, false, &error);
            break;
    }
    // Types 0 and 1 carry no mask, so only types 2 to 4 require one that decodes and covers the
    // picture.
    if (!colour || (type >= kArgbJpegJpeg && (!mask || !MergeMask(*colour, *mask, error)))) {
        result.Error = "argb type " + std::to_string(type) + ": " + error;
        return result;
    }
    result.Bitmap = std::move(colour);
    return result;
}

// The type is written as given; the lengths are cast to signed 32 bits.
std::vector<uint8_t> WriteARGBFile(uint8_t type, std::span<const uint8_t> first, std::span<const uint8_t> second) {
    ByteWriter out;
    out.Bytes(kMagic, sizeof kMagic - 1);
    // Pads the 13-byte magic with 3 zero bytes to fill the 16-byte field.
    out.Zeros(16 - (sizeof kMagic - 1));
    out.U8(type);
    out.I32(static_cast<int32_t>(first.size()));
    out.I32(static_cast<int32_t>(second.size()));
    out.Bytes(first.data(), first.size());
    out.Bytes(second.data(), second.size());
    return out.Take();
}

}  // namespace vek
