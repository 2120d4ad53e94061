// Files a script writes into the game folder (a list's `stf`). A script
// names the file, so the name is checked before anything is written: it
// must stay inside the game folder and must not reach the game's packs,
// their hash indexes or the outside libraries, whose damage would stop the
// game from starting.
#pragma once

#include <string>
#include <string_view>

namespace vek {

// The game path ('\'-separated, no "." or empty steps) a script may write
// under `name`; false with the reason when the name is refused: a NUL byte,
// an absolute or drive path, a ':' anywhere, a ".." step, "DLL\...",
// "GameData\data*.pack" or any "*.hash".
bool WritableGamePath(std::string_view name, std::string& gamePath, std::string& why);

// Writes the bytes under the name, all at once or not at all. A refused name
// or a failed write changes nothing and is told on stderr with the command's
// name; the script goes on. True when the file was written.
bool WriteScriptFile(const char* command, std::string_view name, std::string_view bytes);

}  // namespace vek
