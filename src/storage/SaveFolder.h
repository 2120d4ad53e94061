// The save folder ("SaveData\"): the one way the engine names, reads,
// writes and deletes files in it. A save name is a file name inside the
// folder (sub-folders allowed); it is refused when empty, when it holds a
// NUL byte or a drive (":"), starts with a separator or steps up with "..".
// Letter case is matched as for every loose file, so "save1.SVD" reaches
// the "Save1.svd" on disk instead of making a second file.
//
// Each call takes the game folder's loose-file listing. Every change under
// the folder drops that listing, so that a
// file just written, deleted or renamed is seen at once by the next lookup
// (quick save's free slot, the load screen's slots, `dat` queries).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TLooseFiles;

// True when `name` may name a file inside the save folder.
bool IsSafeSaveName(std::string_view name);

// Makes the folder when it does not exist (in any letter case); false when
// it cannot be made.
bool EnsureSaveFolder(TLooseFiles& files, const std::string& folder);

// The host path of an existing save file; nullopt when the name is refused
// or no such file exists (silently).
std::optional<std::string> FindSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name);
bool SaveFileExists(TLooseFiles& files, const std::string& folder, std::string_view name);
// Reads a whole save file; false when refused, missing or unreadable.
bool ReadSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name, std::vector<uint8_t>& out);
// Writes a whole save file atomically (the old one stays when it fails).
bool WriteSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name, std::span<const uint8_t> bytes);
// Deletes a save file; true when it is gone (also when it never existed).
bool DeleteSaveFile(TLooseFiles& files, const std::string& folder, std::string_view name);
// Renames within the folder, replacing `to` when it exists.
bool RenameSaveFile(TLooseFiles& files, const std::string& folder, std::string_view from, std::string_view to);
// Something under the folder changed outside these functions.
void SaveFolderChanged(TLooseFiles& files);

}  // namespace vek
