// The one gate for every path a script names on disk (a file to test for,
// copy out or write): the script's text decides which file, but never a file
// outside the game folder, and never one the engine itself depends on.
//
// A script path is Shift-JIS with "\" or "/" between folders, in any letter
// case. It is refused when it is empty, holds a NUL byte, is absolute
// ("/x", "C:x"), or steps up with "..". The one absolute path taken is the
// game folder's own, as `misc gcd` gives it ("\home\p\game\x.txt"): it
// is read as the path below the game folder. Its letter case is matched against
// the folder listings (LooseFiles). The file found or to be made must not be
// a symbolic link, and its folder, with every link followed, must lie inside
// the game folder. A write is further refused for the pack archives
// (GameData\data*.pack), any hash index (*.hash) and anything under DLL\.
//
// A refusal is not a script error: the command gives its failure value and
// the game goes on; one line on stderr says what was refused and why.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vek {

class TLooseFiles;

struct TGamePath {
    // The host path to use; empty when refused, or when a file to read does
    // not exist.
    std::string hostPath;
    // Why the path was refused; empty when it was not.
    std::string refusal;
};

// The rules against one game folder.
class TGamePathPolicy {
public:
    // `root` is the host folder of the game, "" for the current directory;
    // `files` is its folder listing (made with the same root).
    explicit TGamePathPolicy(TLooseFiles& files, std::string root = {}) : files_(files), root_(std::move(root)) {}

    // An existing file or folder the script names.
    TGamePath ForRead(std::string_view scriptPath);
    // Where a file the script names is (re)written: the existing file in
    // another letter case, else a new one in an existing folder.
    TGamePath ForWrite(std::string_view scriptPath);

private:
    TGamePath Check(std::string_view scriptPath, bool write);

    TLooseFiles& files_;
    std::string root_;
};

// The engine's game folder (the current directory), through its listing.
// Both print the refusal
// line; a file to read that does not exist gives nullopt silently.
std::optional<std::string> ResolveGamePathForRead(TLooseFiles& files, std::string_view scriptPath);
std::optional<std::string> ResolveGamePathForWrite(TLooseFiles& files, std::string_view scriptPath);

// Writes a whole file the script names through ResolveGamePathForWrite and
// the atomic writer; false when refused or when the write failed (both
// told on stderr).
bool WriteGameFile(TLooseFiles& files, std::string_view scriptPath, std::string_view bytes);

}  // namespace vek
