// The headless audio sink: renders the engine's mix from the virtual clock,
// on the caller's thread, and optionally writes it to a WAV file
// (`--audio-out`). Each Advance renders exactly the frames between the last
// clock time and now (44,100 per second, counted without drift), so a run
// gives the same samples every time. The file is written beside its final
// name and renamed over it when the sink closes, so a crash never leaves
// half a file under that name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"

namespace vek {

class HeadlessAudio final : public IAudioOutput {
public:
    // `path` empty: render and discard. `startMs`: the clock at creation.
    HeadlessAudio(std::string path, int64_t startMs);
    ~HeadlessAudio() override;

    bool Open(IAudioRenderer* renderer) override;
    void Close() override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool Threaded() const override { return false; }
    void Advance(int64_t nowMs) override;

    uint64_t FramesWritten() const { return frames_; }
    // Why writing the file failed (empty when it did not).
    const std::string& Error() const { return error_; }

private:
    void Finish();

    std::string path_;
    std::string tempPath_;
    std::FILE* file_ = nullptr;
    IAudioRenderer* renderer_ = nullptr;
    int64_t lastMs_;
    uint64_t frames_ = 0;
    bool paused_ = false;
    std::vector<int16_t> buffer_;
    std::string error_;
};

// A little-endian 44-byte header of a 44,100 Hz 16-bit stereo WAV file.
std::vector<uint8_t> WavHeader(uint64_t frames);

}  // namespace vek
