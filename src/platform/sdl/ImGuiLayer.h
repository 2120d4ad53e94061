// Dear ImGui over the game window: the place modal dialogs and forms are
// drawn.
//
// Started on first use with the display's window and renderer, stopped
// before the renderer goes away. The font covers Japanese: a face found
// through fontconfig, with an atlas holding Latin, kana and punctuation plus
// every other character a dialog has asked for, rebuilt when a new one
// appears, so any kanji the face has is shown without baking thousands of
// glyphs up front.
#pragma once

#include <SDL.h>

#include <functional>
#include <string_view>
#include <vector>

#include "platform/sdl/SdlDisplay.h"

struct ImGuiContext;

namespace vek {

class ImGuiLayer {
public:
    explicit ImGuiLayer(SdlDisplay* display) : display_(display) {}
    // A layer over a window of its own (no game picture under it): the
    // window and the renderer must outlive the layer's use.
    ImGuiLayer(SDL_Window* window, SDL_Renderer* renderer) : display_(nullptr), window_(window), renderer_(renderer) {}
    ~ImGuiLayer() { Stop(); }
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Starts ImGui on the open window; false when there is none or a back
    // end fails.
    bool Start();
    void Stop();
    bool Started() const { return context_ != nullptr; }
    // The window and renderer the layer draws into.
    SDL_Window* Window() const;
    SDL_Renderer* Renderer() const;

    // Makes sure the characters of a UTF-8 text are in the font atlas.
    void EnsureGlyphs(std::string_view utf8);

    // Runs frames over the game picture until *done: each pending SDL event
    // goes to ImGui and then to onEvent, then `frame` makes the ImGui calls
    // of one frame. Waits for events between frames, so an idle dialog costs
    // nothing.
    void RunModal(const std::function<void(const SDL_Event&)>& onEvent, const std::function<void()>& frame,
                  const bool* done);

    // The pieces of RunModal for a loop of its own (the forms, which also
    // wake for a timer): make the layer's context current, hand an event
    // to ImGui, draw and present one frame.
    void MakeCurrent();
    void ProcessEvent(const SDL_Event& e);
    void DrawFrame(const std::function<void()>& frame);

    // What stays visible under a nested modal: a form pushes its own drawing
    // (inert) before it opens a question or a chooser, so those draw over it.
    void PushBackdrop(std::function<void()> draw) { backdrops_.push_back(std::move(draw)); }
    void PopBackdrop() {
        if (!backdrops_.empty()) backdrops_.pop_back();
    }

private:
    bool LoadFont();
    void RebuildFonts();

    SdlDisplay* display_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<std::function<void()>> backdrops_;
    ImGuiContext* context_ = nullptr;
    std::vector<unsigned char> fontData_;
    int fontIndex_ = 0;
    bool fontSearched_ = false;
    std::vector<bool> glyphs_ = std::vector<bool>(0x10000);
    std::vector<unsigned short> ranges_;
    bool fontsDirty_ = true;
};

}  // namespace vek
