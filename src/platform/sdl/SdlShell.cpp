// The SDL platform's shell services (see SdlShell.h).
#include "platform/sdl/SdlShell.h"

#include "platform/posix/DesktopShell.h"
#include "platform/sdl/SdlVideo.h"

namespace vek {

SdlShell::SdlShell(std::shared_ptr<SdlVideo> video) : video_(std::move(video)) {}

std::optional<std::string> SdlShell::ClipboardText() {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
}

bool SdlShell::SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

bool SdlShell::Open(const std::string& target) { return OpenWithDesktop(target); }

std::string SdlShell::SpecialFolder(TSpecialFolder folder) { return SpecialFolderPath(folder); }

// The store's file is read when a script first asks for it, so a game that
// never uses the registry never touches the file.
TKeyStore& SdlShell::Keys() {
    if (!keysAttached_) {
        keysAttached_ = true;
        AttachKeyStoreFile(keys_, KeyStoreFile(ProcessEnvironment()));
    }
    return keys_;
}

}  // namespace vek
