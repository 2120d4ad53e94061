// The engine's composite picture file ".argb": a colour picture and an
// optional separate mask whose green channel becomes the alpha channel.
//
// Layout (little-endian): a 16-byte magic "ARGBSaveData1" padded with zero
// bytes (compared without regard to case up to the first zero byte), a type
// byte, the signed 32-bit lengths A and B of the two embedded files, then
// the files themselves. A non-positive length means the file is absent.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

enum TARGBFileType : uint8_t {
    kArgbBmp = 0,       // a BMP; 32-bit keeps its alpha, other depths get alpha 0
    kArgbPng = 1,       // a PNG, as a ".png" file
    kArgbJpegJpeg = 2,  // colour JPEG + grey JPEG mask
    kArgbJpegPng = 3,   // colour JPEG + PNG mask
    kArgbPngJpeg = 4,   // colour PNG + JPEG mask
};

struct TARGBDecodeResult {
    std::unique_ptr<TBitmap> Bitmap;
    // A wrong magic or an unknown type: no picture, and no error either.
    bool Unrecognised = false;
    std::string Error;
};

TARGBDecodeResult DecodeARGBFile(std::span<const uint8_t> data);

// Builds a ".argb" file from its two embedded files (the second may be
// empty).
std::vector<uint8_t> WriteARGBFile(uint8_t type, std::span<const uint8_t> first, std::span<const uint8_t> second);

}  // namespace vek
