// What a command family sees of the script thread that runs it: the items
// of the command, the argument readers, the path resolver, the Result
// arrays, the few pieces of thread state that object commands touch, and the
// partner thread. Family files (the image, message, sound ... commands) work
// through this face only, so they never reach into the interpreter's
// private state and can be tested with a small fake.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/VekCalculationValues.h"
#include "script/VekSystemRequest.h"

namespace vek {

class TVekObjectManager;
class TVekObjectDataCustom;
class TVekGraphic;
class TCamera;
class TInput;
class TVekSystemKey;
class TVekReader;
class TVekPath;
class TLabelLog;
class TFileViewLog;
struct TThreadSettings;
struct TEngineContext;
class TVekLogData;
struct TTextDialogState;

class ICommandContext {
public:
    virtual ~ICommandContext() = default;

    // ---- the command being run ----
    // The packed command name (PackName in VekScriptSplit.h).
    virtual int32_t Code() const = 0;
    // Items of the command: item 0 is the name; there are always at least 9
    // (missing ones are empty).
    virtual size_t ArgCount() const = 0;
    virtual const std::string& Arg(size_t i) const = 0;
    virtual bool ArgEmpty(size_t i) const = 0;
    // An item evaluated as an expression (empty items give 0 or "").
    virtual TReturnValue ArgValue(size_t i) = 0;
    virtual int32_t ArgInt(size_t i) = 0;
    virtual std::string ArgString(size_t i) = 0;
    // A text item: a brace literal gives its inside, else the evaluated text.
    virtual std::string ArgText(size_t i) = 0;
    // A label item: "@@name" as written, else the evaluated text.
    virtual std::string ArgLabel(size_t i) = 0;
    // A file item: "self" when empty or self, else the evaluated text.
    virtual std::string FileArg(size_t i) = 0;
    // A game file name through the script's search folders: the first
    // candidate that exists, or the name as given when none does (so that a
    // loader can report the name the script wrote).
    virtual std::string Resolve(std::string_view name) = 0;

    // ---- Result arrays ----
    virtual void ClearResults() = 0;
    virtual void SetResultInt(int32_t index, int32_t value) = 0;
    virtual void SetResultStr(int32_t index, std::string_view value) = 0;
    virtual void SetResultObj(int32_t index, std::string_view value) = 0;

    // ---- the thread ----
    // Reports a script error at the current position (the engine then halts
    // at the error screen).
    virtual void Report(std::string_view message) = 0;
    // \zero: the next frame's time advance counts as 0 ms, so an animation
    // started now shows its first picture.
    virtual void ZeroNextFrame() = 0;
    // Frames the thread waits for drawing before it runs the next command.
    virtual void SetDrawWait(int32_t frames) = 0;
    virtual uint32_t InputMask() const = 0;
    virtual uint32_t ShowMask() const = 0;
    // The pointer position of the input object in game coordinates; a
    // context without input leaves (x, y) at (-10000, -10000).
    virtual void PointerPosition(int32_t& x, int32_t& y) {
        x = -10000;
        y = -10000;
    }
    // The thread's scene.
    virtual TVekObjectManager& Objects() = 0;
    // The graphic (compositor and screen transitions) and the camera that
    // the "eff" and "cam" objects drive: the thread's own, or the partner's
    // while the partner switch is on.
    virtual TVekGraphic& Graphic() = 0;
    virtual TCamera& Camera() = 0;
    // The partner thread (the game thread for the system thread), or nullptr.
    virtual ICommandContext* Partner() = 0;
    // The thread's settings record (locks, masks, input switches ...).
    virtual TThreadSettings& Settings() = 0;
    // The engine the thread runs in: its settings, sound, fonts, dialogs,
    // save folder ... (services/EngineContext.h).
    virtual TEngineContext& Engine() = 0;
    // The thread's reader (its replacement stage and line prefixes) and its
    // path resolver, which the "rep" and "path" objects steer.
    virtual TVekReader& Reader() = 0;
    virtual TVekPath& Path() = 0;

    // ---- the read-text and viewed-files logs ----
    // The engine's read-text log, which both threads share; nullptr when the
    // thread keeps none.
    virtual TLabelLog* ReadLog() = 0;
    // While stopped, the thread records no read positions.
    virtual bool ReadLogStopped() const = 0;
    virtual void SetReadLogStopped(bool stopped) = 0;
    // Whether the text at the thread's position was read before: its own
    // position, or inside a subroutine called from a plain "@@" label, the
    // position of that call (so a message routine asks about the line that
    // called it).
    virtual bool PositionRead() = 0;
    // The thread's counting of the files it shows (its switch and prefixes)
    // and the engine's viewed-files log behind it.
    virtual TFileViewLog& FileViews() = 0;

    // ---- input ----
    // The engine's input object, or nullptr when the thread has none.
    virtual TInput* Input() = 0;
    // The thread's system key bindings.
    virtual TVekSystemKey& SystemKeys() = 0;
    // Steps for which a click stays pending unless something claims it
    // (0: none pending).
    virtual int ClickPending() const = 0;
    virtual void SetClickPending(int steps) = 0;
    // Moves the keyboard selection among the scene's buttons: a direction
    // (dirX, dirY each -1, 0, 1) or, with both 0, an order step (+-1, +-100).
    virtual void MoveSelection(int dirX, int dirY, int step) = 0;

    // ---- what the system object steers of the thread ----
    // Leaves a request for the engine to act on after this step.
    virtual void Request(TSystemRequest code, std::string text) = 0;
    // Milliseconds before the auto mode's next click.
    virtual int32_t AutoWaitTime() const = 0;
    virtual void SetAutoWaitTime(int32_t ms) = 0;
    // Skip modes or a skip click: frames run fast.
    virtual bool FastFrame() const = 0;
    // The label called every frame (empty: none).
    virtual std::string& FrameEventLabel() = 0;
    // The thread's text-input window: its caption, prompt, text and limit,
    // kept in the thread's saves.
    virtual TTextDialogState& TextDialog() = 0;
    // A free text a script keeps on the thread (not saved).
    virtual std::string& FreeText() = 0;
    // The elapsed milliseconds the last step counted.
    virtual uint32_t LastElapsed() const = 0;
    // Where the script stands (depth 0), or where the caller of the routine
    // depth - 1 places below the top stood (depth 1: the top routine's
    // caller); false beyond the routines there are.
    virtual bool Position(int32_t depth, std::string& file, std::string& label, int32_t& linesSinceLabel) = 0;

    // ---- saves, system data and the backlog (dat, sdat, log) ----
    // Writes this thread's game into the save folder's file `name`; false
    // when the name is refused or the write failed (the old file stays).
    virtual bool SaveGameFile(const std::string& /*name*/) { return false; }
    // Loads the save folder's file `name` into this thread: at once between
    // steps, or, asked by one of the thread's own commands, when its current
    // top-level command has finished. `done` hears whether it loaded.
    virtual void LoadGameFile(const std::string& /*name*/, std::function<void(bool loaded)> done) {
        if (done) done(false);
    }
    virtual bool WriteSystemDataFile(const std::string& /*name*/) { return false; }
    virtual bool ReadSystemDataFile(const std::string& /*name*/) { return false; }
    // Frees every variable of the system store.
    virtual void ClearSystemStore() {}
    // The backlog ring both threads share, or nullptr.
    virtual TVekLogData* BacklogData() { return nullptr; }
};

// How a query answers: the Result arrays cleared, then the one value in
// ResultInt[0] or ResultStr[0].
inline void AnswerInt(ICommandContext& c, int32_t value) {
    c.ClearResults();
    c.SetResultInt(0, value);
}
inline void AnswerStr(ICommandContext& c, std::string_view text) {
    c.ClearResults();
    c.SetResultStr(0, text);
}

// The context whose state the "P" commands act on: the partner's while the
// thread's partner switch is on, else the context itself.
ICommandContext& PartnerTarget(ICommandContext& context);

// A command family: runs the command on an object of its type; false when
// the family does not know the command, so the next family of the type's
// chain is asked.
using TCommandFamily = bool (*)(ICommandContext& context, TVekObjectDataCustom& object, int32_t code);

}  // namespace vek
