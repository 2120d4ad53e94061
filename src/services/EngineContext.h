// The engine context: the one object through which the engine's parts reach
// the services and records of the running game, in place of process-wide
// hooks. The engine system (host/VekSystemLib) owns it, fills it at set-up
// and hands it down: to the script threads (TScriptServices::engine), from
// them to every command family (ICommandContext::Engine) and to the
// constructor of every scene object. A test makes one of its own.
//
// The context owns the records (settings, message table, random table, save
// folder) and the game's data files; the services are lent by their owner and outlive every reader.
// A service left null means the feature is absent: no dialogs (texts go to
// the terminal and the first button is taken), silent sound, no fonts.
//
// Lower layers (storage, graphics, sound, animation) never see the context:
// their owner hands them the one service they need.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/RandomTable.h"
#include "services/MessageTable.h"
#include "storage/DataFile.h"
#include "services/SystemConfigLib.h"

namespace vek {

struct Platform;
class IDialogs;
class IShell;
class IFontTable;
class TSound;
class IAnimationSound;
class IStreamClock;
class TVekLogData;
class IMessageVoice;
class TMotionDataManager;
class TARGB8888Manager;
class IObjectTypeExtension;
class TVekMoviePlayer;

// What a script gives the font settings dialog (`dlgs f`): the font, the
// window's and buttons' captions and the preview's sample text (Shift-JIS;
// empty keeps the dialog's own), its colours and character size.
struct TFontDialogRequest {
    int32_t font = 0;
    std::string caption, ok, cancel;
    std::string text;
    uint32_t background = 0, textColour = 0;
    int32_t height = 0, width = 0;
};

struct TEngineContext {
    // ---- records the context owns ----
    // The live settings (Game.dat, the player's configuration, run-time
    // flags) and the factory record the defaults are restored from.
    TSystemData settings;
    TSystemData factory;
    // Every user-facing text of the host.
    TMessageTable messages;
    // The application title that "%%%app" stands for (Shift-JIS); Game.dat's
    // title once the settings are read, or what a script set.
    std::string title = "Untitle";
    // The shared random table of animations, image moves, the camera and
    // scripts: one read order for the whole engine, so a game that ships its
    // table repeats exactly. Mutable: drawing moves only the read position,
    // and scene objects, which hold the context read-only, draw too.
    mutable TRandomTable random;
    // The message windows' opacity (0..255) as last applied from the
    // settings; animations fade their "*message" layers by it.
    int32_t messageAlpha = 255;
    // Where saved games and the backup save live (a game-relative folder).
    std::string saveFolder = "SaveData";
    // The game's data: its packs, pseudo-files, file memory cache and loose
    // files (the save folder's listing among them). Mutable for the same
    // reason as the random table: a read fills caches, and scene objects,
    // which hold the context read-only, load pictures through it.
    mutable TDataFiles files;

    // ---- services lent by the owner; null: absent ----
    Platform* platform = nullptr;
    // The modal dialogs (services/Dialogs.h); none: texts go to the terminal
    // and the first button is taken.
    IDialogs* dialogs = nullptr;
    // The desktop's shell services (platform/Shell.h): clipboard, opening
    // addresses, special folders, the key store; none: the commands that
    // need them give their failure value.
    IShell* shell = nullptr;
    // The font table every picture of the engine draws text through.
    IFontTable* fonts = nullptr;
    // The engine's sound object, for the sound commands.
    TSound* sound = nullptr;
    // The scene's view of the sound: cues and lip levels of animations, the
    // clocks of sound-synced animations.
    IAnimationSound* sceneSound = nullptr;
    IStreamClock* streams = nullptr;
    // The caches every animation shares its decoded motion data and
    // pictures through (the image cache's budget comes from the settings);
    // none: each animation keeps its own.
    TMotionDataManager* motions = nullptr;
    TARGB8888Manager* images = nullptr;
    // The object types the plug-in libraries offer, asked before the
    // built-in types when an object is declared or loaded; none: only the
    // built-in types.
    IObjectTypeExtension* objectTypes = nullptr;
    // The engine's movie player, shared by both threads (the `show` object);
    // none: every movie load fails.
    TVekMoviePlayer* movie = nullptr;
    // The backlog ring (the engine's, shared by both threads): message
    // windows add to it, the backlog commands and screens read it, saves
    // carry it. And the voices of message windows.
    TVekLogData* backlog = nullptr;
    IMessageVoice* voice = nullptr;
    // Auto-play time a message window counts (the game thread's auto-play
    // wait); none: not counted.
    std::function<void(int32_t ms)> autoPlay;
    // The engine's reaction to a changed setting (its settings applier);
    // scripts and settings screens call SettingsChanged() after they changed
    // the live record.
    std::function<void()> settingsChanged;

    // The font settings dialog: 1 when the player confirmed it; none: the
    // dialog is absent and 0 is given.
    std::function<int32_t(const TFontDialogRequest&)> fontDialog;

    void SettingsChanged() const {
        if (settingsChanged) settingsChanged();
    }
    void AddAutoPlay(int32_t ms) const {
        if (autoPlay) autoPlay(ms);
    }
};

}  // namespace vek
