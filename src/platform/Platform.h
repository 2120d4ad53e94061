// The platform layer: the few services the engine asks of the machine, as
// small interfaces. Two drivers implement them: sdl/ (a real window, keyboard,
// mouse and dialogs) and headless/ (a virtual clock, scripted input, captured
// frames, dialogs answered from the input script). The engine core sees only
// these interfaces; no SDL type appears here.
//
// Texts crossing this layer are UTF-8; the engine converts its Shift-JIS at
// the call.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/Forms.h"
#include "platform/MovieDecoder.h"
#include "platform/Shell.h"

namespace vek {

// A 64-bit millisecond clock and a sleep. The headless clock advances only
// when slept, so a frame takes exactly its period and a run never waits.
class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// A locked 32-bit back buffer: pixels 0xAARRGGBB in native 32-bit words.
struct FrameBuffer {
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
    uint32_t* pixels = nullptr;
    uint32_t redMask = 0x00FF0000, greenMask = 0x0000FF00, blueMask = 0x000000FF, alphaMask = 0xFF000000;

    // A buffer of width x height pixels with no padding between rows.
    static FrameBuffer Packed(uint32_t* pixels, int width, int height) {
        FrameBuffer fb;
        fb.width = width;
        fb.height = height;
        fb.pitch = width * 4;
        fb.pixels = pixels;
        return fb;
    }
};

// A rectangle [x1, x2) x [y1, y2) of the back buffer.
struct PresentRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // bytes per pixel times 8 (an X8R8G8B8 mode is 32)
    int refreshRate = 0;    // Hz; 0 when unknown
};

class IDisplay {
public:
    virtual ~IDisplay() = default;
    // Creates the window (or the headless surface) with a client area and a
    // back buffer of width x height. False when that cannot be done.
    virtual bool Open(int width, int height, bool fullScreen) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The back buffer the engine draws into; valid while open. Its size is the
    // game size, whatever the window's size.
    virtual FrameBuffer BackBuffer() = 0;
    // Shows the rectangle [x1,x2) x [y1,y2) of the back buffer (the whole
    // buffer is kept; drivers may present all of it).
    virtual void Present(int x1, int y1, int x2, int y2) = 0;
    // The same for several rectangles at once, shown together; a driver
    // without its own way shows the box around them.
    virtual void PresentRects(std::span<const PresentRect> rects) {
        if (rects.empty()) return;
        PresentRect box = rects.front();
        for (const PresentRect& r : rects) {
            box.x1 = std::min(box.x1, r.x1), box.y1 = std::min(box.y1, r.y1);
            box.x2 = std::max(box.x2, r.x2), box.y2 = std::max(box.y2, r.y2);
        }
        Present(box.x1, box.y1, box.x2, box.y2);
    }
    // A present given in parts: each rectangle is final when it is given, so
    // a driver may take it at once, while the engine's conversion still has
    // it in the processor's cache; PresentTaken then shows the parts given
    // since the last present together, as one present. A driver without its
    // own way keeps them and presents them at the end.
    virtual void TakePart(const PresentRect& r) { taken_.push_back(r); }
    virtual void PresentTaken() {
        PresentRects(taken_);
        taken_.clear();
    }
    // Full-screen switch; false when the mode is not available.
    virtual bool SetFullScreen(bool on) = 0;
    virtual bool FullScreen() const = 0;
    virtual DisplayMode DesktopMode() const = 0;
    virtual void SetCaption(const std::string& utf8) = 0;
    virtual std::string Caption() const = 0;
    // Icon pixels 0xAARRGGBB, row-major, width x height.
    virtual void SetIcon(const std::vector<uint32_t>& argb, int width, int height) = 0;
    virtual void ShowCursor(bool on) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual bool IsMinimized() const = 0;
    // True while the window has the input focus (the active window).
    virtual bool IsActive() const = 0;

    // Full-screen modes the screen offers (drivers without a list offer the
    // desktop's).
    virtual std::vector<DisplayMode> Modes() const { return {DesktopMode()}; }
    // The system screen saver: whether it may run, and switching it.
    virtual bool ScreenSaverEnabled() const { return true; }
    virtual void SetScreenSaverEnabled(bool /*on*/) {}
    // Whatever the driver keeps on the graphics device (textures) can be
    // lost when the device resets; this rebuilds it. False when it cannot.
    virtual bool RestoreSurfaces() { return true; }

protected:
    // Parts given for the next present, for a driver without its own way.
    std::vector<PresentRect> taken_;
};

// What happened to the window since the last pump.
enum class WindowEvent : uint8_t {
    CloseRequested,  // close button, Alt+F4, or the session ends
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Exposed,  // needs repainting
};

enum MouseButton : uint8_t { kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 4 };

// Keyboard by Windows virtual-key code (13 Enter, 16 Shift, 17 Ctrl, 27 Esc,
// 32 space, 37-40 arrows, 48-57, 65-90, 112-123 F1-F12 ...), pointer in
// client coordinates of the game picture, buttons, wheel.
class IInput {
public:
    virtual ~IInput() = default;
    // Processes pending system events, updates the states below and appends
    // the window events that happened.
    virtual void PumpEvents(std::vector<WindowEvent>& events) = 0;
    virtual bool KeyDown(int virtualKey) const = 0;
    virtual int PointerX() const = 0;
    virtual int PointerY() const = 0;
    virtual uint32_t Buttons() const = 0;  // MouseButton bits
    // Wheel steps (positive away from the user) since the last call.
    virtual int TakeWheel() = 0;
    virtual bool HasFocus() const = 0;
    // Moves the pointer (client coordinates), used to clamp it.
    virtual void WarpPointer(int x, int y) = 0;
    // A key or button (virtual-key code; 1, 2 and 4 are the buttons) that
    // the engine itself presses or lets go, and wheel steps it turns: they
    // join the driver's own queue and apply at the next pump, so nothing
    // reaches other programs.
    virtual void InjectKey(int /*virtualKey*/, bool /*down*/) {}
    virtual void InjectWheel(int /*steps*/) {}
    // The engine sampled the states. A key or button pressed since the last
    // sample reads as down until then even when it was let go in between:
    // the engine samples only every other frame when it skips frames, and a
    // quick tap must not fall between two samples.
    virtual void ClearLatched() {}
};

// A modal dialog: caption, text and one to three buttons.
struct DialogRequest {
    std::string caption;               // UTF-8
    std::string text;                  // UTF-8, lines separated by "\r\n"
    std::vector<std::string> buttons;  // UTF-8 captions, left to right
    // accelerator[i]: the character that clicks button i (0: none), compared
    // without regard to case; testOrder: the order in which a typed
    // character is compared with them.
    std::vector<char32_t> accelerators;
    std::vector<int> testOrder;
};

// A modal list form: caption, lines to choose from, an OK and a cancel
// button. OK is enabled only while a line marked choosable is selected;
// OK or a double click on such a line chooses it.
struct ListRequest {
    std::string caption;               // UTF-8
    std::vector<std::string> lines;    // UTF-8
    std::vector<bool> choosable;       // one per line
    std::string ok, cancel;            // UTF-8 button captions
};

// A modal text window: a caption, a frame caption, label lines above an
// edit field holding the text, and buttons. Every button closes the window
// and the caller judges the text: when it refuses it, it shows why and asks
// again with `refused` set.
struct TextRequest {
    std::string caption;              // UTF-8 window caption
    std::string group;                // UTF-8 caption of the frame round the field
    std::vector<std::string> labels;  // UTF-8 lines above the field
    std::string text;                 // UTF-8, lines separated by "\r\n" when multiLine
    std::vector<std::string> buttons; // UTF-8 captions, left to right
    bool multiLine = false;
    bool readOnly = false;
    int minWidth = 0, minHeight = 0;  // the window's least client size; 0: the driver's choice
    int defaultButton = 0;            // what Enter in a one-line field, or a player who does nothing, clicks
    bool refused = false;             // shown again after the text was refused
};

struct TextAnswer {
    int button = -1;   // index of the button, -1 for the close box
    std::string text;  // the field's UTF-8 text when the window closed
};

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // Index of the chosen button, or -1 when the dialog was closed with its
    // close box.
    virtual int Show(const DialogRequest& request) = 0;
    // Index of the chosen line, or -1 when cancelled; a driver without a
    // list form chooses nothing.
    virtual int ShowList(const ListRequest& /*request*/) { return -1; }
    // The text window; a driver without one closes it at once, keeping the
    // text.
    virtual TextAnswer ShowText(const TextRequest& request) { return {-1, request.text}; }
};

// The set of drivers the program runs on.
struct Platform {
    std::unique_ptr<IClock> clock;
    std::unique_ptr<IDisplay> display;
    std::unique_ptr<IInput> input;
    std::unique_ptr<IDialogs> dialogs;
    // The modal forms (platform/Forms.h); null when the platform has none.
    std::unique_ptr<IForms> forms;
    // The sound output; null when the platform has none (the engine then
    // mixes into a null sink paced by the clock).
    std::unique_ptr<IAudioOutput> audio;
    // Clipboard, opening addresses and documents, special folders and the
    // key store (platform/Shell.h); null when the platform has none.
    std::unique_ptr<IShell> shell;
    // Makes the decoder of each movie the player loads; none: no movie loads.
    MovieDecoderFactory movies;
    bool headless = false;
};

}  // namespace vek
