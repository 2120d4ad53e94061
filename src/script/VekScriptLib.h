// A script thread: one interpreter with its reader, variable stores, routine
// stack and scene, stepped once per frame by the engine system. The engine
// runs two of them, the game thread and the system thread; the system thread
// has the game thread as its partner.
//
// Index of this unit:
//   VekScriptLib        the thread: creation, reset, the step, input, read
//                       tracking, error reports, saved state
//   VekScriptEvents     CallEvent
//   VekScriptDispatch   ExecuteCommand, the command table, argument readers,
//                       Result variables, the scope
//   VekScriptControl    \if \else \then \fi \for \next \case \ans \brk \cnt
//   VekScriptJump       labels, \go \jmp \sub \ret
//   VekScriptWait       the wait commands, ending waits, clicks
//   VekScriptGeneral    declarations, \cal, variables, scope, threads
//   VekScriptText       text, format, split and regular-expression commands
//   VekScriptSettings   the thread settings record
//   VekScriptDump       the variables as JSON (--dump-vars) and the trace
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graphics/VekGraphicLib.h"
#include "scene/VekCameraLib.h"
#include "input/uVekSystemKey.h"
#include "scene/uVekObjectManager.h"
#include "script/VekCalculationLib.h"
#include "script/VekCommandContext.h"
#include "script/RecentTexts.h"
#include "script/VekObjectTypes.h"
#include "script/VekScriptRecords.h"
#include "script/VekScriptSettings.h"
#include "script/VekSystemRequest.h"
#include "script/VekScriptStack.h"
#include "script/uVekPath.h"
#include "storage/FileViewLog.h"

namespace vek {

class TVekReader;
class TTransitionPlayer;
class IRegexService;
class ILineReplacer;
class TInput;
class TLabelLog;
class TVekLogData;
class TVekScript;

// The position of a click that has none (a key click, auto and skip modes).
inline constexpr int kNoClickPosition = -65536;
// Scene layers of the game's buttons ("btn") and of the system buttons
// ("sbtn"), which get hover each on their own.
inline constexpr uint16_t kButtonLayers = 1 << 3;
inline constexpr uint16_t kSystemButtonLayers = 1 << 8;
// The layers a press or a click searches for buttons, so that a blocking
// picture or window in front hides them: the system pictures and buttons
// (7, 8), and the game's pictures, windows and buttons (1, 2, 3).
inline constexpr uint16_t kSystemPointerLayers = (1 << 7) | (1 << 8);
inline constexpr uint16_t kGamePointerLayers = (1 << 1) | (1 << 2) | (1 << 3);

// What the waits of later parts ask of the scene and the sound; each may be
// left empty, and then that part counts as idle.
struct TWaitSources {
    // 0 when no message window is busy, 7 while one prints, 8 while one
    // waits at a full page.
    std::function<int()> messageState;
    // A click handed to the message windows.
    std::function<void()> messageClick;
    // Streaming channel: playing or paused, and its play position in ms.
    std::function<bool(int channel)> streamBusy;
    std::function<int32_t(int channel)> streamPosition;
    std::function<bool()> voicePlaying;
    // A click on the scene's buttons: true on a hit, with the button's name,
    // values and texts.
    std::function<bool(int x, int y, std::string& name, int32_t values[4], std::string texts[4])> buttonClick;
    // Keyboard selection among the scene's buttons from the pointer (x, y):
    // a direction, or with dirX = dirY = 0 an order step; true with the
    // point the pointer moves to.
    std::function<bool(int x, int y, uint32_t inputMask, int dirX, int dirY, int step, int& outX, int& outY)>
        navigate;
};

struct TScriptServices {
    IRegexService* regex = nullptr;
    ILineReplacer* lineReplacer = nullptr;
    TInput* input = nullptr;     // clicks and keys; none: no input
    TLabelLog* readLog = nullptr; // read-text tracking; none: nothing is tracked
    // Viewed-files counts, saved with the system data; none: nothing is
    // counted, an empty section is written and a read one is dropped.
    TLabelLog* viewedLog = nullptr;
    // The engine's backlog ring, shared by both threads and carried in
    // saves; none: the engine context's, else a ring of the thread's own.
    TVekLogData* backlog = nullptr;
};

// The saved bytes of a label log, kept while the log's stamp stays.
struct TSavedLogBytes {
    const TLabelLog* log = nullptr;
    uint64_t stamp = 0;
    bool valid = false;
    std::vector<uint8_t> bytes;
};

class TVekScript final : public ICommandContext {
public:
    // `types`: the object types scripts can declare and the command families
    // their objects answer (commands/ObjectTypeTable.h); the thread's own
    // service objects are made from it at once. Empty: no object can be
    // declared. `engine`: the engine the thread runs in (not owned), whose
    // services its commands and scene objects use; none: a context of the
    // thread's own, with the initial settings and no services (tests, tools).
    explicit TVekScript(std::string name, TObjectTypeTable types = {}, TEngineContext* engine = nullptr);
    ~TVekScript();
    TVekScript(const TVekScript&) = delete;
    TVekScript& operator=(const TVekScript&) = delete;

    const std::string& Name() const { return name_; }
    // Prepares the thread with the engine's services and a picture of the
    // game size; `parent` is the partner thread (the game thread for the
    // system thread), whose system store this thread then shares.
    bool Initialize(const TScriptServices& services, TVekScript* parent, int width, int height);

    // Whether a command code is taken before the scope is asked: the
    // control, jump and general commands of the interpreter's table.
    static bool DispatchKnows(int32_t code);

    // Runs a line at once: every command of it, outside the frame step.
    bool ExecuteLine(std::string_view line);
    void Execute(std::string_view line) { ExecuteLine(line); }
    // One command through the dispatcher.
    void ExecuteCommand(std::string_view text);
    // One frame: elapsed milliseconds, whether clicks and keys are sampled,
    // and `run` (false only advances time).
    void Step(uint32_t elapsed, bool inputEnabled, bool run);
    // A click at (x, y), or with both -65536 a click without position.
    void Click(int x, int y, bool fromPlayMode = false);
    // Runs an event label completely inside the current step: `label` when
    // the script has it, else `alternative`; false when neither exists.
    bool CallEvent(std::string_view label, std::string_view alternative, std::string_view argument = {});
    // "@@!name" before "@@name".
    bool CallEvent(std::string_view eventName);
    void Reset();
    // A \go to `label` in `file` ("self": the scripts the reader holds),
    // with both strings taken as they are: the engine's own jumps never go
    // through a command line, where a quote in a label would end the
    // argument and start commands of its own. False (reported) when the
    // label is not found.
    bool GoTo(const std::string& label, const std::string& file);
    // Returning to the start of the scene needs a scene label (sys sr) that
    // the scripts the reader holds define; the settings keep no file.
    bool CanReturnToScene() const;
    bool ReturnToScene();
    // The action indicator plays `motion` once ("*OnQuickSave" ...).
    void PlayActionMotion(std::string_view motion);

    // Draws the scene (objects on the drawing layers; screen-fixed ones only
    // when `full`) and composes it through the graphic, leaving out what
    // lies at or above maxPriority.
    void Compose(TInterlace interlace, bool full, int32_t maxPriority = TVekGraphic::kTopPriority);
    void MarkAllDirty() { graphic_->CellDraw().MarkAllDirty(); }
    // A picture of the scene for the engine's generated files: `full` draws
    // the screen-fixed objects too, `layers` picks the drawing layers, and a
    // view, when given, stands in for the camera (offsets, zoom, turns).
    // The thread's own picture is composed normally again afterwards.
    struct TSceneView {
        float x = 0, y = 0, zoomX = 1, zoomY = 1, rotation = 0;
    };
    TBitmap CaptureScene(bool full, uint16_t layers, const TSceneView* view);
    // This thread's own graphic and camera (what the display shows of it).
    TVekGraphic& ThreadGraphic() { return *graphic_; }
    TCamera& ThreadCamera() { return camera_; }

    // The request left by the last step (0: none) and its text.
    TSystemRequest RequestCode() const { return requestCode_; }
    const std::string& RequestText() const { return requestText_; }
    void SetRequest(TSystemRequest code, std::string text);
    void ClearRequest() { SetRequest(TSystemRequest::None, {}); }
    // A request raised between steps (by the engine or a test): the next
    // step leaves it after clearing the old one.
    void PostRequest(TSystemRequest code, std::string text) {
        postedCode_ = code;
        postedText_ = std::move(text);
    }

    uint8_t PlayMode() const { return settings_.playMode; }
    void SetPlayMode(uint8_t mode) { settings_.playMode = mode; }
    void StopPlayMode() { settings_.playMode = 0; }
    void ClearPlayMode() { StopPlayMode(); }
    // Skip modes or a skip click: the engine runs frames fast.
    bool FastFrame() const override { return fastFrame_; }
    TVekScript* PartnerThread() { return parent_; }

    // The thread's part of a save, in its fixed order: routine stack,
    // reader, path resolver, backlog, sound, the two indicators, graphic,
    // system keys, camera, movie record, text-input dialog, game and local
    // stores, the engine's extra data, the settings record, the per-frame
    // event label, the read-log switch, the file-view block and the Flash
    // record (VekScriptState.cpp).
    void SaveState(ByteWriter& out);
    // Loads in two steps: every block is read aside first (a block that
    // runs past the end or does not read fails, and the thread is exactly
    // as it was); then the thread is reset and the blocks put in place. A
    // damaged state gives false and a message.
    bool LoadState(ByteReader& in, std::string& error);

    // The engine's own extra data in a save: written by `save`, read aside
    // by `parse` (false fails the load) and put in place by `apply` once
    // every block has read. Without a hook the data is zero bytes.
    struct TEngineDataHook {
        std::function<void(ByteWriter&)> save;
        std::function<bool(ByteReader&)> parse;
        std::function<void()> apply;
    };
    void SetEngineDataHook(TEngineDataHook hook) { engineData_ = std::move(hook); }
    // The ring saves carry: the services', the engine context's, or the
    // thread's own without either.
    TVekLogData& Backlog();
    TTextDialogState& TextDialog() override { return textDialog_; }
    TPlayerRecords& PlayerRecords() { return players_; }

    // ---- save files and system data (VekScriptSave.cpp) ----
    // Saves the game into SaveData\<name> (system data first, then the
    // state, a thumbnail and the titles); false for an empty or refused name
    // or a failed write, and then the old file stays.
    bool SaveGame(const std::string& name, bool compress = true);
    // Loads SaveData\<name>: false silently when it does not exist; a save
    // that does not read shows "ReadSaveFileError" and leaves the game as it
    // was. Call it between steps; from inside a command use RequestLoad.
    bool LoadGame(const std::string& name);
    // A load asked for from inside one of this thread's own commands (or an
    // event handler): it is carried out when the current top-level command
    // (or the outermost event) has finished, since the load replaces the
    // routines, variables and objects that command still uses; the step then
    // ends and the loaded game goes on from the next frame. Outside any
    // command it runs at once. The outcome goes to `done` (may be empty),
    // which runs on the loaded thread (a place to set its Result values).
    void RequestLoad(const std::string& name, std::function<void(bool loaded)> done = {});
    bool LoadPending() const { return pendingLoad_.has_value(); }
    // SaveData\<name> as system data: the game thread writes it once it is
    // fully initialised; any other caller succeeds without writing.
    bool WriteSystemData(const std::string& name);
    // Reads SaveData\<name> into the system store and both logs, all or
    // nothing; false (and nothing changed) for a file that fails a check.
    bool ReadSystemData(const std::string& name);
    // The sealed system data file's bytes as WriteSystemData writes them,
    // and the reading of such bytes (all or nothing).
    std::vector<uint8_t> SystemDataBytes();
    bool ReadSystemDataBytes(std::span<const uint8_t> file);

    // "file label(line行,column桁)" of the current position, or "EOF".
    std::string PositionText() const;

    // Settings the engine hands over (game settings).
    void SetPlayModeAutoCancel(bool on) { autoCancel_ = on; }
    void SetAutoPlayClickTime(int32_t ms) { autoPlayClickTime_ = ms; }
    TWaitSources& WaitSources() { return waits_; }
    // Auto-play: milliseconds a message window adds to the wait before the
    // next automatic click (characters typed, a full page reached).
    void AddAutoWait(int32_t ms) {
        autoWait_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{autoWait_} + ms, 0, INT32_MAX));
    }

    // ---- what command families see (ICommandContext) ----
    int32_t Code() const override { return code_; }
    size_t ArgCount() const override { return args_.size(); }
    const std::string& Arg(size_t i) const override { return args_[i]; }
    bool ArgEmpty(size_t i) const override { return args_[i].empty(); }
    TReturnValue ArgValue(size_t i) override;
    int32_t ArgInt(size_t i) override;
    std::string ArgString(size_t i) override;
    std::string ArgLabel(size_t i) override;
    std::string ArgText(size_t i) override;
    std::string FileArg(size_t i) override;
    std::string Resolve(std::string_view name) override;
    void ClearResults() override;
    void SetResultInt(int32_t index, int32_t value) override;
    void SetResultStr(int32_t index, std::string_view value) override;
    void SetResultObj(int32_t index, std::string_view value) override;
    void Report(std::string_view message) override;
    void ZeroNextFrame() override { zeroNext_ = true; }
    void SetDrawWait(int32_t frames) override { drawWait_ = frames; }
    uint32_t InputMask() const override { return settings_.inputMask; }
    uint32_t ShowMask() const override { return settings_.showMask; }
    void PointerPosition(int32_t& x, int32_t& y) override;
    TVekObjectManager& Objects() override { return objects_; }
    ICommandContext* Partner() override { return parent_; }
    TVekGraphic& Graphic() override { return *Target().graphic_; }
    TCamera& Camera() override { return Target().camera_; }
    TThreadSettings& Settings() override { return settings_; }
    TEngineContext& Engine() override { return *engine_; }
    TInput* Input() override { return services_.input; }
    TVekSystemKey& SystemKeys() override { return systemKeys_; }
    int ClickPending() const override { return clickPending_; }
    void SetClickPending(int steps) override { clickPending_ = steps; }
    void MoveSelection(int dirX, int dirY, int step) override;
    void Request(TSystemRequest code, std::string text) override { SetRequest(code, std::move(text)); }
    int32_t AutoWaitTime() const override { return autoWait_; }
    void SetAutoWaitTime(int32_t ms) override { autoWait_ = std::max(ms, 0); }
    std::string& FrameEventLabel() override { return frameEventLabel_; }
    std::string& FreeText() override { return freeText_; }
    uint32_t LastElapsed() const override { return lastElapsed_; }
    bool Position(int32_t depth, std::string& file, std::string& label, int32_t& linesSinceLabel) override;
    bool SaveGameFile(const std::string& name) override { return SaveGame(name, true); }
    void LoadGameFile(const std::string& name, std::function<void(bool loaded)> done) override;
    bool WriteSystemDataFile(const std::string& name) override { return WriteSystemData(name); }
    bool ReadSystemDataFile(const std::string& name) override { return ReadSystemData(name); }
    void ClearSystemStore() override;
    TVekLogData* BacklogData() override { return &Backlog(); }

    TLabelLog* ReadLog() override { return services_.readLog; }
    bool ReadLogStopped() const override { return readLogOff_; }
    void SetReadLogStopped(bool stopped) override { readLogOff_ = stopped; }
    bool PositionRead() override;
    TFileViewLog& FileViews() override { return fileViews_; }

    TVekReader& Reader() override { return *reader_; }
    TVekCalculation& Calculation() { return calc_; }
    TVekPath& Path() override { return path_; }
    TScriptThread& Routines() { return stack_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // What the display shows of this thread.
    const TARGB8888& Picture() const { return graphic_->PresentedImage(); }
    uint32_t CommandsRun() const { return commandsRun_; }
    uint32_t FrameCount() const { return frameCount_; }
    // The level variables are read and declared at: routines - 1.
    int Level() const { return static_cast<int>(stack_.Count()) - 1; }

    using Handler = void (TVekScript::*)();

private:
    class ObjectFactory;
    struct CommandRow;

    // ---- thread (VekScriptLib.cpp) ----
    void ResetStack();
    void RunCommands(uint32_t limit);
    void AdvanceTime(uint32_t elapsed);
    void PollInput();
    // The scene's animations, transition and camera advance by `ms`.
    void AdvanceScene(uint32_t ms);
    // The scene objects follow the thread's camera.
    void SceneCamera();
    void PointerToScene(int x, int y, uint32_t buttons);
    void CarryOut(const TSystemKeyData& binding);
    void ReportPosition();
    void LineEntered(const std::string& key, int32_t linesSinceLabel);
    bool ReportedSince(uint32_t count) const;

    // ---- dispatch (VekScriptDispatch.cpp) ----
    static const std::unordered_map<int32_t, CommandRow>& CommandTable();
    bool InSkippedRegion();
    void OfferToScope();
    bool RunFamilies(TVekObjectDataCustom& object);
    void SetGameVariable(std::string_view name, int32_t index, const TReturnValue& value);
    // ResultInt (0), ResultStr (1) or ResultObj (2) of the game store.
    TValueArrayCustom* ResultArray(int which);
    void SetGameInt(std::string_view name, int32_t value) {
        SetGameVariable(name, 0, TReturnValue::Integer(value));
    }
    // The thread that declarations and scope lookups act on.
    TVekScript& Target() { return settings_.partnerSwitch && parent_ ? *parent_ : *this; }

    // ---- control (VekScriptControl.cpp) ----
    void PushControlBlock(uint8_t kind);
    void CmdIf();
    void CmdElse();
    void CmdThen();
    void CmdEnd();
    void CmdFor();
    void CmdCase();
    void CmdAns();
    void CmdBrk();
    void CmdCnt();
    void BreakLoop(uint8_t kind, const char* message);

    // ---- jumps and labels (VekScriptJump.cpp) ----
    void RunLabel();
    void UpdateSelfFile();
    void AfterJump(size_t routinesBefore);
    bool GoToLabel(const std::string& label, const std::string& file, std::string_view shownFile);
    void CmdGo();
    void CmdJmp();
    void CmdSub();
    void CmdRet();
    bool CallSubroutine(const std::string& label, const std::string& file, const std::string* arguments,
                        size_t count);
    void SetParameters(const std::string* arguments, size_t count, int level);

    // ---- waits (VekScriptWait.cpp) ----
    void CmdClk();
    void CmdWait();
    void CmdTime();
    void CmdMsg();
    void CmdBtn();
    void CmdWav();
    void CmdSndt();
    void CmdStop();
    void CmdPlay();
    void CmdDraw();
    void CmdZero();
    // Tests the top routine's wait; true when it ended (the routine runs).
    bool TestWait();
    void StopTick(TScriptRoutine& routine);

    // ---- general (VekScriptGeneral.cpp) ----
    void DeclareIn(int store);
    void CmdVar() { DeclareIn(kStoreLocal); }
    void CmdGvar() { DeclareIn(kStoreGame); }
    void CmdSvar() { DeclareIn(kStoreSystem); }
    void CmdDel();
    void CmdInit();
    void CmdCal();
    void CmdVexs();
    void CmdFobj();
    void CmdSwap();
    void CmdVget();
    void CmdVset();
    void CmdScp();
    void CmdSrct();
    void CmdThrd();
    void CmdNothing() {}

    // ---- text (VekScriptText.cpp) ----
    void CmdLen();
    void CmdHlen();
    void CmdPos();
    void CmdHpos();
    void CmdCpy();
    void CmdHcpy();
    void CmdUpc();
    void CmdLowc();
    void CmdTrim();
    void CmdZenc();
    void CmdHanc();
    void CmdRep();
    void CmdFmt();
    void CmdDiv();
    void CmdBmat();  // also \bspl
    void CmdBsub();
    void CmdBtra();
    void CmdFexs();
    void CmdLexs();

    std::string name_;
    std::unique_ptr<TVekReader> reader_;
    // The engine context, made before the scene, whose objects lean on it.
    std::unique_ptr<TEngineContext> ownEngine_;
    TEngineContext* engine_;
    std::unique_ptr<ObjectFactory> factory_;
    TVekObjectManager objects_;
    TVekCalculation calc_;
    TVekPath path_;
    TScriptThread stack_;
    TThreadSettings settings_;
    TScriptServices services_;
    TObjectTypeTable types_;
    // The row of each type number, so a scoped command finds its families
    // without a search; filled from types_ in the constructor (the table is
    // handed over there and never changes).
    std::array<const TObjectTypeRow*, 256> typeRows_{};
    TWaitSources waits_;
    TVekSystemKey systemKeys_;
    TVekScript* parent_ = nullptr;

    // Commands met before, by their text: items and code. Scripts run the
    // same lines again and again (loops, events every frame), so each text
    // is cut up once.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct ParsedCommand {
        std::vector<std::string> items;
        int32_t code = 0;
        const CommandRow* row = nullptr;  // the interpreter's own command, if it is one
    };
    std::unordered_map<std::string, ParsedCommand, TextHash, std::equal_to<>> parsed_;
    // The entries of parsed_ met lately, found without hashing the text.
    TRecentTexts<std::pair<const std::string, ParsedCommand>> recentCommands_;
    int commandDepth_ = 0;
    // The items of the command being run (item 0 the name, at least 9).
    class TArgs {
    public:
        const std::string& operator[](size_t i) const { return (*items_)[i]; }
        size_t size() const { return items_->size(); }
        const std::vector<std::string>& items() const { return *items_; }
        void Set(const std::vector<std::string>& items) { items_ = &items; }

    private:
        const std::vector<std::string>* items_ = nullptr;
    };
    TArgs args_;
    int32_t code_ = 0;
    std::string_view text_;  // the whole command, while it runs
    TReturnValue value_;  // scratch for argument values
    struct {
        TValue* store = nullptr;
        uint64_t stamp = 0;
        TValueArrayCustom* arrays[3] = {};
    } results_;

    int width_ = 0, height_ = 0;
    std::unique_ptr<TVekGraphic> graphic_;
    // The compositor's stamp after this thread's last Compose: while it
    // stands, nothing else has composed into the graphic since.
    uint64_t composedStamp_ = 0;
    // The engine's settings that pictures are drawn with (the message
    // opacity, the screen size) as the scene last saw them.
    int32_t sceneSettings_[3] = {};
    // Plays the graphic's ".b" transitions.
    std::unique_ptr<TTransitionPlayer> transition_;
    TCamera camera_;
    uint32_t lastPointerButtons_ = 0;

    TSystemRequest requestCode_ = TSystemRequest::None;
    TSystemRequest postedCode_ = TSystemRequest::None;
    std::string postedText_;
    std::string requestText_;
    uint32_t commandsRun_ = 0;
    uint32_t frameCount_ = 0;
    uint32_t pendingTime_ = 0;
    uint32_t extraTime_ = 0;
    int32_t autoWait_ = 0;
    int32_t drawWait_ = 0;
    bool zeroNext_ = false;
    bool fastFrame_ = false;
    int clickPending_ = 0;
    std::string frameEventLabel_;
    std::string freeText_;
    uint32_t lastElapsed_ = 0;  // what the last step counted, for the system object's query
    bool readLogOff_ = false;
    TFileViewLog fileViews_;
    bool autoCancel_ = true;
    int32_t autoPlayClickTime_ = 0;

    // ---- saved state (VekScriptState.cpp) ----
    struct StagedState;
    class StagingFactory;
    bool ParseState(ByteReader& in, StagedState& staged, std::string& error);
    void ApplyState(StagedState& staged);
    // A load asked for inside a command, once that command has finished.
    void RunPendingLoad();
    // The save folder and the system data, at Initialize (game thread).
    void OpenSystemData();

    std::unique_ptr<TVekLogData> ownBacklog_;
    TTextDialogState textDialog_;
    TPlayerRecords players_;
    TEngineDataHook engineData_;
    struct TPendingLoad {
        std::string name;
        std::function<void(bool)> done;
    };
    std::optional<TPendingLoad> pendingLoad_;
    // The game thread writes system data only after Initialize.
    bool initialised_ = false;
    // Events run inside the step: a load waits until the outermost is over.
    int eventDepth_ = 0;
    // A load replaced the thread during this step's commands: the step ends.
    bool loadedInCommand_ = false;
    // The viewed-files and read logs as the system data file holds them.
    TSavedLogBytes savedLogs_[2];
};

}  // namespace vek
