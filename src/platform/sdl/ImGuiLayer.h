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
    ~ImGuiLayer() { Stop(); }
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Starts ImGui on the open window; false when there is none or a back
    // end fails.
    bool Start();
    void Stop();
    bool Started() const { return context_ != nullptr; }

    // Makes sure the characters of a UTF-8 text are in the font atlas.
    void EnsureGlyphs(std::string_view utf8);

    // Runs frames over the game picture until *done: each pending SDL event
    // goes to ImGui and then to onEvent, then `frame` makes the ImGui calls
    // of one frame. Waits for events between frames, so an idle dialog costs
    // nothing.
    void RunModal(const std::function<void(const SDL_Event&)>& onEvent, const std::function<void()>& frame,
                  const bool* done);

private:
    bool LoadFont();
    void RebuildFonts();
    void DrawFrame(const std::function<void()>& frame);

    SdlDisplay* display_;
    ImGuiContext* context_ = nullptr;
    std::vector<unsigned char> fontData_;
    int fontIndex_ = 0;
    bool fontSearched_ = false;
    std::vector<bool> glyphs_ = std::vector<bool>(0x10000);
    std::vector<unsigned short> ranges_;
    bool fontsDirty_ = true;
};

}  // namespace vek
