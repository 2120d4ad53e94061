// The path resolver of a script thread: turns a file name written in a
// script into the name of a file that exists.
//
// A name is tried beside the file of the current label, then as written, then
// in each search folder the script added. Names are tidied first (".."
// segments, a leading '\', doubled '\', '/' for '\'); the warnings for the
// last three are off unless the game turned them on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class ByteReader;
class ByteWriter;

class TVekPath {
public:
    // warningsOff comes from the setting OldFileErrorLevel (default true).
    explicit TVekPath(bool warningsOff = true);

    // Supplied by the owning script. BaseFolder: folder of the file that holds
    // the current label ("" by default). Exists: whether the game's data
    // files find a name (none by default: nothing exists). Found: told each file found
    // with notification on (nothing by default).
    std::function<std::string()> BaseFolder;
    std::function<bool(const std::string& name)> Exists;
    std::function<void(const std::string& name)> Found;

    // Folders end with '\' and appear once, compared ignoring case.
    void AddFolder(std::string_view name);
    void RemoveFolder(std::string_view name);
    // Also clears the lock flag.
    void ClearFolders();
    const std::vector<std::string>& Folders() const { return folders_; }

    // The flag of the script's `path` object; nothing here reads it.
    bool Locked() const { return locked_; }
    void SetLocked(bool on) { locked_ = on; }

    bool WarningsOff() const { return warningsOff_; }
    void SetWarningsOff(bool off) { warningsOff_ = off; }

    std::string Normalize(std::string_view name, bool warn) const;
    // The first candidate that exists, or "" when none does.
    std::string Resolve(std::string_view name, bool notify, bool warn) const;

    void SaveState(ByteWriter& out) const;
    // A damaged record gives false and changes nothing.
    bool LoadState(ByteReader& in);

private:
    static std::string AsFolder(std::string_view name);
    int IndexOf(std::string_view folder) const;

    std::vector<std::string> folders_;
    bool locked_ = false;
    bool warningsOff_ = true;
};

}  // namespace vek
