// Assembles the SDL drivers (see SdlPlatform.h).
#include "platform/sdl/SdlPlatform.h"

#include "platform/posix/MovieDecoderModule.h"
#include "platform/posix/SystemClock.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlForms.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlShell.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

std::unique_ptr<Platform> CreateSdlPlatform(std::string* error, bool* noDisplay) {
    // One start serves both the check and the drivers: each start of SDL's
    // video connects to the display server and reads the input method's
    // tables again, tens of milliseconds of the window's start.
    std::shared_ptr<SdlVideo> video = SdlVideo::Start(error);
    if (!video || SDL_GetNumVideoDisplays() <= 0) {
        if (noDisplay) *noDisplay = true;
        if (video && error) *error = "SDL video: no display";
        return nullptr;
    }
    auto platform = std::make_unique<Platform>();
    auto display = std::make_unique<SdlDisplay>(video);
    auto input = std::make_unique<SdlInput>(video, display.get());
    auto dialogs = std::make_unique<SdlDialogs>(video, display.get(), input.get());
    platform->forms = std::make_unique<SdlForms>(display.get(), input.get(), dialogs.get());
    platform->dialogs = std::move(dialogs);
    platform->shell = std::make_unique<SdlShell>(video);
    platform->clock = std::make_unique<SystemClock>();
    platform->audio = std::make_unique<SdlAudio>();
    platform->movies = NewModuleMovieDecoder;
    platform->display = std::move(display);
    platform->input = std::move(input);
    return platform;
}

}  // namespace vek
