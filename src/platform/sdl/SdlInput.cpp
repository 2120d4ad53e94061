// SDL input (see SdlInput.h).
#include "platform/sdl/SdlInput.h"
#include "platform/VirtualKeys.h"

#include <algorithm>

#include "platform/sdl/SdlKeyMap.h"

namespace vek {
namespace {

uint32_t ButtonBit(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return kMouseLeft;
        case SDL_BUTTON_RIGHT: return kMouseRight;
        case SDL_BUTTON_MIDDLE: return kMouseMiddle;
        default: return 0;
    }
}

uint32_t ButtonBits(Uint32 sdlMask) {
    uint32_t bits = 0;
    if (sdlMask & SDL_BUTTON_LMASK) bits |= kMouseLeft;
    if (sdlMask & SDL_BUTTON_RMASK) bits |= kMouseRight;
    if (sdlMask & SDL_BUTTON_MMASK) bits |= kMouseMiddle;
    return bits;
}

}  // namespace

SdlInput::SdlInput(std::shared_ptr<SdlVideo> video, SdlDisplay* display)
    : video_(std::move(video)), display_(display) {}

// Appends to whatever the caller already holds, in a fixed order: window events queued while a
// dialog ran its own loop, then SDL's fresh events, then the engine's injected keys. Injected keys
// therefore act on state the player's events have already set.
void SdlInput::PumpEvents(std::vector<WindowEvent>& events) {
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, events);
    // What the engine injected goes after the player's own events, into our
    // state only: no other program sees it.
    for (const auto& [key, down] : injected_) {
        const auto code = static_cast<size_t>(key);
        // Injected mouse buttons arrive as virtual keys equal to the mouse bits. They change the
        // shared button state, not the key counters, so an injected release clears the bit
        // whatever pressed it.
        if (key == kMouseLeft || key == kMouseRight || key == kMouseMiddle) {
            const auto bit = static_cast<uint32_t>(key);
            if (down) buttonsLatched_ |= bit;
            buttonsHeld_ = down ? (buttonsHeld_ | bit) : (buttonsHeld_ & ~bit);
        } else if (down) {
            // Injected presses are counted apart from physical ones, so the player releasing a key
            // does not end a hold the engine made. Each injected down needs its own up: two downs
            // and one up still read as down.
            ++injectedHeld_[code];
            latched_[code] = true;
        } else if (injectedHeld_[code] > 0) {
            --injectedHeld_[code];
        }
    }
    injected_.clear();
    // Injected wheel steps join the player's once and are reset, so they are not counted again at
    // the next pump.
    wheel_ += std::exchange(injectedWheel_, 0);
    // One close request per pump, however many ways it arrived (the close
    // button sends both a window close and a quit).
    auto close = std::find(events.begin(), events.end(), WindowEvent::CloseRequested);
    // Keeps the first close request and erases every later one in the vector, including any the
    // caller had already put there. For example [Close, FocusLost, Close] becomes [Close,
    // FocusLost].
    if (close != events.end())
        events.erase(std::remove(close + 1, events.end(), WindowEvent::CloseRequested), events.end());
}

void SdlInput::Handle(const SDL_Event& e, std::vector<WindowEvent>& events) {
    switch (e.type) {
        case SDL_QUIT: events.push_back(WindowEvent::CloseRequested); break;
        case SDL_WINDOWEVENT: HandleWindow(e.window, events); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e.key); break;
        case SDL_MOUSEMOTION: SetPointer(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
            SetPointer(e.button.x, e.button.y);
            // A press sets both the held and the latched bit. The release below clears only the
            // held bit, so a click shorter than a frame still reads as down until ClearLatched.
            buttonsHeld_ |= ButtonBit(e.button.button);
            buttonsLatched_ |= ButtonBit(e.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            SetPointer(e.button.x, e.button.y);
            buttonsHeld_ &= ~ButtonBit(e.button.button);
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel is negated so one physical direction always gives the same sign: y =
            // 1 with SDL_MOUSEWHEEL_FLIPPED adds -1.
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // After a renderer reset the display's texture is rebuilt, and Exposed asks for the
            // picture to be drawn again.
            display_->RecreateTexture();
            events.push_back(WindowEvent::Exposed);
            break;
        default: break;
    }
}

void SdlInput::HandleWindow(const SDL_WindowEvent& w, std::vector<WindowEvent>& events) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE: events.push_back(WindowEvent::CloseRequested); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: events.push_back(WindowEvent::FocusGained); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key releases that happen elsewhere never reach this window;
            // letting go of everything now avoids keys stuck down.
            ReleaseAll();
            events.push_back(WindowEvent::FocusLost);
            break;
        case SDL_WINDOWEVENT_MINIMIZED: events.push_back(WindowEvent::Minimized); break;
        case SDL_WINDOWEVENT_RESTORED: events.push_back(WindowEvent::Restored); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: events.push_back(WindowEvent::Exposed); break;
        default: break;
    }
}

void SdlInput::Key(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    // Guards the index into codeOfScancode_, whose size is SDL_NUM_SCANCODES.
    if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
    if (k.type == SDL_KEYDOWN) {
        // Auto-repeat is dropped so that held_ counts physical keys, not repeats.
        if (k.repeat) return;
        const int code = VirtualKeyFromSdl(sc, k.keysym.sym, k.keysym.mod);
        // Codes outside 1..255 are dropped. So is a second down on a scancode that already holds a
        // code, which keeps one key from being counted twice.
        if (code <= 0 || code > 255 || codeOfScancode_[sc] != 0) return;
        codeOfScancode_[sc] = static_cast<uint8_t>(code);
        // held_ counts keys per code. Return and keypad Enter both give 13, so 13 stays down until
        // both are let go.
        ++held_[static_cast<size_t>(code)];
        latched_[static_cast<size_t>(code)] = true;
        return;
    }
    // The release goes to the code the press gave, even when Num Lock or the
    // layout changed in between.
    const uint8_t code = codeOfScancode_[sc];
    // A release whose press was never recorded does nothing: one dropped for its code, or one
    // cleared by ReleaseAll.
    if (code == 0) return;
    codeOfScancode_[sc] = 0;
    if (held_[code] > 0) --held_[code];
}

void SdlInput::InjectKey(int virtualKey, bool down) {
    // Only codes 1..255 are queued, and they take effect at the next PumpEvents, not at once.
    if (virtualKey > 0 && virtualKey <= 255) injected_.emplace_back(virtualKey, down);
}

void SdlInput::ClearLatched() {
    latched_.fill(false);
    buttonsLatched_ = 0;
}

bool SdlInput::KeyDown(int virtualKey) const {
    if (virtualKey <= 0 || virtualKey > 255) return false;
    // A code reads as down when a physical key holds it, when the engine holds it, or when it was
    // latched since the last ClearLatched.
    auto down = [&](int k) {
        const auto i = static_cast<size_t>(k);
        return held_[i] > 0 || injectedHeld_[i] > 0 || latched_[i];
    };
    return FoldedKeyDown(virtualKey, down);
}

int SdlInput::TakeWheel() {
    // Returns every step gathered since the last call, player's and injected alike, and starts
    // again from zero.
    const int steps = wheel_;
    wheel_ = 0;
    return steps;
}

void SdlInput::SetPointer(int windowX, int windowY) {
    // Converts with the letterbox geometry as it is when the event is handled, so the result is in
    // game coordinates.
    const Letterbox box = display_->WindowGeometry();
    x_ = box.GameX(windowX);
    y_ = box.GameY(windowY);
}

void SdlInput::WarpPointer(int x, int y) {
    // The game-coordinate pointer changes even without a window. The system pointer is moved only
    // when a window exists, converted back to window pixels through the letterbox.
    x_ = x;
    y_ = y;
    if (SDL_Window* window = display_->Window()) {
        const Letterbox box = display_->WindowGeometry();
        SDL_WarpMouseInWindow(window, box.WindowX(x), box.WindowY(y));
    }
}

void SdlInput::QueueWindowEvent(const SDL_Event& event) {
    // Only window events are taken; they go to queued_ and reach the caller at the next pump. A
    // focus loss still calls ReleaseAll here, straight away.
    if (event.type == SDL_WINDOWEVENT) HandleWindow(event.window, queued_);
}

void SdlInput::ReleaseAll() {
    // Clears held state but not latched state, so a press seen just before the focus left still
    // reads once.
    held_.fill(0);
    injectedHeld_.fill(0);
    codeOfScancode_.fill(0);
    buttonsHeld_ = 0;
}

void SdlInput::Resync() {
    ReleaseAll();
    // What was pressed in the dialog belongs to the dialog.
    ClearLatched();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const SDL_Keymod mod = SDL_GetModState();
    // Bounded both by SDL's reported count and by the size of codeOfScancode_.
    for (int sc = 0; sc < count && sc < SDL_NUM_SCANCODES; ++sc) {
        if (!state[sc]) continue;
        const auto scancode = static_cast<SDL_Scancode>(sc);
        // Uses the current modifier state, so the keypad follows Num Lock as it is now, the same
        // way Key maps a fresh press.
        const int code = VirtualKeyFromSdl(scancode, SDL_GetKeyFromScancode(scancode), static_cast<Uint16>(mod));
        if (code <= 0 || code > 255) continue;
        // Recording the code lets the later key up find and release it in Key.
        codeOfScancode_[static_cast<size_t>(sc)] = static_cast<uint8_t>(code);
        ++held_[static_cast<size_t>(code)];
    }
    int wx = 0, wy = 0;
    buttonsHeld_ = ButtonBits(SDL_GetMouseState(&wx, &wy));
    // SetPointer needs the window's geometry, so the pointer is left as it was when there is no
    // window.
    if (display_->Window()) SetPointer(wx, wy);
}

}  // namespace vek
