// The windowed platform on SDL2: a real window with the game picture,
// keyboard and mouse, and dialogs drawn with Dear ImGui over the picture.
//
// This header is all the rest of the program sees of it; SDL and ImGui
// headers stay inside the driver's sources.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace vek {

// Starts SDL's video and builds the drivers; null with the reason in *error
// when SDL cannot start, and *noDisplay set too when that is because no
// display server can be reached. The window itself opens with
// IDisplay::Open.
std::unique_ptr<Platform> CreateSdlPlatform(std::string* error, bool* noDisplay);

}  // namespace vek
