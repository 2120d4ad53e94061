// Decoders and encoders of the picture files: Windows bitmaps (our own
// reader and writer), PNG (libpng) and JPEG (libjpeg, in uJpegLoader).
//
// Decoders take the file's bytes and return a bitmap, or nullptr with a
// message that says what was wrong. They check every length before reading,
// refuse pictures larger than TBitmap::kMaxPixels before allocating, and
// never read outside the bytes given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

// A Windows bitmap of 1, 4, 8, 16, 24 or 32 bits (uncompressed, RLE8, RLE4
// or bit fields), bottom-up or top-down. A 32-bit file keeps its fourth
// byte as alpha; any other depth gives Is32Bit false with alpha bytes 0.
std::unique_ptr<TBitmap> DecodeBmp(std::span<const uint8_t> data, std::string* error);
// A 32-bit bottom-up Windows bitmap file of the picture.
std::vector<uint8_t> EncodeBmp32(const TBitmap& bitmap);
// A 16-bit bottom-up Windows bitmap file of the picture in 15-bit colour
// (X1R5G5B5, no bit fields; each channel keeps its top five bits), rows
// padded to four bytes: the thumbnail of save files.
std::vector<uint8_t> EncodeBmp15(const TBitmap& bitmap);

// A PNG from its signature on. Alpha comes from the alpha channel when the
// PNG has one and is 255 otherwise; palette and grey transparency are not
// turned into alpha. 16-bit channels keep their high byte.
std::unique_ptr<TBitmap> DecodePng(std::span<const uint8_t> data, std::string* error);
// The PNG stream rule of ".png" files: read from the first byte when it
// starts with the signature bytes 0x89 "PNG", else from offset 4.
std::span<const uint8_t> PngStart(std::span<const uint8_t> data);

enum class TPngKind : uint8_t { Rgba, Rgb, Grey };
// An 8-bit PNG of the picture: RGBA, RGB, or grey from the green channel.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap, TPngKind kind);

// JPEG (uJpegLoader.cpp). Colour decoding gives 24-bit colour (alpha bytes
// 0, Is32Bit false); grey decoding gives the luminance in all three colour
// bytes. The DCT method and upsampling are fixed, so the pixels are the same
// on every machine. A corrupt or truncated file fails.
std::unique_ptr<TBitmap> DecodeJpeg(std::span<const uint8_t> data, bool grey, std::string* error);
// A baseline JFIF file: 24-bit colour (or one grey channel, taken from the
// green channel, when `grey`), no smoothing, not progressive.
std::vector<uint8_t> EncodeJpeg(const TBitmap& bitmap, int32_t quality, bool grey = false);

}  // namespace vek
