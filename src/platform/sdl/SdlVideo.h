// A counted hold on SDL's video and event subsystems. Every SDL driver keeps
// one, so SDL stays up until the last driver is gone, whatever order the
// drivers are freed in; SDL counts the subsystem starts itself.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace vek {

class SdlVideo {
public:
    static std::shared_ptr<SdlVideo> Start(std::string* error) {
        // Ctrl+C in a terminal should end the program as usual, not arrive
        // as a close request that the close dialog could cancel.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = std::string("SDL video: ") + SDL_GetError();
            return nullptr;
        }
        return std::shared_ptr<SdlVideo>(new SdlVideo());
    }
    ~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

private:
    SdlVideo() = default;
};

}  // namespace vek
