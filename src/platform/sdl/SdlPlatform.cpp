// Assembles the SDL drivers (see SdlPlatform.h).
#include "platform/sdl/SdlPlatform.h"

#include "platform/posix/SystemClock.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlDialogs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlForms.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlShell.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

bool SdlDisplayAvailable() {
    std::string error;
    const std::shared_ptr<SdlVideo> video = SdlVideo::Start(&error);
    return video && SDL_GetNumVideoDisplays() > 0;
}

std::unique_ptr<Platform> CreateSdlPlatform(std::string* error) {
    std::shared_ptr<SdlVideo> video = SdlVideo::Start(error);
    if (!video) return nullptr;
    auto platform = std::make_unique<Platform>();
    auto display = std::make_unique<SdlDisplay>(video);
    auto input = std::make_unique<SdlInput>(video, display.get());
    auto dialogs = std::make_unique<SdlDialogs>(video, display.get(), input.get());
    platform->forms = std::make_unique<SdlForms>(display.get(), input.get(), dialogs.get());
    platform->dialogs = std::move(dialogs);
    platform->shell = std::make_unique<SdlShell>(video);
    platform->clock = std::make_unique<SystemClock>();
    platform->audio = std::make_unique<SdlAudio>();
    platform->display = std::move(display);
    platform->input = std::move(input);
    return platform;
}

}  // namespace vek
