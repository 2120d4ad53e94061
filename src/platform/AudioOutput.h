// The audio output: 44,100 Hz, 16-bit stereo, pulled from a renderer.
//
// The engine's own mixer (src/sound) implements IAudioRenderer; a driver
// only moves the samples it renders. A real device calls Render on a thread
// of its own, at its own pace. The headless sink calls it on the caller's
// thread from Advance, as many frames as the virtual clock says have passed,
// so a headless run mixes deterministically and without races.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek {

class IAudioRenderer {
public:
    virtual ~IAudioRenderer() = default;
    // Fills `frames` interleaved left/right frames.
    virtual void Render(int16_t* out, size_t frames) = 0;
};

class IAudioOutput {
public:
    static constexpr int kRate = 44100;

    virtual ~IAudioOutput() = default;
    // Starts pulling from `renderer`; false when there is no device (the
    // engine then runs on a null sink of its own).
    virtual bool Open(IAudioRenderer* renderer) = 0;
    // Stops pulling; after it returns Render is never called again.
    virtual void Close() = 0;
    // A paused output renders nothing (a real device plays silence, the
    // headless sink writes silence).
    virtual void SetPaused(bool paused) = 0;
    // True when Render runs on the device's own thread.
    virtual bool Threaded() const = 0;
    // Headless: renders every frame due up to the clock time `nowMs`. A real
    // device ignores it.
    virtual void Advance(int64_t nowMs) = 0;
};

}  // namespace vek
