// The engine system: owns the two script threads and drives one frame per
// idle call: frame pacing, the engine state machine, the stop and error
// screens, the system requests left by a script step, presentation and the
// caption statistics.
//
// Index: pacing helpers (FramePeriod, WaitFrame, BuildCaption), TVekSystem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemoryStream.h"
#include "host/ApplySettings.h"
#include "platform/Platform.h"
#include "screens/SystemScreen.h"
#include "script/VekSystemRequest.h"
#include "services/EngineContext.h"
#include "storage/TLabelLog.h"
#include "storage/VekLogData.h"

namespace vek {

class TVekScript;
class TARGB8888;
class IFontTable;
class TSound;
class TVekMoviePlayer;
class TSceneSoundAdapter;
class TDDDD7;
class TFontTable;
class TEngineSettingsTarget;
class TMotionDataManager;
class TARGB8888Manager;
class IGlyphRasterizer;
class TInput;
class IRegexService;
class ILineReplacer;
class TVekDLLCustomObject;
class TVekConfig;
struct TSystemData;

enum TEngineState : uint8_t {
    ssIdle = 0,
    ssConfirmExit = 1,
    ssExit = 2,
    ssConfirmReset = 4,
    ssGame = 5,
    ssSystem = 6,
    ssMenu = 7,
    ssBacklog = 8,
    ssSave = 9,
    ssLoad = 10,
    ssConfig = 11,
};

enum TRunFlag : uint8_t { rfRunning = 0, rfStopped = 1, rfStep = 2, rfScriptError = 3 };

// Target frame period in milliseconds for the settings and run flag.
uint32_t FramePeriod(const TSystemData& settings, uint8_t runFlag);

// Waits for the end of the frame period; returns the elapsed milliseconds
// (1..5000) since `lastTick` and moves `lastTick` to now. All arithmetic is
// 64-bit so a clock that wraps or jumps cannot make a negative wait.
uint32_t WaitFrame(IClock& clock, int64_t& lastTick, uint32_t period);

// The caption from the FormCaption template: "%%%fps", "%%%limit" and
// "%%%cpu" (any case) filled from the frame statistics.
std::string BuildCaption(const std::string& formCaption, int32_t fpsLimit, uint32_t elapsed,
                         uint32_t busyAverage);

// The stop and error screens: text drawn over the presented picture in
// light yellow on the black brush, in 16-pixel cells (12 points on the
// 96-dpi canvas): the title at (20, 100), then the script position at
// (20, 150) when stopped, or the first 21 error lines 12 pixels apart from
// (20, 150) after a script error.
struct THaltLine {
    int32_t x;
    int32_t y;
    std::string text;  // Shift-JIS
};
inline constexpr int32_t kHaltFontSize = 16;
inline constexpr uint32_t kHaltTextColour = 0xFFFFFF88u;
inline constexpr size_t kHaltErrorLines = 21;
std::vector<THaltLine> HaltScreenLines(bool error, const std::string& position,
                                       const std::vector<std::string>& errors);
// Draws one line at (x, y) of `target` through `fonts` (font 0): its cell
// filled black, then the text; returns the cell's width.
int32_t DrawHaltText(TARGB8888& target, IFontTable& fonts, int32_t x, int32_t y, std::string_view text);

// The system report of the configuration dialog and the start-up form
// (Shift-JIS, CR LF lines) with the engine's title and the game version
// text a script set, each figure asked of the system information service.
std::string EngineSystemReport(const TEngineContext& engine, const std::string& gameVersion);

// Where the frames' time goes, for the whole-frame benchmark: nanoseconds of
// the thread's processor time (the steady clock where the system keeps no
// such time) summed over the frames run while the record is attached to the
// engine system. Nothing is timed without a record, so a normal run pays
// one pointer test per part.
struct TFrameTimes {
    uint64_t steps = 0;     // frames that ran a script step
    int64_t mixNs = 0;      // the sound pump: mixing (and stream decoding) of the time since the last frame
    int64_t stepNs = 0;     // input sampling and the script step, with the scene's update and the typing
    int64_t composeNs = 0;  // the scene drawn into the compositor's bands
    int64_t presentNs = 0;  // the changed bands written into the display's back buffer
};

// Services the engine system needs from the host around it.
struct TEngineServices {
    Platform* platform = nullptr;
    IRegexService* regex = nullptr;
    ILineReplacer* lineReplacer = nullptr;
    // The glyph rasteriser of the fonts; null: the FreeType driver.
    IGlyphRasterizer* glyphs = nullptr;
};

class TVekSystem {
public:
    TVekSystem();
    ~TVekSystem();

    bool Setup(const TEngineServices& services);
    void Start();
    // One frame; the state after the frame, or 0 when the frame was skipped.
    uint8_t FrameStep();
    TVekScript& CurrentThread();
    TVekScript& GameThread() { return *gameThread_; }
    TVekScript& SystemThread() { return *systemThread_; }
    void Present(bool full);
    // The window became active again: lost surfaces are rebuilt and the
    // whole picture presented.
    void RestoreSurfaces();
    TDDDD7* Device() { return device_.get(); }
    void SetState(uint8_t state, int32_t parameter);
    void SetActive(bool on);
    void UpdateInputMapping();
    // The engine's input object (after Setup).
    TInput* Input() { return input_.get(); }

    // ---- the system actions (SystemActions.cpp) ----
    // A reset requested by the player or a script: everything back to the
    // start, then a jump to the label given, or to "@@reset" of startup.s.
    void Reset(const std::string& label = {}, const std::string& file = {});
    // The system thread runs from `label` of SysStartUp.s; the game thread
    // hears its stop event first, the system thread its resume event.
    void RunSystemThread(const std::string& label);
    // Back to the game: the system thread hears its stop event before it is
    // reset, the game thread its resume event.
    void EndSystemThread();
    // Play modes 1 (view) to 4 (log skip): set, or ended when already set.
    void TogglePlayMode(uint8_t mode);
    // Each true when it saved or loaded (or, for scene return, jumped).
    bool QuickSave();
    bool QuickLoad();
    bool SelectLoad();
    bool SceneReturn();
    void MinimizeGame();
    // The engine's generated files ("$$$gamethreadimage,0.bmp" ...): the
    // context's data files ask these as their pseudo-files.
    bool PseudoFileExists(const std::string& name);
    std::unique_ptr<TMemoryStream> OpenPseudoFile(const std::string& name);
    // The system screens: absent ones until they are built, so their
    // fallback labels run; a test may put its own in.
    void SetScreens(std::unique_ptr<ISystemScreen> menu, std::unique_ptr<ISystemScreen> backlog,
                    std::unique_ptr<ISystemScreen> files);

    uint8_t State() const { return state_; }
    int32_t StateParameter() const { return stateParameter_; }
    uint8_t RunFlag() const { return runFlag_; }
    void SetRunFlag(uint8_t flag) { runFlag_ = flag; }
    bool Active() const { return active_; }
    uint32_t FrameCounter() const { return frameCounter_; }
    uint32_t FramesInState() const { return framesInState_; }
    // Frames whose script step ran without input sampling (frame skipping).
    uint32_t StepsWithoutInput() const { return stepsWithoutInput_; }
    // The two label logs both threads share: read text and viewed files.
    TLabelLog& ReadLog() { return readLog_; }
    TLabelLog& ViewedLog() { return viewedLog_; }
    // The backlog ring both threads and every message window share.
    TVekLogData& Backlog() { return backlog_; }
    // The sound object (null before Setup).
    TSound* Sound() { return sound_.get(); }
    TFontTable* Fonts() { return fonts_.get(); }
    // The configuration dialog of state 11 (null before Setup, or without
    // a forms driver).
    TVekConfig* Config() { return config_.get(); }
    // The engine context the threads, the command families and the scene
    // objects reach the engine's services and records through.
    TEngineContext& Engine() { return engine_; }
    // Applies the live settings: at start, on reset, and whenever a script
    // or a settings screen changed a setting.
    void ApplySettings();
    // Flips FullScreen and sets the display mode (the screen-mode key).
    void ToggleFullScreen();
    // Times the parts of every following frame into `times` (null: stop).
    void SetFrameTimes(TFrameTimes* times) { frameTimes_ = times; }

private:
    void RunStep(uint32_t elapsed);
    void PassPlaySettings();
    void ResetEngine();
    void LoadRandomTable();
    void SetupSound();
    void SetupFonts();
    // The platform's rasterizer, else one of the engine's own.
    IGlyphRasterizer& Glyphs();
    void SetupDisplayAndInput();
    bool SetupThreads();
    bool SetupPlugins();
    void SetupSettings();
    void SetupConfig();
    void HandleRequest(TSystemRequest code, const std::string& text);
    void ShowHaltScreen(bool error);
    void UpdateCaption(uint32_t elapsed, int64_t frameStart);

    void ConnectSoundWaits(TVekScript& thread);

    // The engine states that host a dialog or a screen (SystemStates.cpp).
    void ConfirmExitFrame();
    void ConfirmResetFrame();
    void ExitFrame();
    void MenuFrame(uint32_t elapsed);
    void BacklogFrame(uint32_t elapsed);
    void FileScreenFrame(uint32_t elapsed, bool save);
    void ConfigFrame();
    // The first frame of a screen: the play mode ends when the settings say
    // so, and the time spent opening it is not frame time.
    void EnterScreen();
    void EndPlayModeIfCancelling(TVekScript& thread);
    // After an action the game thread's next step counts no time.
    void BackToGame();
    void SaveFailed();
    // A save of the game thread, or a load into it, by file name in the
    // save folder.
    bool SaveInto(const std::string& file);
    bool LoadFrom(const std::string& file);

    TEngineServices services_;
    // Declared first, so it is freed last: every other member may lean on it.
    TEngineContext engine_;
    // The caches of decoded motion data and pictures, lent to every
    // animation through the context; freed after the threads whose objects
    // hold their entries.
    std::unique_ptr<TMotionDataManager> motions_;
    std::unique_ptr<TARGB8888Manager> images_;
    // The plug-in object libraries: made before the threads and freed after
    // them, so every plug-in object is destroyed before its library is
    // finalised and unloaded.
    std::unique_ptr<TVekDLLCustomObject> plugins_;
    // Pushes the live settings into the display and the subsystems.
    TSettingsApplier applier_;
    // Created at setup; freed after the threads (whose waits ask it).
    std::unique_ptr<TSound> sound_;
    // The scene's view of the sound (cues, lip levels, stream clocks).
    std::unique_ptr<TSceneSoundAdapter> sceneSound_;
    // The movie player: made with the sound (it plays through its voice),
    // freed before it and after the threads that draw it.
    std::unique_ptr<TVekMoviePlayer> movie_;
    // Fonts: the rasteriser (when the engine made its own), the font table
    // installed for every picture, and the settings receiver that
    // configures it.
    std::unique_ptr<IGlyphRasterizer> ownGlyphs_;
    std::unique_ptr<TFontTable> fonts_;
    std::unique_ptr<TEngineSettingsTarget> settingsTarget_;
    std::unique_ptr<TInput> input_;
    // Frames run so far and the one whose input was polled.
    uint64_t frameSerial_ = 0;
    uint64_t polledFrame_ = ~uint64_t{0};
    // The rows an interlaced frame draws and presents (0 even, 1 odd).
    int32_t interlaceParity_ = 0;
    // Before the threads: the game thread writes both logs as it is freed;
    // the backlog ring both threads and every message window share.
    TLabelLog readLog_;
    TLabelLog viewedLog_;
    TVekLogData backlog_;
    std::unique_ptr<TVekScript> gameThread_;
    std::unique_ptr<TVekScript> systemThread_;
    bool ready_ = false;
    bool active_ = true;
    uint32_t frameCounter_ = 0;
    uint8_t state_ = ssIdle;
    uint8_t runFlag_ = rfRunning;
    uint32_t framesInState_ = 0;
    bool stateChanged_ = false;  // SetState ran during the current frame
    int32_t stateParameter_ = 0;
    int64_t lastTick_ = 0;
    uint32_t elapsedSum_ = 0;
    uint32_t busyAverage_ = 0;
    uint32_t stepsWithoutInput_ = 0;
    bool haltShown_ = false;
    // The picture last put on the display, to skip frames that changed nothing.
    const TVekScript* presentedThread_ = nullptr;
    std::unique_ptr<TDDDD7> device_;
    TFrameTimes* frameTimes_ = nullptr;
    std::unique_ptr<ISystemScreen> menu_ = std::make_unique<TAbsentScreen>();
    std::unique_ptr<ISystemScreen> backlogScreen_ = std::make_unique<TAbsentScreen>();
    std::unique_ptr<ISystemScreen> fileScreen_ = std::make_unique<TAbsentScreen>();
    std::unique_ptr<TVekConfig> config_;
};

}  // namespace vek
