// The main window: start-up, the idle-driven frame loop, closing, minimizing
// and shutdown. The platform's window stands in for the original form; its
// events come in through the input driver's pump.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace vek {

class TVekSystem;
class IRegexService;
class ILineReplacer;
class IGlyphRasterizer;

class TForm1 {
public:
    explicit TForm1(Platform& platform);
    ~TForm1();

    // Runs the message loop until the window closes. `frameDone` is called
    // after every idle call that ran a frame, with the number of frames run;
    // returning false ends the loop (the headless limits). Returns the exit
    // status: 0 after a normal close, non-zero when start-up failed.
    int Run(const std::function<bool(uint64_t frame)>& frameDone);

    // Exposed for tests and the program: the steps of the loop.
    bool StartUp();
    void Idle();
    // The close request (close button, Alt+F4): true when the window closes.
    bool FormClose();
    void MinimizeChanged(bool minimized);
    void Shutdown();

    // Called once at shutdown while the engine system still exists (the
    // variable dump of --dump-vars).
    void SetShutdownHook(std::function<void(TVekSystem&)> hook) { shutdownHook_ = std::move(hook); }

    // --window / --fullscreen: overrides FullScreen of the player's
    // configuration for this run only (-1: no override); the configuration
    // written at shutdown keeps the player's own value.
    void SetFullScreenOverride(int mode) { fullScreenOverride_ = mode; }

    // The glyph rasteriser the engine draws text with, when the caller made
    // it before the form (to list the installed fonts while the platform
    // starts); it must outlive the form. Without one the engine makes its own.
    void UseGlyphs(IGlyphRasterizer* glyphs) { glyphs_ = glyphs; }

    bool Started() const { return started_; }
    bool Closing() const { return closing_; }
    TVekSystem* System() { return system_.get(); }
    // The message of the start-up failure, UTF-8 (empty when none).
    const std::string& FailureMessage() const { return failure_; }

private:
    bool ShowStartupMenu();
    bool Fail(const std::string& sjisText, const std::string& keyForTerminal);
    bool FailKey(const char* key);
    void HandleEvents();
    void WriteConfigWithoutOverride();

    Platform& platform_;
    std::unique_ptr<TVekSystem> system_;
    std::unique_ptr<IRegexService> regex_;
    std::unique_ptr<ILineReplacer> lineReplacer_;
    IGlyphRasterizer* glyphs_ = nullptr;
    bool started_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool inIdle_ = false;
    bool lastMinimized_ = false;
    bool startFailed_ = false;
    bool frameRan_ = false;
    int fullScreenOverride_ = -1;
    int32_t configuredFullScreen_ = 0;  // FullScreen before the override
    std::string failure_;
    std::function<void(TVekSystem&)> shutdownHook_;
    std::vector<WindowEvent> events_;
};

}  // namespace vek
