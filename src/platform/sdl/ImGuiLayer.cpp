// Dear ImGui host over the SDL window (see ImGuiLayer.h).
#include "platform/sdl/ImGuiLayer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <cstdio>
#include <fstream>

#include "platform/DialogText.h"
#include "platform/sdl/DialogFont.h"

namespace vek {
namespace {

constexpr float kFontPixels = 18.0f;
// Frames drawn without waiting after input: a click needs one frame for
// the press and one for the release before the button reports it.
constexpr int kFramesAfterInput = 3;
constexpr Uint32 kIdleRedrawMs = 250;
constexpr size_t kMaxFontBytes = 64u << 20;

// Always in the atlas: Latin-1, general punctuation, CJK symbols and
// punctuation with both kana blocks, full-width forms, the replacement mark.
constexpr ImWchar kBaseRanges[] = {
    0x0020, 0x00FF, 0x2000, 0x206F, 0x3000, 0x30FF, 0xFF00, 0xFFEF, 0xFFFD, 0xFFFD, 0,
};

static_assert(sizeof(ImWchar) == sizeof(unsigned short), "the glyph ranges are kept as 16-bit characters");

}  // namespace

SDL_Window* ImGuiLayer::Window() const { return display_ ? display_->Window() : window_; }
SDL_Renderer* ImGuiLayer::Renderer() const { return display_ ? display_->Renderer() : renderer_; }

void ImGuiLayer::MakeCurrent() { ImGui::SetCurrentContext(context_); }

void ImGuiLayer::ProcessEvent(const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); }

bool ImGuiLayer::Start() {
    if (context_) return true;
    if (!Window() || !Renderer()) return false;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Dialogs keep no layout file next to the game, and Enter or the arrows
    // must not press buttons: only clicks and accelerators answer.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4.0f;
    if (!ImGui_ImplSDL2_InitForSDLRenderer(Window())) {
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    if (!ImGui_ImplSDLRenderer_Init(Renderer())) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    fontsDirty_ = true;
    return true;
}

void ImGuiLayer::Stop() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

bool ImGuiLayer::LoadFont() {
    if (fontSearched_) return !fontData_.empty();
    fontSearched_ = true;
    const FontFile font = FindJapaneseFont();
    if (font.path.empty()) {
        std::fprintf(stderr, "vek: no Japanese font found for dialogs (install fonts-ipafont-gothic)\n");
        return false;
    }
    std::ifstream in(font.path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (!in || size <= 0 || static_cast<size_t>(size) > kMaxFontBytes) return false;
    in.seekg(0);
    fontData_.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(fontData_.data()), size)) fontData_.clear();
    fontIndex_ = font.index;
    return !fontData_.empty();
}

void ImGuiLayer::EnsureGlyphs(std::string_view utf8) {
    size_t pos = 0;
    char32_t c = 0;
    while (NextUtf8Char(utf8, &pos, &c)) {
        if (c >= glyphs_.size() || glyphs_[c]) continue;
        glyphs_[c] = true;
        fontsDirty_ = true;
    }
}

void ImGuiLayer::RebuildFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    bool added = false;
    if (LoadFont()) {
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(kBaseRanges);
        for (size_t c = 0x20; c < glyphs_.size(); ++c)
            if (glyphs_[c]) builder.AddChar(static_cast<ImWchar>(c));
        ImVector<ImWchar> ranges;
        builder.BuildRanges(&ranges);
        ranges_.assign(ranges.begin(), ranges.end());
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes are kept here across rebuilds
        config.FontNo = fontIndex_;
        config.OversampleH = 2;
        added = io.Fonts->AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()), kFontPixels,
                                               &config, ranges_.data()) != nullptr;
    }
    if (!added) io.Fonts->AddFontDefault();
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
    fontsDirty_ = false;
}

void ImGuiLayer::DrawFrame(const std::function<void()>& frame) {
    if (fontsDirty_) RebuildFonts();
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The back end reads the pointer from SDL's global mouse state, which on
    // X11 is only refreshed by raw device motion and goes stale when the
    // pointer is warped; the window's own motion events are always current.
    if (SDL_GetMouseFocus() == Window()) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        ImGui::GetIO().MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
    }
    ImGui::NewFrame();
    for (const auto& backdrop : backdrops_) backdrop();
    frame();
    ImGui::Render();
    SDL_Renderer* renderer = Renderer();
    if (display_) {
        display_->DrawPicture();
        // Dim the game a little so the dialog reads as modal.
        const Letterbox box = display_->OutputGeometry();
        const SDL_Rect picture{box.x, box.y, box.width, box.height};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 96);
        SDL_RenderFillRect(renderer, &picture);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderDrawColor(renderer, 32, 32, 36, 255);
        SDL_RenderClear(renderer);
    }
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer);
}

void ImGuiLayer::RunModal(const std::function<void(const SDL_Event&)>& onEvent, const std::function<void()>& frame,
                          const bool* done) {
    ImGui::SetCurrentContext(context_);
    int quickFrames = kFramesAfterInput;
    while (!*done) {
        SDL_Event e;
        bool got = quickFrames > 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, kIdleRedrawMs);
        while (got && !*done) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            onEvent(e);
            quickFrames = kFramesAfterInput;
            got = SDL_PollEvent(&e);
        }
        if (*done) break;
        DrawFrame(frame);
        if (quickFrames > 0) --quickFrames;
    }
}

}  // namespace vek
