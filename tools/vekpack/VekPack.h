// vekpack: the author's tool that builds, lists, extracts and verifies pack
// archives. Each command returns the program's exit status: 0 on success,
// 1 when the work failed, 2 for a command line it does not understand.
#pragma once

#include <string>
#include <vector>

#include "storage/PackWriter.h"

namespace vek::tool {

struct BuildOptions {
    TFilePackOptions pack;
    bool quiet = false;
};

int Build(const std::string& outPack, const std::string& dir, const BuildOptions& options);
int List(const std::string& pack);
int Extract(const std::string& pack, const std::string& dest, const std::vector<std::string>& names);
int Verify(const std::string& pack);

// Messages go to stderr with the tool's name in front.
void Error(const std::string& message);

// A pack entry name (Shift-JIS, '\') as a relative UTF-8 path with '/', and
// back; false when the name has no faithful form on the other side.
bool EntryNameToPath(const std::string& sjisName, std::string& path);
bool PathToEntryName(const std::string& utf8Path, std::string& sjisName);

}  // namespace vek::tool
