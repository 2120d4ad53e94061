// Settings record reading and writing (see SystemConfigLib.h).
#include "host/SystemConfigLib.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/ShiftJis.h"
#include "storage/DataFile.h"
#include "storage/LooseFiles.h"

namespace vek {

// The font default is converted to Shift-JIS like the title and captions.
TSystemData::TSystemData() : GameTitle("UnTitled"), DefaultFont(Sjis("ＭＳ ゴシック")) {}

void TSystemData::ReadGameKeys(const TSettingsText& t) {
    ScreenWidth = t.Int("ScreenWidth", 800);
    ScreenHeight = t.Int("ScreenHeight", 600);
    // A missing key leaves the title empty, not the constructor's "UnTitled".
    GameTitle = t.Text("GameTitle", "");
    FormCaption = t.Text("FormCaption", "");
    FormCloseEventLabel = t.Text("FormCloseEventLabel", "");
    FormMinimizeEnableEventLabel = t.Text("FormMinimizeEnableEventLabel", "");
    FormMinimizeDisableEventLabel = t.Text("FormMinimizeDisableEventLabel", "");
    MinimizeSystemStop = t.Int("MinimizeSystemStop", 0);
    OldFileErrorLevel = t.Bool("OldFileErrorLevel", true);
    OldFilePackMBCSMode = t.Bool("OldFilePackMBCSMode", true);
    ConfigStartupSkip = t.Bool("ConfigStartupSkip", true);
    ConfigForceWindowMode = t.Bool("ConfigForceWindowMode", false);
    DefaultFont = t.Text("DefaultFont", "");
    // An absent or empty key restores the constructor's font.
    if (DefaultFont.empty()) DefaultFont = Sjis("ＭＳ ゴシック");
    DirectSoundLockTime = t.Int("DirectSoundLockTime", 40);
}

void TSystemData::ReadConfigKeys(const TSettingsText& t) {
    // Any nonzero value becomes 1, so a stored 2 reads as full screen.
    FullScreen = t.Int("FullScreen", 0) != 0 ? 1 : 0;
    SurfaceMemory = t.Int("SurfaceMemory", 0);
    FPSLimit = t.Int("FPSLimit", 40);
    StreamLength = t.Int("StreamLength", 131072);
    Interlace = t.Int("Interlace", 0);
    CRCCheck = t.Int("CRCCheck", 1);
    CacheSize = t.Int("CacheSize", 0);
    TaskTrayMode = t.Int("TaskTrayMode", 0);
    // A missing key gives 0 here, whatever the record held before.
    ScriptFrameSkip = t.Int("ScriptFrameSkip", 0);
}

// Only these nine keys are set; the text's other lines stay as parsed.
void TSystemData::WriteConfigKeys(TSettingsText& t) const {
    t.Set("FullScreen", std::to_string(FullScreen));
    t.Set("SurfaceMemory", std::to_string(SurfaceMemory));
    t.Set("FPSLimit", std::to_string(FPSLimit));
    t.Set("StreamLength", std::to_string(StreamLength));
    t.Set("Interlace", std::to_string(Interlace));
    t.Set("CRCCheck", std::to_string(CRCCheck));
    t.Set("CacheSize", std::to_string(CacheSize));
    t.Set("TaskTrayMode", std::to_string(TaskTrayMode));
    t.Set("ScriptFrameSkip", std::to_string(ScriptFrameSkip));
}

TSystemData& SystemData() {
    // Created on the first call and shared by every reader and writer for the rest of the run.
    static TSystemData data;
    return data;
}

namespace {

bool ReadFile(const std::string& gamePath, std::string& out) {
    std::string host = LooseFiles().FindFile(gamePath);
    std::vector<uint8_t> bytes;
    // False when the game path has no host file or it cannot be read; the bytes are copied
    // unchanged.
    if (host.empty() || !ReadHostFile(host, bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Writes beside the final name and renames over it, so a crash never leaves
// half a configuration. Missing folders are made: a game folder fresh from an
// archive may lack GameData\System\, and the player's settings must not be
// lost for that.
bool WriteFileAtomically(const std::string& gamePath, const std::string& text) {
    std::string host = LooseFiles().PathForNewFile(gamePath);
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(host).parent_path();
    // A folder that cannot be made is not reported here; it shows up when the temporary file fails
    // to open.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    host = LooseFiles().PathForNewFile(gamePath);
    std::string tmp = host + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A failed flush removes the partial temporary file.
        if (!f.flush()) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    return std::rename(tmp.c_str(), host.c_str()) == 0;
}

}  // namespace

bool ReadGameSettings() {
    auto game = OpenDataFile("System\\etc\\Game.dat");
    if (!game) return false;
    // The text views the file's bytes, which `game` keeps alive until the keys are read.
    TSettingsText text(std::string_view(reinterpret_cast<const char*>(game->Data()), game->Size()));
    SystemData().ReadGameKeys(text);
    return true;
}

void ReadConfig(const std::string& path) {
    std::string text;
    // A missing or unreadable file leaves the record as it was.
    if (ReadFile(path, text)) SystemData().ReadConfigKeys(TSettingsText(text));
}

void WriteConfig(const std::string& path) {
    TSettingsText text;
    std::string old;
    // Parsing the old file first keeps its other keys and lines, and its unchanged text goes to
    // the ".bak" copy before the new text replaces it; without an old file only the nine keys are
    // written.
    if (ReadFile(path, old)) {
        text.Parse(old);
        WriteFileAtomically(path + ".bak", old);
    }
    SystemData().WriteConfigKeys(text);
    WriteFileAtomically(path, text.ToText());
}

}  // namespace vek
