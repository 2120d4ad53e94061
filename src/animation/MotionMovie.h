// Motion movies (".m"): a sequence of still frames, each a JPEG (colour,
// grey, or colour with a grey alpha picture) or raw pixels (BGR24, 32-bit
// ARGB, 5-6-5, 4-4-4-4), with an index for seeking and frames that show the
// data of another frame's record.
//
// TMotionMovie parses the file and decodes the frame selected by time;
// TARGB8888Movie shows it as an ordinary picture whose frame hook the
// compositor calls with each draw's frame time. Only a change of the
// picture data decodes anything and takes a new serial, so a movie that
// holds a frame keeps its screen bands cached. The sound section is kept
// and never played.
//
// A movie file is outside data: every offset, count and size is checked
// against the bytes before it is used, record chains are bounded by the
// frame count, and a frame that cannot be decoded leaves the picture shown
// before it.
//
// Main thread only (frames are decoded while the screen is composed).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/ARGB8888Lib.h"
#include "graphics/uJpegLoader.h"

namespace vek {

class TMotionMovie {
public:
    // Bytes of a frame record's head: Next, Prev, DataId, reserved, Link,
    // Size, Format.
    static constexpr uint32_t kRecordHead = 28;

    // Parses the file's sections; false with a reason in Error() for bytes
    // that do not hold a movie (the movie is then empty).
    bool Load(std::vector<uint8_t> bytes);
    void Reset();

    // Selects the frame shown at `ms` (clamped to 0..Length).
    void SeekTime(int64_t ms);
    // Selects frame `frame` (clamped to the frames), stepping record by
    // record from the nearer of the index entry and the current frame.
    void SeekFrame(int64_t frame);
    // The current frame's picture, decoded when its data is not the one
    // shown; none for a movie without frames or before any frame decoded.
    TBitmap* CurrentBitmap();

    uint32_t Length() const { return length_; }
    uint32_t FrameCount() const { return frameCount_; }
    int64_t CurrentFrame() const { return currentFrame_; }
    int64_t ShownFrame() const { return shownFrame_; }
    int64_t ShownData() const { return shownData_ == kNoData ? -1 : shownData_; }
    bool HasAlpha() const { return hasAlpha_; }
    // How many frames were decoded since the load (for tests and benches).
    uint64_t DecodeCount() const { return decodes_; }
    std::span<const uint8_t> SoundData() const;
    const std::string& Error() const { return error_; }

private:
    struct Head {
        int32_t next = 0, prev = 0, dataId = 0, link = 0, size = 0, format = 0;
    };
    // The record head at `offset` of the frame area; false outside it.
    bool ReadHead(int64_t offset, Head& head) const;
    // The index entry nearest to `frame`: its frame and record offset.
    void Nearest(int64_t frame, int64_t& entryFrame, int64_t& entryOffset) const;
    // Decodes one record's data into back_; false leaves the picture as it
    // was.
    bool Decode(const Head& head, std::span<const uint8_t> data);
    bool DecodeRaw(int32_t format, std::span<const uint8_t> data);
    bool Fail(std::string why);

    std::vector<uint8_t> bytes_;
    size_t soundStart_ = 0, soundSize_ = 0;
    size_t framesStart_ = 0;
    uint32_t framesSize_ = 0;
    uint32_t length_ = 0;
    uint32_t frameCount_ = 0;
    std::vector<std::pair<uint32_t, uint32_t>> index_;  // (frame, offset)

    // No data shown yet: a value no DataId (32 bits) can take.
    static constexpr int64_t kNoData = INT64_MIN;

    TBitmap front_, back_;
    int64_t shownData_ = kNoData;
    int64_t shownFrame_ = -1;
    int64_t currentFrame_ = 0;
    int64_t currentOffset_ = 0;  // -1: the current frame's record could not be reached
    bool hasAlpha_ = false;
    uint64_t decodes_ = 0;
    TJpegLoader jpeg_;
    std::string error_;
};

// A movie shown as a picture: the image's frame hook selects the frame by
// time, and the image takes a new serial whenever the shown data changes.
class TARGB8888Movie {
public:
    TARGB8888Movie();
    TARGB8888Movie(const TARGB8888Movie&) = delete;
    TARGB8888Movie& operator=(const TARGB8888Movie&) = delete;

    // Loads the movie from the file's bytes and shows frame 0; false when
    // the bytes hold no movie.
    bool Load(std::span<const uint8_t> bytes);
    // The picture showing the current frame.
    TARGB8888* Picture() { return &image_; }
    const TARGB8888* Picture() const { return &image_; }
    // Length in ms.
    uint32_t Length() const { return movie_.Length(); }
    // The frame hook: selects the frame at `ms` and shows it.
    void SelectTime(int32_t ms);
    TMotionMovie& Movie() { return movie_; }
    const TMotionMovie& Movie() const { return movie_; }

private:
    void Show();

    TARGB8888 image_;
    TMotionMovie movie_;
    uint64_t decodes_ = 0;  // the movie's decode count when last shown
};

}  // namespace vek
