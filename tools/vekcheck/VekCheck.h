// vekcheck: a porter's report on a game folder, made with the engine's own
// readers before anyone plays the game. The checks run with the game folder
// as the current directory (the data-file layer reads from there) and only
// read: nothing is written into the folder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CheckReport.h"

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
    // Folded name -> the bytes of the script the game reads under it, kept
    // from the pack stage so that each script is read once.
    std::map<std::string, std::vector<uint8_t>> scripts;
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

// Whether this machine plays a movie file (a host path): nothing when it
// cannot tell, an empty text when it plays, else what stops it. The movie
// player of the engine answers this once it is built in.
std::optional<std::string> MovieDecodeProblem(const std::string& hostPath);

// The player --play starts: this program again, which plays the game in
// `gameDir` headless for `seconds` along the input script, the pointer on
// the first button whenever the game waits for a button. The exit status
// of the engine's main window.
int PlayChild(const std::string& gameDir, int seconds, const std::string& inputFile);

enum class AssetKind { Picture, Sound, Other };
// By the name's extension: pictures and animations, sounds, anything else.
AssetKind KindOf(const std::string& name);

// Decodes a file with the engine's decoder of its kind (pictures, sounds,
// animations); true when the kind has no decoder here. `what` says what the
// file is (format and size) or what is wrong with it.
bool DecodeAsset(const std::string& name, const std::vector<uint8_t>& bytes, std::string& what);

}  // namespace vek::check
