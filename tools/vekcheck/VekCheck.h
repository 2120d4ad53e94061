// vekcheck: a porter's report on a game folder, made with the engine's own
// readers before anyone plays the game. The checks run with the game folder
// as the current directory (the data-file layer reads from there) and only
// read: nothing is written into the folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CheckReport.h"
#include "storage/DataFile.h"

namespace vek::check {

// One pack entry as the game sees it.
struct PackedFile {
    std::string name;  // as stored (Shift-JIS, '\')
    int slot = 0;      // data<slot>.pack
};

// What the stages learn and hand on.
struct GameIndex {
    // Folded name -> every entry of that name, lowest slot first; the last
    // one is what the game reads.
    std::map<std::string, std::vector<PackedFile>> packed;
    // Folded names of the files a script names literally.
    std::map<std::string, bool> used;
    // The game's data files as the engine opens them, for every stage after
    // the pack check.
    vek::TDataFiles files;
};

inline std::string PackFileName(int slot) { return "GameData\\data" + std::to_string(slot) + ".pack"; }

// Every pack and its hash index: opens, checksums, names found again by the
// index, entries that decode; names that differ only in case; loose files
// that a pack entry shadows.
void CheckData(GameIndex& game, Report& report);

// Every script: reads, includes resolve, literal jump targets exist, literal
// file names of the load commands exist and decode.
void CheckScripts(GameIndex& game, Report& report);

// Game.dat and the configuration files: keys the engine does not know,
// plug-ins named by DLLObject[i] and whether this machine can load them.
void CheckSettings(GameIndex& game, Report& report);

// Runs the game (in `gameDir`, a host path) headless for `seconds` on a
// copy of its folder with a player that clicks once a second, and reports
// the first script error.
void PlaySmokeTest(const std::string& gameDir, int seconds, Report& report);

enum class AssetKind { Picture, Sound, Other };
// By the name's extension: pictures and animations, sounds, anything else.
AssetKind KindOf(const std::string& name);

// Decodes a file with the engine's decoder of its kind (pictures, sounds,
// animations); true when the kind has no decoder here. `what` says what the
// file is (format and size) or what is wrong with it.
bool DecodeAsset(const std::string& name, const std::vector<uint8_t>& bytes, std::string& what);

}  // namespace vek::check
