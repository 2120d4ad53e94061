// The requests a script thread leaves after its step for the engine system
// to act on (quit, menus, play modes, quick save, the system thread ...).
// The interpreter raises them and the engine's frame step handles them; the
// numbers are the engine's own and appear in system key and button texts.
#pragma once

#include <cstdint>
#include <string_view>

namespace vek {

enum class TSystemRequest : uint8_t {
    None = 0,
    Quit = 1,          // stop without asking
    Exit = 2,          // "exit": ask, then stop
    Menu = 3,          // "menu"
    Backlog = 4,       // "log"
    ScreenMode = 5,    // "screen": toggle full screen
    Reset = 6,         // "reset": ask, then reset
    ResetTo = 7,       // reset to "label,file" (or a plain reset)
    Save = 8,          // "save"
    Load = 9,          // "load"
    Config = 10,       // "config"
    ViewMode = 11,     // "view"
    AutoMode = 12,     // "auto"
    SkipMode = 13,     // "skip"
    LogSkipMode = 14,  // "logskip"
    QuickSave = 15,    // "quicksave"
    QuickLoad = 16,    // "quickload"
    SelectLoad = 17,   // "selectload"
    ConfigVolume = 18, // "configvolume"
    ConfigVoice = 19,  // "configvoice"
    SceneReturn = 20,  // "scenereturn"
    RunSystem = 21,    // "custom": run the request text in the system thread
    EndSystem = 22,    // end the system thread
    Minimize = 23,     // "minimize"
};

constexpr int kSystemRequestLast = 23;

// The action name a system key or button gives for a request, "" for the
// requests only scripts raise.
std::string_view SystemRequestAction(TSystemRequest request);
// The request of an action name (case-insensitive), None when unknown.
TSystemRequest SystemRequestOfAction(std::string_view action);

}  // namespace vek
