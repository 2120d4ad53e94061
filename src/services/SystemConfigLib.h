// The settings record: the game's fixed settings (System\etc\Game.dat), the
// player's configuration (GameData\System\config.txt), the game's factory
// configuration (System\etc\Config.txt, a second record) and the voice actor
// lists (system\voice\voicedata.dat).
//
// Every field starts at its initial value, which stays when the file that
// holds the key is missing; a key missing from a file that exists takes the
// key's own default, which is not always the initial value (MessageSpeed is
// 10 before any file, 20 when config.txt lacks the line).
//
// Index: TFontSetting, TDLLObjectSetting, TSystemData; the two records; file
// reading and writing; actors.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/SettingsText.h"

namespace vek {

class TDataFiles;

inline constexpr int kSettingFonts = 8;
inline constexpr int kExtraVolumes = 13;  // sound channels 3..15
inline constexpr int kActors = 32;
inline constexpr int kDLLObjects = 16;

struct TFontSetting {
    std::string Name;        // face name, empty: the fallback face ("none" in the file)
    int32_t Style = 0;       // style bits
    int32_t AA = 0;          // anti-aliasing level
    int32_t StyleColor = 0;  // RGB of outline or shadow
};

// A plug-in object library named by DLLObject[i]: library name and parameter.
struct TDLLObjectSetting {
    std::string Name;
    std::string Param;
};

struct TSystemData {
    // ---- Game.dat: fixed facts of the game --------------------------------
    int32_t ScreenWidth = 800;       // game picture width (0..4096)
    int32_t ScreenHeight = 600;      // game picture height (0..4096)
    std::string GameTitle;           // application title and first caption (Shift-JIS)
    std::string FormCaption;         // caption template: %%%fps, %%%limit, %%%cpu
    int32_t CodeKey = 52417;         // cipher seed of save files (low 24 bits)
    std::string FormCloseEventLabel;            // run on the system thread when the player closes the window
    std::string FormMinimizeEnableEventLabel;   // run when the window is minimized
    std::string FormMinimizeDisableEventLabel;  // run when the window is restored
    int32_t MinimizeSystemStop = 0;  // 1: suspend the engine while minimized
    bool OldFileErrorLevel = true;   // script path errors the old way
    bool OldLoadTimeInvalidity = true;
    bool OldPlayModeAutoCancel = true;  // play modes end on more kinds of input
    bool OldFilePackMBCSMode = true;    // name folding of the data-file layer
    // Save thumbnail size: 96x72 before any settings file is read; a
    // Game.dat that leaves them out gives 128x96 (SystemConfigKeys.cpp).
    int32_t ThumWidth = 96;
    int32_t ThumHeight = 72;
    int32_t QuickSaveCount = 8;      // quick-save slots
    bool ConfigStartupSkip = true;   // true: no start-up settings form
    bool ConfigSoundTab = true;      // pages and choices the settings screens offer
    bool ConfigGamePadTab = true;
    bool ConfigSpecTab = true;
    bool ConfigOptionTab = true;
    bool ConfigMovie = true;
    bool ConfigCRC = true;
    bool ConfigSurfaceMemory = true;
    bool ConfigForceWindowMode = false;  // true: full screen is never used
    int32_t MulBGMVolume = 256;      // group volume multipliers (/256)
    int32_t MulVOICEVolume = 256;
    int32_t MulSEVolume = 256;
    std::string DefaultFont;         // fallback font face
    int32_t DirectSoundLockTime = 40;
    std::array<TDLLObjectSetting, kDLLObjects> DLLObject;

    // ---- config.txt: the player's configuration ---------------------------
    int32_t FullScreen = 0;          // 0 window, 1 full screen
    int32_t SurfaceMemory = 0;       // 0 default placement, 1 system memory
    int32_t ColorMode = 1;           // full-screen depth: 0 high colour, 1 full colour
    int32_t FPSLimit = 40;           // frames per second
    int32_t StreamLength = 131072;   // streaming buffer bytes
    int32_t Interlace = 0;           // 1: interlaced presentation
    int32_t CacheSize = 0;           // image cache budget in bytes
    int32_t MovieDecoder = 1;        // 0: movies are skipped
    int32_t CRCCheck = 1;            // 1: pack entries are checksum-verified
    int32_t TaskTrayMode = 0;        // notification-area behaviour 0..3
    int32_t ForceDirectSoundMode = 0;
    int32_t ScriptFrameSkip = 1;     // frame skipping of script steps
    int32_t Force43AspectMode = 0;   // full screen looks for a 4:3 mode
    std::array<TFontSetting, kSettingFonts> Font;
    int32_t BGMVolume = 255;         // group volumes 0..255 and mutes
    int32_t VOICEVolume = 255;
    int32_t SEVolume = 255;
    int32_t BGMMute = 0;
    int32_t VOICEMute = 0;
    int32_t SEMute = 0;
    std::array<int32_t, kExtraVolumes> ExVolume{};
    std::array<int32_t, kExtraVolumes> ExMute{};
    int32_t MessageSpeed = 10;
    int32_t MessageAlpha = 255;
    int32_t AutoPlayWaitTime = 100;
    int32_t AutoPlayClickTime = 2000;
    std::array<int32_t, kActors> ActorVolume;
    std::array<int32_t, kActors> ActorMute{};

    // ---- voicedata.dat: speaker names of each voice actor ------------------
    std::array<std::vector<std::string>, kActors> Actors;

    // ---- run-time flags no file holds, set by the interpreter ---------------
    bool SkipFlag = false;   // a skip mode runs: frames paced at 10 ms
    bool FastFlag = false;   // fast-forward: frames paced at 5 ms
    bool SoundFlag = false;  // kept for the sound layer

    // The initial values.
    TSystemData();

    // Fills the Game.dat keys from a parsed file (missing keys: defaults).
    void ReadGameKeys(const TSettingsText& text);
    // Fills the configuration keys from a parsed file.
    void ReadConfigKeys(const TSettingsText& text);
    // Sets the configuration keys into a file's lines in their fixed order:
    // existing lines are replaced in place, new ones appended, actor lines
    // equal to their defaults removed; other lines stay.
    void WriteConfigKeys(TSettingsText& text) const;
    // Replaces the actor lists from a parsed voicedata.dat.
    void ReadVoiceKeys(const TSettingsText& text);

    // The voice actor of a speaker: the first list holding "*" or the name
    // (without regard to case); 31 when none does.
    int ActorOf(std::string_view speaker) const;
};

// The engine's live record and factory record are owned by its context
// (services/EngineContext.h); these read and write a record they are handed,
// through the game's data files they are handed.

// Reads System\etc\Game.dat (required; false when absent) into the live
// record and System\etc\Config.txt into the factory record, both through the
// data-file layer.
bool ReadGameSettings(TDataFiles& files, TSystemData& live, TSystemData& factory);
// Reads a configuration file (a plain file) into the live record when it
// exists; a read failure leaves the record as it was.
void ReadConfig(TDataFiles& files, TSystemData& live, const std::string& path);
// Writes the live configuration into the player's file, keeping the previous
// file beside it with ".bak" appended. The file is written whole under a
// temporary name and renamed, so a failure leaves the old one. A failure is
// told once on the terminal and the game goes on; false when it failed.
bool WriteConfig(TDataFiles& files, const TSystemData& live, const std::string& path);

// Reads system\voice\voicedata.dat through the data-file layer into the live
// record's actor lists; without the file the lists stay as they are.
void ReadVoiceData(TDataFiles& files, TSystemData& live);

// Splits a DLLObject value: "//" ends it, spaces and tabs go, and the first
// comma outside quotes and brackets separates name from parameter.
TDLLObjectSetting SplitDLLObject(std::string_view value);
// A comma-separated list with spaces and tabs removed and "//" ending it;
// empty items are dropped.
std::vector<std::string> SplitSettingList(std::string_view value);

}  // namespace vek
