// Reading pixels back from the PNG frames a headless run captured.
#pragma once

#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vek::test {

using Rgb = std::array<int, 3>;

// The RGB pixels of a captured frame, row by row (empty when it does not read).
struct CapturedFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    explicit CapturedFrame(const std::filesystem::path& file) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, file.string().c_str())) return;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
            rgb.clear();
            return;
        }
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
    }
    // {-1, -1, -1} outside the frame or when it did not read.
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

inline std::filesystem::path FrameFile(const std::filesystem::path& dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return dir / name;
}

}  // namespace vek::test
