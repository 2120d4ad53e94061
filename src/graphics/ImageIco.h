// Windows icon files (.ico): the directory of images and each image, either
// a PNG or a device-independent bitmap with its transparency mask. The
// engine reads the game's icon at start-up and gives it to the window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "graphics/ARGB8888Lib.h"

namespace vek {

// Icon images larger than this on either side are passed over: no window
// icon needs more, and a directory cannot make us allocate for one.
inline constexpr int32_t kIcoMaxSide = 1024;

// The image of the file that suits a window icon best, as 32-bit pixels
// 0xAARRGGBB: the largest up to 256 x 256, the deepest colour among equals;
// larger images only when there is nothing else. When that image is damaged
// the next best is taken. nullptr with a message when the file is not an
// icon file or none of its images decodes.
std::unique_ptr<TBitmap> DecodeIco(std::span<const uint8_t> data, std::string* error);

}  // namespace vek
