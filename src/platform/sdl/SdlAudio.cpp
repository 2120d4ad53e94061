// The SDL audio driver (see SdlAudio.h).
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vek {

SdlAudio::~SdlAudio() {
    // An audio subsystem that found no device is left to the process's end
    // (the driver goes only then): quitting it waits up to 100 ms for SDL's
    // ALSA device watcher to wake, on every exit of a machine without sound.
    if (device_ == 0) return;
    Close();
}

void SdlAudio::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    if (!self->renderer_ || len <= 0) {
        std::memset(stream, 0, static_cast<size_t>(std::max(len, 0)));
        return;
    }
    // SDL hands over a buffer aligned for its sample format.
    self->renderer_->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

bool SdlAudio::Open(IAudioRenderer* renderer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "vek: no sound device: %s\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    renderer_ = renderer;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "vek: no sound device: %s\n", SDL_GetError());
        // The subsystem stays up (see the destructor): quitting it here
        // waits for SDL's ALSA device watcher to wake, up to 100 ms of the
        // window's start on a machine with no sound device.
        renderer_ = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    // Closing waits for a running callback, so Render is never called after.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    renderer_ = nullptr;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

void SdlAudio::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace vek
