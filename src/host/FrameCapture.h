// PNG capture of composed frames: `--capture DIR`, `--capture-every N`,
// `--capture-at F1,F2,...`.
//
// WritePng turns a 32-bit frame into a PNG file; FrameCapture decides which
// frame numbers are written and names them DIR/frame_000123.png, so an
// end-to-end test can compare exact pixels of chosen frames.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/Platform.h"

namespace vek {

// Writes the frame as an 8-bit PNG: opaque RGB, or RGBA with the frame's
// alpha when `withAlpha` is set. The file is written beside its final name
// and renamed over it, so a reader never sees half a picture.
bool WritePng(const std::string& path, const FrameBuffer& frame, std::string* error, bool withAlpha = false);

class FrameCapture {
public:
    // Sets the policy. An empty folder turns capture off. Without `every`
    // (0) and without an `at` list, every frame is written; otherwise the
    // frames that are multiples of `every` and the frames listed (numbers
    // separated by commas). Creates the folder. False with a message on a
    // bad list or a folder that cannot be made.
    bool Configure(const std::string& folder, uint32_t every, const std::string& atList, std::string* error);

    bool Enabled() const { return !folder_.empty(); }
    bool ShouldCapture(uint64_t frame) const;
    std::string PathFor(uint64_t frame) const;
    // Writes the frame when the policy asks for it; true when nothing had to
    // be written or the write succeeded.
    bool Capture(uint64_t frame, const FrameBuffer& picture, std::string* error);

private:
    std::string folder_;
    uint32_t every_ = 0;
    std::set<uint64_t> at_;
};

}  // namespace vek
