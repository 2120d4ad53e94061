// The data-file layer: the only way game data is read.
//
// A name is looked up in the pack archives of GameData\ (highest slot wins),
// the file memory cache and the engine's pseudo-files, and before the engine
// is set up also as a loose file. Names use '\' and any letter case.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/MemoryStream.h"

namespace vek {

// The normalised name when the file exists, else empty.
std::string ResolveDataFile(std::string_view name);

// The file's bytes in a stream owned by the caller, positioned at 0; nullptr
// when the file does not exist or cannot be read.
std::unique_ptr<TMemoryStream> OpenDataFile(std::string_view name);

}  // namespace vek
