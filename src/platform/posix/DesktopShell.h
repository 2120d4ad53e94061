// The desktop's side of the shell services on a POSIX system: opening an
// address or a document with xdg-open, the XDG special folders, and the
// file that keeps the engine's key store.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Shell.h"

namespace vek {

class TKeyStore;

// Starts xdg-open with the target as its one argument (posix_spawn with an
// argument vector: no command interpreter sees the text) and does not wait
// for it. False when it could not be started, or when the target is empty
// or would read as an option. `program` is the opener looked up in PATH;
// *pid (when given) receives the child's id for a caller that waits.
bool OpenWithDesktop(const std::string& target, const char* program = "xdg-open", int* pid = nullptr);

// An environment to look names up in: the variable's value, nullopt when
// it is not set.
using TEnvironment = std::function<std::optional<std::string>(const char* name)>;
TEnvironment ProcessEnvironment();

// A special folder from the XDG variables: $HOME for Home,
// $XDG_CONFIG_HOME or ~/.config for Config, $XDG_DATA_HOME or
// ~/.local/share for Data; the user folders (Desktop ...) from their
// variable (XDG_DESKTOP_DIR ...), else from the lines of user-dirs.dirs
// given in `userDirs` (XDG_DESKTOP_DIR="$HOME/Desktop"), else ~/Desktop,
// ~/Documents, ~/Music, ~/Videos, ~/Pictures. Only absolute paths count; ""
// when none can be made. No final "/".
std::string SpecialFolderPath(TSpecialFolder folder, const TEnvironment& env, std::string_view userDirs);
// The same from the process's environment and $XDG_CONFIG_HOME/user-dirs.dirs.
std::string SpecialFolderPath(TSpecialFolder folder);

// Where the key store lives: "vek/keystore.bin" under the data folder; ""
// when there is no data folder.
std::string KeyStoreFile(const TEnvironment& env);
// Fills the store from its file (a damaged file is set aside under
// ".damaged" and the store starts empty, both told on stderr) and makes
// every change write the file again, atomically. An empty path leaves the
// store in memory.
void AttachKeyStoreFile(TKeyStore& store, const std::string& path);

}  // namespace vek
