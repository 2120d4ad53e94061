// PNG capture of frames (see FrameCapture.h).
#include "host/FrameCapture.h"

#include <png.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vek {
namespace {

// An 8-bit channel from a pixel by its mask; a mask wider than 8 bits keeps
// its top 8 bits, a narrower one is scaled up to 0..255.
struct Channel {
    int shift = 0;
    int bits = 0;
    uint32_t mask = 0;

    // A zero mask leaves bits at 0, so From returns 255 for that channel; a frame with no alpha
    // mask is written fully opaque.
    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    uint8_t From(uint32_t pixel) const {
        if (bits == 0) return 255;
        const uint32_t v = (pixel & mask) >> shift;
        // Wide masks keep their top 8 bits: a 10-bit value of 1023 gives 1023 >> 2 = 255. Narrow
        // masks are scaled with rounding: for 5 bits, max is 31 and v = 16 gives (4080 + 15) / 31
        // = 132.
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        const uint32_t max = (1u << bits) - 1;
        return static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
};

}  // namespace

bool WritePng(const std::string& path, const FrameBuffer& frame, std::string* error, bool withAlpha) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "capture " + path + ": " + why;
        return false;
    };
    // Each pixel is read as 32 bits, so a row's pitch must cover width * 4 bytes.
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width * 4)
        return fail("no picture to write");

    const Channel r(frame.redMask), g(frame.greenMask), b(frame.blueMask), a(frame.alphaMask);
    const int channels = withAlpha ? 4 : 3;
    const size_t stride = static_cast<size_t>(frame.width) * channels;
    // The output is tightly packed: an 800-pixel-wide RGB frame has a stride of 2400 bytes.
    std::vector<uint8_t> bytes(stride * static_cast<size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        // Rows are addressed in bytes by pitch, so padding at the end of each source row is
        // skipped.
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(frame.pixels) +
                                                            static_cast<size_t>(y) * frame.pitch);
        uint8_t* out = &bytes[static_cast<size_t>(y) * stride];
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = row[x];
            *out++ = r.From(p);
            *out++ = g.From(p);
            *out++ = b.From(p);
            if (withAlpha) *out++ = a.From(p);
        }
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The PNG is written under path + ".tmp" and then renamed, so path never holds a half-written
    // file. The temporary file is removed on either failure.
    const std::string temp = path + ".tmp";
    if (!png_image_write_to_file(&image, temp.c_str(), 0, bytes.data(), static_cast<png_int_32>(stride), nullptr)) {
        std::remove(temp.c_str());
        // On failure libpng's simplified API leaves its text in image.message. An empty message
        // falls back to "write failed".
        return fail(image.message[0] ? image.message : "write failed");
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return fail(ec.message());
    }
    return true;
}

bool FrameCapture::Configure(const std::string& folder, uint32_t every, const std::string& atList,
                             std::string* error) {
    // Every setting is reset before parsing, so a failed call leaves no folder and no frame list.
    folder_.clear();
    every_ = every;
    at_.clear();
    // Numbers separated by commas; an empty piece ("1,,2", "3,") is an error
    // rather than a silent frame 0.
    for (size_t start = 0; !atList.empty() && start <= atList.size();) {
        size_t end = atList.find(',', start);
        if (end == std::string::npos) end = atList.size();
        const char* first = atList.data() + start;
        const char* last = atList.data() + end;
        uint64_t frame = 0;
        const auto [p, ec] = std::from_chars(first, last, frame);
        if (ec != std::errc() || p != last) {
            if (error) *error = "--capture-at: '" + atList.substr(start, end - start) + "' is not a frame number";
            return false;
        }
        at_.insert(frame);
        start = end + 1;
    }
    // The frame list is still checked when no folder is given; in that case folder_ stays empty.
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories succeeds on an existing folder, so is_directory also catches a path that
    // already exists as a file.
    if (ec || !std::filesystem::is_directory(folder)) {
        if (error) *error = "--capture: folder " + folder + " cannot be made" + (ec ? ": " + ec.message() : "");
        return false;
    }
    folder_ = folder;
    return true;
}

bool FrameCapture::ShouldCapture(uint64_t frame) const {
    if (!Enabled()) return false;
    // With no interval and no list, every frame is captured. With every_ = 10 and at_ holding 3,
    // frames 0, 3, 10 and 20 are captured.
    if (every_ == 0 && at_.empty()) return true;
    return (every_ != 0 && frame % every_ == 0) || at_.count(frame) != 0;
}

std::string FrameCapture::PathFor(uint64_t frame) const {
    char name[40];
    // Frame 42 becomes frame_000042.png; larger numbers simply grow wider, and the buffer holds
    // any uint64 value.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    return (std::filesystem::path(folder_) / name).string();
}

bool FrameCapture::Capture(uint64_t frame, const FrameBuffer& picture, std::string* error) {
    // A skipped frame counts as success, so false always means a failed write.
    if (!ShouldCapture(frame)) return true;
    return WritePng(PathFor(frame), picture, error);
}

}  // namespace vek
