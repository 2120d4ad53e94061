// The data stage: packs, hash indexes, names and loose files.
#include <filesystem>
#include <set>

#include "VekCheck.h"
#include "base/Names.h"
#include "base/ShiftJis.h"
#include "storage/DataFile.h"
#include "storage/DataPath.h"
#include "storage/LooseFiles.h"
#include "storage/uHashFilePack.h"

namespace fs = std::filesystem;

namespace vek::check {

namespace {

// Reads, checks and decodes every entry of one pack.
void CheckPack(int slot, const std::string& packPath, const std::string& hashPath, GameIndex& game, Report& report) {
    const std::string packName = PackFileName(slot);
    THashFilePack pack;
    std::string error;
    // On failure there is one error and an early return, so this slot adds nothing to game.packed
    // or game.scripts.
    if (!pack.Open(packPath, hashPath, false, &error)) {
        report.Error(packName, 0, "does not open: " + error);
        return;
    }
    TFilePack& p = pack.Pack();
    // Each entry's checksum is tested whatever the game's CRCCheck says; a
    // mismatch is reported here instead of ending the program.
    p.SetChecksumCheck(true);
    p.SetChecksumFailure([](const std::string&) {});
    size_t damaged = 0, decoded = 0;
    std::vector<uint8_t> bytes;
    for (size_t k = 0; k < p.Count(); ++k) {
        const std::string& name = p.Name(k);
        const std::string folded = FoldCase(name);
        // The hash index is asked for the folded name, and the answer is the position of the entry
        // it returns. A negative answer means the index misses the entry. A different folded name
        // means the index returns another entry. The same folded name at another position means a
        // case twin: with "A.bmp" at 3 and "a.bmp" at 7, the lookup for k = 7 returns 3, which
        // gives the warning.
        const int found = pack.IndexOfFolded(folded, NameHash(folded));
        if (found < 0) {
            report.Error(packName, 0, name + ": the index does not find this entry, so the game never reads it");
        } else if (FoldCase(p.Name(static_cast<size_t>(found))) != folded) {
            report.Error(packName, 0, name + ": the index points at " + p.Name(static_cast<size_t>(found)));
        } else if (static_cast<size_t>(found) != k) {
            report.Warning(packName, 0, name + " and " + p.Name(static_cast<size_t>(found)) +
                                            " differ only in letter case: the game reads " +
                                            p.Name(static_cast<size_t>(found)) + " for both");
        }
        // Every entry is recorded whatever the index said. CheckData visits slots in ascending
        // order, so each list in game.packed ends with the highest slot, and the later checks take
        // that entry with back().
        game.packed[folded].push_back(PackedFile{name, slot});

        // Cleared so that a Failed read reports only this entry's message, not an earlier one.
        error.clear();
        // A damaged copy hides an older one the game cannot reach either.
        game.scripts.erase(folded);
        // A damaged entry is counted and skipped: it is neither kept as a script nor decoded.
        switch (p.Read(k, bytes, &error)) {
            case TFilePack::ReadStatus::ChecksumMismatch:
                ++damaged;
                report.Error(packName, 0, name + ": damaged entry, its checksum does not match (the engine ends the "
                                                 "game when it reads it)");
                continue;
            case TFilePack::ReadStatus::Failed:
                ++damaged;
                report.Error(packName, 0, name + ": cannot be read: " + error);
                continue;
            case TFilePack::ReadStatus::Ok: break;
        }
        // Scripts are kept by folded name for the script stage. A later slot's copy replaces an
        // earlier one.
        if (FoldedExtension(name) == ".s") game.scripts[folded] = std::move(bytes);
        // Only pictures and sounds are decoded; every other kind is only read and checksummed.
        if (KindOf(name) == AssetKind::Other) continue;
        std::string what;
        if (!DecodeAsset(name, bytes, what)) report.Error(name, 0, "does not decode (" + packName + "): " + what);
        ++decoded;
    }
    // The version is held in tenths: Version() 21 prints as "2.1".
    std::string summary = "version " + std::to_string(p.Version() / 10) + "." + std::to_string(p.Version() % 10) +
                          ", " + std::to_string(p.Count()) + " entries, " + std::to_string(decoded) +
                          " pictures and sounds decoded";
    // An empty hashPath means CheckData found no .hash beside the pack.
    if (hashPath.empty()) summary += ", no .hash index";
    if (damaged) summary += ", " + std::to_string(damaged) + " damaged";
    report.Info(packName, 0, summary);
}

// Every file under the game folder, without following links (a link loop
// cannot trap the walk), as game names with '\'.
std::vector<std::string> LooseFileNames(Report& report) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads report problems through ec instead of throwing. Folders that may
    // not be read are skipped rather than failing the walk.
    fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        report.Warning("", 0, "the game folder cannot be listed: " + ec.message());
        return names;
    }
    // increment(ec) keeps a listing error from throwing. The walk then stops, and the names
    // gathered so far are still returned.
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            report.Warning("", 0, "a folder cannot be listed: " + ec.message());
            break;
        }
        std::error_code fileEc;
        // If the status cannot be read, the entry counts as not a regular file and is skipped.
        if (!it->is_regular_file(fileEc)) continue;
        std::string name;
        // The relative path's parts are joined with '\' and each is turned into Shift-JIS:
        // "./GameData/a.bmp" becomes "GameData\a.bmp".
        for (const fs::path& part : it->path().lexically_relative(".")) {
            if (!name.empty()) name += '\\';
            name += Utf8ToSjis(part.string());
        }
        names.push_back(std::move(name));
    }
    return names;
}

void CheckLooseFiles(const GameIndex& game, Report& report) {
    // Loose names grouped by folded name. Being a std::map, the case warnings below come out
    // sorted by folded name.
    std::map<std::string, std::vector<std::string>> byFolded;
    for (std::string& name : LooseFileNames(report)) {
        const std::string folded = FoldCase(name);
        const auto packed = game.packed.find(folded);
        // An unpacked loose script is never read. A packed name with a loose copy is an error for
        // scripts and only informational for anything else.
        if (packed == game.packed.end() && FoldedExtension(name) == ".s") {
            report.Warning(name, 0, "a loose script the engine never reads: scripts come from the packs only");
        } else if (packed != game.packed.end()) {
            // The last entry comes from the highest slot, the one the game reads.
            const PackedFile& wins = packed->second.back();
            if (FoldedExtension(name) == ".s")
                report.Error(name, 0, "a loose script hides " + wins.name + " of " + PackFileName(wins.slot) +
                                          ": the engine reads neither");
            else
                report.Info(name, 0, "shadowed by " + wins.name + " of " + PackFileName(wins.slot) +
                                         ": the game reads the pack's");
        }
        // Every loose file is grouped, whether it is packed or not.
        byFolded[folded].push_back(std::move(name));
    }
    for (const auto& [folded, names] : byFolded) {
        // A folded name with only one spelling is no clash.
        if (names.size() < 2) continue;
        std::string all;
        for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
        report.Warning(names.front(), 0, "names differ only in letter case (" + all +
                                             "): a game made on Windows sees one file");
    }
}

}  // namespace

void CheckData(GameIndex& game, Report& report) {
    TLooseFiles files;
    int opened = 0;
    // Ascending slot order is what places the highest slot last in each game.packed list.
    for (int slot = 0; slot < kPackSlots; ++slot) {
        const std::string stem = "GameData\\data" + std::to_string(slot);
        // FindFile gives an empty string when the file is absent.
        const std::string packPath = files.FindFile(stem + ".pack");
        const std::string hashPath = files.FindFile(stem + ".hash");
        if (packPath.empty()) {
            if (!hashPath.empty()) report.Warning(stem + ".hash", 0, "an index without its pack");
            continue;
        }
        // This counts packs that were found, including those CheckPack could not open.
        ++opened;
        CheckPack(slot, packPath, hashPath, game, report);
    }
    // A name in several packs: the highest slot wins.
    for (const auto& [folded, entries] : game.packed) {
        // Case variants that all sit in one pack have equal first and last slots and are not
        // reported here.
        if (entries.size() < 2 || entries.front().slot == entries.back().slot) continue;
        report.Info(entries.back().name, 0, "in " + std::to_string(entries.size()) + " packs: " +
                                                PackFileName(entries.back().slot) + " wins");
    }

    // The data-file layer as the engine sets it up, for the stages after.
    SetChecksumFailureHandler([](const std::string&) {});
    SetChecksumCheck(true);
    // With no pack found, OpenPacks is not tried at all.
    if (opened == 0)
        report.Error("GameData", 0, "no pack data0.pack ... data15.pack: the engine does not start");
    else if (!OpenPacks("GameData\\"))
        report.Error("GameData", 0, "the engine refuses to start: " + LastDataFileError());
    // This runs after every slot has been indexed, so the shadowing checks see the complete
    // game.packed.
    CheckLooseFiles(game, report);
    // After set-up the engine reads packs only.
    SetLooseFilesAllowed(false);
}

}  // namespace vek::check
