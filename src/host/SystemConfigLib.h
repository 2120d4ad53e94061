// The settings record: the game's fixed settings (System\etc\Game.dat) and
// the player's configuration (GameData\System\config.txt) in one record.
//
// This holds the keys the host itself runs on (window, frame pacing, start-up
// switches, event labels); the record grows with the subsystems that read
// the rest.
#pragma once

#include <cstdint>
#include <string>

#include "host/SettingsText.h"

namespace vek {

struct TSystemData {
    // Game.dat
    int32_t ScreenWidth = 800;       // game picture width
    int32_t ScreenHeight = 600;      // game picture height
    std::string GameTitle;           // application title and first caption (Shift-JIS); "UnTitled" before reading
    std::string FormCaption;         // caption template: %%%fps, %%%limit, %%%cpu
    std::string FormCloseEventLabel;            // run on the system thread when the player closes the window
    std::string FormMinimizeEnableEventLabel;   // run when the window is minimized
    std::string FormMinimizeDisableEventLabel;  // run when the window is restored
    int32_t MinimizeSystemStop = 0;  // 1: suspend the engine while minimized
    bool OldFileErrorLevel = true;   // true: the script path object's warnings are off
    bool OldFilePackMBCSMode = true; // name folding of the data-file layer
    bool ConfigStartupSkip = true;   // true: no start-up settings form
    bool ConfigForceWindowMode = false;  // true: full screen is never used
    std::string DefaultFont;         // fallback font face
    int32_t DirectSoundLockTime = 40;

    // config.txt
    int32_t FullScreen = 0;          // 0 window, 1 full screen
    int32_t SurfaceMemory = 0;       // 0 default placement, 1 system memory
    int32_t FPSLimit = 40;           // frames per second
    int32_t StreamLength = 131072;   // streaming buffer bytes
    int32_t Interlace = 0;           // 1: interlaced presentation
    int32_t CRCCheck = 1;            // 1: pack entries are checksum-verified
    int32_t CacheSize = 0;           // image cache budget in bytes; the file cache gets a quarter plus 8 MB
    int32_t TaskTrayMode = 0;        // notification-area behaviour 0..3
    int32_t ScriptFrameSkip = 1;     // frame skipping of script steps

    // Run-time flags no file holds, set by the interpreter.
    bool SkipFlag = false;  // a skip mode runs: frames paced at 10 ms
    bool FastFlag = false;  // fast-forward: frames paced at 5 ms

    TSystemData();
    // Fills the Game.dat keys from a parsed file (missing keys: defaults).
    void ReadGameKeys(const TSettingsText& text);
    // Fills the configuration keys from a parsed file.
    void ReadConfigKeys(const TSettingsText& text);
    // Sets the configuration keys into a file's lines, in place.
    void WriteConfigKeys(TSettingsText& text) const;
};

// The live record.
TSystemData& SystemData();

// Reads System\etc\Game.dat through the data-file layer; false when absent.
bool ReadGameSettings();
// Reads the player's configuration (a plain file) when it exists.
void ReadConfig(const std::string& path);
// Writes the configuration keys into the player's file, keeping the previous
// file beside it with ".bak" appended; failures are ignored.
void WriteConfig(const std::string& path);

}  // namespace vek
