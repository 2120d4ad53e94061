// Writing ".m" motion movies, for tests, fuzz seeds and the demo's assets.
// The writer follows the file layout directly (header, sound, movie header,
// frame records, index) and shares nothing with the reader, so a test of
// the reader against a written file checks both sides of the format.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

struct TMotionMovieFrame {
    int32_t Format = 16;
    // The record's data (after its 28-byte head); unused for a linked frame.
    std::vector<uint8_t> Data;
    // Frame whose record holds this frame's data (-1: the frame's own).
    int32_t LinkTo = -1;
    // Identity of the picture (-1: the number of the frame holding the data).
    int32_t DataId = -1;
};

struct TMotionMovieFile {
    uint32_t Length = 0;  // ms
    std::vector<TMotionMovieFrame> Frames;
    std::vector<uint8_t> Sound;  // kept by the reader, never played
    // Every IndexStep-th frame gets an index entry (0: an empty index).
    int32_t IndexStep = 1;
};

std::vector<uint8_t> WriteMotionMovie(const TMotionMovieFile& file);

// The data of a raw frame (formats 16 to 19): width, height and the rows
// as given (width x bytes per pixel each, top row first).
std::vector<uint8_t> RawFrameData(uint32_t width, uint32_t height, std::span<const uint8_t> rows);
// A picture's pixels in a raw format: 16 B, G, R; 17 the 32-bit words;
// 18 5-6-5 (each channel's high bits); 19 4-4-4-4 (each channel's high
// nibble).
std::vector<uint8_t> EncodeRawFrame(int32_t format, const TBitmap& picture);
// Format 2: a colour JPEG followed by a greyscale JPEG whose grey level is
// the alpha.
std::vector<uint8_t> JpegAlphaFrameData(std::span<const uint8_t> colour, std::span<const uint8_t> grey);

}  // namespace vek
