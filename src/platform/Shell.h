// The shell services of the player's desktop that scripts reach: the
// clipboard's text, opening an address or a document with the program the
// desktop chooses, the player's special folders, and a key store that
// stands in for the Windows registry.
//
// Clipboard texts and targets to open are UTF-8, as everything crossing the
// platform layer; special folders are host paths. The key store keeps the
// engine's Shift-JIS bytes as the script gave them (platform/KeyStore.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vek {

class TKeyStore;

// The folders a game may ask the desktop for.
enum class TSpecialFolder : uint8_t { Desktop, Documents, Music, Videos, Pictures, Config, Data, Home };

class IShell {
public:
    virtual ~IShell() = default;

    // The clipboard's text; nullopt when it holds none. The clipboard never
    // holds a picture for the engine: only text is exchanged.
    virtual std::optional<std::string> ClipboardText() = 0;
    // Puts the text on the clipboard; false when that failed.
    virtual bool SetClipboardText(const std::string& utf8) = 0;

    // Hands an address or an existing document to the desktop's opener,
    // as one argument, never through a command interpreter. False when the
    // opener could not be started. The caller has checked the target.
    virtual bool Open(const std::string& target) = 0;

    // The host path of a special folder without a final "/"; "" when the
    // platform has none.
    virtual std::string SpecialFolder(TSpecialFolder folder) = 0;

    // The registry's stand-in, owned by the shell.
    virtual TKeyStore& Keys() = 0;
};

}  // namespace vek
