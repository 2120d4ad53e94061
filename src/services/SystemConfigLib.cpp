// Settings files: reading Game.dat, the factory and player configurations and
// the voice lists, and writing the player's configuration (see
// SystemConfigLib.h).
#include "services/SystemConfigLib.h"

#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "storage/DataFile.h"
#include "storage/LooseFiles.h"

namespace vek {

namespace {

std::string_view StreamText(const TMemoryStream& s) {
    return {reinterpret_cast<const char*>(s.Data()), s.Size()};
}

bool ReadFile(TLooseFiles& loose, const std::string& gamePath, std::string& out) {
    std::string host = loose.FindFile(gamePath);
    std::vector<uint8_t> bytes;
    if (host.empty() || !ReadHostFile(host, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Writes a game path atomically. Missing folders are made: a game folder
// fresh from an archive may lack GameData\System\, and the player's
// settings must not be lost for that. On failure `why` says what failed.
bool WriteGameFile(TLooseFiles& loose, const std::string& gamePath, const std::string& text, std::string& why) {
    std::string host = loose.PathForNewFile(gamePath);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(host).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    host = loose.PathForNewFile(gamePath);
    return WriteFileAtomically(host, text, &why);
}

}  // namespace

bool ReadGameSettings(TDataFiles& files, TSystemData& live, TSystemData& factoryRecord) {
    auto game = files.Open("System\\etc\\Game.dat");
    if (!game) return false;
    live.ReadGameKeys(TSettingsText(StreamText(*game)));
    // Without a factory configuration the keys' own defaults are the factory
    // values, so restoring defaults never yields a silent game at 10 frames
    // a second.
    TSettingsText factory;
    if (auto config = files.Open("System\\etc\\Config.txt")) factory.Parse(StreamText(*config));
    factoryRecord.ReadConfigKeys(factory);
    return true;
}

void ReadConfig(TDataFiles& files, TSystemData& live, const std::string& path) {
    std::string text;
    if (ReadFile(files.Loose(), path, text)) live.ReadConfigKeys(TSettingsText(text));
}

bool WriteConfig(TDataFiles& files, const TSystemData& live, const std::string& path) {
    TSettingsText text;
    std::string old, why;
    if (ReadFile(files.Loose(), path, old)) {
        text.Parse(old);
        // The backup is the previous file; failing to make it is no reason
        // not to save the configuration.
        std::string ignored;
        WriteGameFile(files.Loose(), path + ".bak", old, ignored);
    }
    live.WriteConfigKeys(text);
    if (WriteGameFile(files.Loose(), path, text.ToText(), why)) return true;
    // Told once per run: the game goes on with the configuration in memory.
    static bool told = false;
    if (!told) std::fprintf(stderr, "vek: the configuration could not be saved: %s\n", why.c_str());
    told = true;
    return false;
}

void ReadVoiceData(TDataFiles& files, TSystemData& live) {
    if (auto voices = files.Open("system\\voice\\voicedata.dat"))
        live.ReadVoiceKeys(TSettingsText(StreamText(*voices)));
}

}  // namespace vek
