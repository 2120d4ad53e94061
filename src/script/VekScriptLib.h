// A script thread: one interpreter with its reader and its picture, stepped
// once per frame by the engine system. The engine runs two of them, the game
// thread and the system thread.
//
// This is the thread's face to the engine host: execute a command line now,
// step one frame, compose, and the system request left after a step. Until
// the full interpreter is in place a step walks the script's commands and
// carries out the jump command `\go` (labels, includes and jumps work);
// every other command is passed over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

class TVekReader;
class IRegexService;
class ILineReplacer;

struct TScriptServices {
    IRegexService* regex = nullptr;
    ILineReplacer* lineReplacer = nullptr;
};

class TVekScript {
public:
    explicit TVekScript(std::string name);
    ~TVekScript();

    const std::string& Name() const { return name_; }
    // Prepares the thread with the engine's services and a picture of the
    // game size. `parent` is the partner thread (the game thread for the
    // system thread).
    bool Initialize(const TScriptServices& services, TVekScript* parent, int width, int height);

    // Runs one command line at once (e.g. `\go,"@@top","StartUp.s"`).
    void Execute(std::string_view line);
    // One frame: elapsed milliseconds, whether system keys and clicks are
    // sampled, and `run` (always 1 from the engine).
    void Step(uint32_t elapsed, bool inputEnabled, bool run);
    // Draws the scene into the thread's picture.
    void Compose(bool interlace, bool full, bool allLayers);
    // The next frame redraws the whole picture.
    void MarkAllDirty() { dirty_ = true; }

    // The request left by the last step (0: none) and its text.
    int RequestCode() const { return requestCode_; }
    const std::string& RequestText() const { return requestText_; }
    void SetRequest(int code, std::string text);
    void ClearRequest() { SetRequest(0, {}); }

    int PlayMode() const { return playMode_; }
    void ClearPlayMode() { playMode_ = 0; }

    // Calls an event label, preferring "@@!name" over "@@name"; false when
    // neither exists.
    bool CallEvent(std::string_view eventName);
    // Back to the state of a new thread (script unloaded, request cleared).
    void Reset();

    // "file label(line行,column桁)" of the current position, or "EOF".
    std::string PositionText() const;

    TVekReader& Reader() { return *reader_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint32_t* Picture() const { return picture_.data(); }
    uint32_t PictureSerial() const { return serial_; }
    uint32_t CommandsRun() const { return commandsRun_; }

private:
    bool RunCommand(std::string_view command);

    std::string name_;
    std::unique_ptr<TVekReader> reader_;
    TVekScript* parent_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> picture_;
    uint32_t serial_ = 0;
    bool dirty_ = true;
    int requestCode_ = 0;
    std::string requestText_;
    int playMode_ = 0;
    uint32_t commandsRun_ = 0;
};

}  // namespace vek
