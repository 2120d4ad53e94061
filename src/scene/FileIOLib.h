// TFileIOLib: a text file of the game read into lines, as a script's "file"
// object keeps it: the lines, and the name of the file they came from, so
// that a saved game can read the file again instead of storing its text.
// Lines are cut as a list object cuts them (CR LF, LF or CR; no empty last
// line) and looked up by "key=value" key without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scene/VekStringList.h"

namespace vek {

class ByteReader;
class TDataFiles;
class ByteWriter;

class TFileIOLib {
public:
    // `files`: the game data the worker reads from; none: nothing reads.
    explicit TFileIOLib(TDataFiles* files = nullptr) : files_(files) {}

    // Reads a game file through the data-file layer (packs first) and
    // takes its lines and name; false when it cannot be read, and then
    // nothing changes.
    bool LoadFromFile(const std::string& name);
    // Takes the lines of a text already read.
    void SetText(std::string name, std::string_view text);
    // No lines, no name.
    void Clear();

    const std::string& FileName() const { return fileName_; }
    const TVekStringList& Lines() const { return lines_; }
    // The value of the first "key=value" line with the key, or nullopt.
    std::optional<std::string_view> Value(std::string_view key) const;

    // The saved form is the file name as a counted string. Loading reads
    // the file again; a file that is gone comes back empty under its name,
    // and the load still succeeds. False only when the record is cut short.
    void SaveState(ByteWriter& out) const;
    bool LoadState(ByteReader& in);

private:
    TDataFiles* files_ = nullptr;
    std::string fileName_;
    TVekStringList lines_;
};

}  // namespace vek
