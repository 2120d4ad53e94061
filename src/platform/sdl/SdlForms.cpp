// Forms drawn with Dear ImGui (see SdlForms.h).
#include "platform/sdl/SdlForms.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/posix/TerminationSignal.h"

namespace vek {
namespace {

using Kind = FormControlKind;

// After any event the loop draws this many frames by polling rather than waiting, so a change
// ImGui shows a frame late still appears; after that it sleeps until the next event.
constexpr int kFramesAfterInput = 3;
// The longest wait for an event while idle; a form timer due sooner shortens it.
constexpr Uint32 kIdleWaitMs = 500;
// The smallest caption column; LabelWidth widens it for long captions.
constexpr float kLabelWidth = 120.0f;
constexpr float kItemWidth = 230.0f;
// The smallest edit buffer; a longer text gets its size plus one, so a 5000-byte text gets 5001
// bytes.
constexpr size_t kEditBytes = 4096;
// The size of the window a form opens for itself before the game window exists.
constexpr int kOwnWindowWidth = 680;
constexpr int kOwnWindowHeight = 600;

// What a frame noted for the controller, handled after the frame. `id` names a control or a page,
// and is empty for CloseBox.
struct Pending {
    enum class What : uint8_t { Change, Click, Page, CloseBox };
    What what;
    std::string id;
};

// Takes 0xRRGGBB from the low 24 bits and ignores the top byte, so 0xFF8000 gives (1, about 0.502,
// 0, 1) with opaque alpha.
ImVec4 Rgb(int32_t rgb) {
    return ImVec4(static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
                  static_cast<float>(rgb & 255) / 255.0f, 1.0f);
}

// With a null window any window's close event counts; otherwise only that window's does. A held
// Escape's repeats are ignored, so one press closes only once.
bool IsCloseEvent(const SDL_Event& e, SDL_Window* window) {
    if (e.type == SDL_QUIT) return true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
        return !window || e.window.windowID == SDL_GetWindowID(window);
    return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat;
}

// A chooser's window, centred, drawn on `layer` until `body` (drawn inside
// it each frame) sets the answer: 1 to accept, 0 to cancel. Closing the
// window, Escape or quitting answers 0.
int RunChooser(ImGuiLayer& layer, const std::string& title, const std::function<void(int& answer)>& body) {
    // -1 means no answer yet; the frame code ends the loop once the answer is 0 or more.
    int answer = -1;
    bool done = false;
    layer.RunModal(
        [&](const SDL_Event& e) {
            if (IsCloseEvent(e, nullptr)) {
                answer = 0;
                done = true;
            }
        },
        [&] {
            const ImGuiIO& io = ImGui::GetIO();
            ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.5f));
            bool open = true;
            // ImGui clears `open` when the title bar's close box is clicked, and that answers 0
            // below.
            ImGui::Begin(title.c_str(), &open,
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings);
            body(answer);
            ImGui::End();
            if (!open) answer = 0;
            // This is set after the body runs, so a button clicked in this frame ends the loop.
            done = answer >= 0;
        },
        &done);
    return answer;
}

}  // namespace

// State for one RunOn call: the edit buffers, pending notes and tab tracking, plus the picture
// textures, which it owns and frees when it ends.
struct SdlForms::State {
    Form* form = nullptr;
    ImGuiLayer* layer = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool ownWindow = false;
    struct Texture {
        SDL_Texture* texture = nullptr;
        uint32_t serial = 0;
    };
    // One texture per picture control id, with the pixel serial it was built from.
    std::map<std::string, Texture> textures;
    // Edit buffers that ImGui writes into in place, one per edit or memo id.
    std::map<std::string, std::vector<char>> buffers;
    // Filled while a frame is drawn and emptied by RunOn after each frame.
    std::vector<Pending> pending;
    std::string shownPage;
    std::string selecting;  // a page the form put in front, until its tab shows
    std::string windowId;   // distinct for a form opened from another form

    ~State() {
        for (auto& [id, t] : textures)
            if (t.texture) SDL_DestroyTexture(t.texture);
    }

    void Note(Pending::What what, const std::string& id) { pending.push_back({what, id}); }

    // Raising the revision makes RunOn redraw and check glyphs even when there is no new input.
    void Changed(FormControl& c) {
        ++form->revision;
        Note(Pending::What::Change, c.id);
    }

    // Rebuilds only when the serial differs. The serial is stored even when building fails, so a
    // bad picture is not retried until its serial changes. The pixels must number exactly width
    // times height: a 32x16 picture needs 512 words, or no texture is made and an empty space of
    // that size is drawn.
    SDL_Texture* TextureOf(const FormControl& c) {
        Texture& t = textures[c.id];
        const bool sized = c.width > 0 && c.height > 0 &&
                           c.pixels.size() == static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
        if (t.texture && t.serial == c.serial) return t.texture;
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
        t.serial = c.serial;
        if (!sized || !renderer) return nullptr;
        t.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, c.width, c.height);
        if (!t.texture) return nullptr;
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
        SDL_UpdateTexture(t.texture, nullptr, c.pixels.data(), c.width * 4);
        return t.texture;
    }

    // The edit buffer of a control, refilled when the form changed its text.
    std::vector<char>& BufferOf(const FormControl& c) {
        // The buffer is refilled when it is too small or when its text differs from the control's
        // text. After typing, the control takes the buffer's text, so only a change made by the
        // form refills it.
        std::vector<char>& b = buffers[c.id];
        const size_t room = std::max(kEditBytes, c.text.size() + 1);
        // strcmp is bounded because the buffer always holds at least one NUL after the text.
        if (b.size() < room || std::strcmp(b.data(), c.text.c_str()) != 0) {
            b.assign(room, '\0');
            std::memcpy(b.data(), c.text.data(), c.text.size());
        }
        return b;
    }

    // Set for each page by DrawControls before its controls are drawn.
    float labelWidth = kLabelWidth;

    void Caption(const FormControl& c) {
        if (c.caption.empty()) return;
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(c.caption.c_str());
        // Starts the control at the caption column, so the controls on a page line up.
        ImGui::SameLine(labelWidth);
    }

    // The caption column of a page: as wide as its longest caption.
    float LabelWidth(const std::string& page) const {
        // Only kinds that call Caption are counted; Check and Button show their caption inside the
        // control. With the widest caption at 150, padding 8 and spacing 8, the column is 150 + 8
        // + 16 = 174.
        float widest = 0;
        for (const FormControl& c : form->controls) {
            const bool captioned = c.kind == Kind::List || c.kind == Kind::Slider || c.kind == Kind::Scroll ||
                                   c.kind == Kind::Edit || c.kind == Kind::Memo;
            if (captioned && c.page == page && !c.caption.empty())
                widest = std::max(widest, ImGui::CalcTextSize(c.caption.c_str()).x);
        }
        return std::max(kLabelWidth, widest + ImGui::GetStyle().WindowPadding.x + 2 * ImGui::GetStyle().ItemSpacing.x);
    }

    void DrawControl(FormControl& c) {
        // The "##id" label is hidden yet keeps controls with the same caption apart in ImGui.
        const std::string hidden = "##" + c.id;
        switch (c.kind) {
            case Kind::Page: break;
            case Kind::List: {
                Caption(c);
                ImGui::SetNextItemWidth(kItemWidth);
                // A value outside the items shows an empty preview.
                const bool valid = c.value >= 0 && static_cast<size_t>(c.value) < c.items.size();
                if (ImGui::BeginCombo(hidden.c_str(), valid ? c.items[static_cast<size_t>(c.value)].c_str() : "")) {
                    for (size_t i = 0; i < c.items.size(); ++i) {
                        const bool chosen = static_cast<int32_t>(i) == c.value;
                        // The "##index" suffix keeps duplicate item texts distinct. Picking the
                        // item already chosen is not a change.
                        if (ImGui::Selectable((c.items[i] + "##" + std::to_string(i)).c_str(), chosen) && !chosen) {
                            c.value = static_cast<int32_t>(i);
                            Changed(c);
                        }
                    }
                    ImGui::EndCombo();
                }
                break;
            }
            case Kind::Slider:
            case Kind::Scroll: {
                Caption(c);
                ImGui::SetNextItemWidth(kItemWidth);
                int v = c.value;
                // The value is clamped because the slider can return a number outside the range.
                if (ImGui::SliderInt(hidden.c_str(), &v, c.minimum, c.maximum, "%d") && v != c.value) {
                    c.value = std::clamp(v, c.minimum, c.maximum);
                    Changed(c);
                }
                if (!c.text.empty()) {
                    ImGui::SameLine();
                    ImGui::TextUnformatted(c.text.c_str());
                }
                break;
            }
            case Kind::Check: {
                bool on = c.value != 0;
                if (ImGui::Checkbox((c.caption + hidden).c_str(), &on)) {
                    c.value = on ? 1 : 0;
                    Changed(c);
                }
                break;
            }
            case Kind::Button:
                if (ImGui::Button((c.caption + hidden).c_str())) Note(Pending::What::Click, c.id);
                break;
            case Kind::Label:
                // A negative colour keeps the default text colour.
                if (c.colour >= 0) ImGui::PushStyleColor(ImGuiCol_Text, Rgb(c.colour));
                // A label shows its text, or its caption when the text is empty.
                ImGui::TextUnformatted(c.text.empty() ? c.caption.c_str() : c.text.c_str());
                if (c.colour >= 0) ImGui::PopStyleColor();
                break;
            case Kind::Edit:
            case Kind::Memo: {
                Caption(c);
                std::vector<char>& b = BufferOf(c);
                const ImGuiInputTextFlags flags = c.readOnly ? ImGuiInputTextFlags_ReadOnly : 0;
                bool edited = false;
                if (c.kind == Kind::Edit) {
                    ImGui::SetNextItemWidth(c.width > 0 ? static_cast<float>(c.width) : kItemWidth);
                    edited = ImGui::InputText(hidden.c_str(), b.data(), b.size(), flags);
                } else {
                    const ImVec2 size(c.width > 0 ? static_cast<float>(c.width) : -1.0f,
                                      c.height > 0 ? static_cast<float>(c.height) : 160.0f);
                    edited = ImGui::InputTextMultiline(hidden.c_str(), b.data(), b.size(), size, flags);
                }
                // A read-only control never writes back, and an edit that leaves the text the same
                // is not reported.
                if (edited && !c.readOnly && c.text != b.data()) {
                    c.text = b.data();
                    Changed(c);
                }
                break;
            }
            case Kind::Picture: {
                SDL_Texture* t = TextureOf(c);
                const ImVec2 size(static_cast<float>(c.width), static_cast<float>(c.height));
                // The SDL renderer backend takes the SDL texture itself as the ImGui texture id.
                if (t) ImGui::Image(reinterpret_cast<ImTextureID>(t), size);
                else ImGui::Dummy(size);
                break;
            }
            case Kind::Swatch:
                // A click on a swatch is only reported; the controller decides what its value
                // becomes. A read-only swatch reports nothing.
                if (ImGui::ColorButton(hidden.c_str(), Rgb(c.value),
                                       ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoAlpha, ImVec2(48, 20)) &&
                    !c.readOnly)
                    Note(Pending::What::Click, c.id);
                break;
        }
    }

    // Page controls, controls on other pages and controls the form hides are skipped.
    void DrawControls(const std::string& page) {
        labelWidth = LabelWidth(page);
        for (FormControl& c : form->controls) {
            if (c.kind == Kind::Page || c.page != page || !form->Shown(c)) continue;
            // The control goes beside the previous one drawn instead of on a new line.
            if (c.sameLine) ImGui::SameLine();
            ImGui::BeginDisabled(!c.enabled);
            DrawControl(c);
            ImGui::EndDisabled();
        }
    }

    // The whole form; `inert` draws it under a nested modal, taking nothing.
    void Draw(bool inert) {
        Form& f = *form;
        const ImGuiIO& io = ImGui::GetIO();
        // A form in its own window fills it with no title bar. Over the game it is centred and
        // fits its contents, at least 360 wide and at most the display less 16 in each direction.
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
        if (ownWindow) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(io.DisplaySize);
            flags |= ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove;
        } else {
            ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                                    ImVec2(0.5f, 0.5f));
            ImGui::SetNextWindowSizeConstraints(ImVec2(360, 0), ImVec2(io.DisplaySize.x - 16, io.DisplaySize.y - 16));
            flags |= ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove;
        }
        bool open = true;
        // The "###" id lets a nested form with the same caption be a separate ImGui window. The
        // close box is shown only when the form is not inert and has no window of its own.
        ImGui::Begin((f.caption + windowId).c_str(), inert || ownWindow ? nullptr : &open, flags);
        ImGui::BeginDisabled(inert);
        // An empty front page means the form has no tab bar and only its page-less controls are
        // drawn.
        const std::string front = f.FrontPage();
        if (!front.empty()) {
            // A page the form puts in front keeps SetSelected until its tab has been drawn once.
            // Until then, the tab ImGui shows is not taken as the player's choice.
            if (front != shownPage) selecting = front;
            if (ImGui::BeginTabBar("##pages")) {
                for (const FormControl& p : f.controls) {
                    if (p.kind != Kind::Page || !p.visible) continue;
                    const ImGuiTabItemFlags tabFlags = p.id == selecting ? ImGuiTabItemFlags_SetSelected : 0;
                    // The "###id" keeps the tab's identity when its caption changes.
                    if (!ImGui::BeginTabItem((p.caption + "###" + p.id).c_str(), nullptr, tabFlags)) continue;
                    shownPage = p.id;
                    if (p.id == selecting) selecting.clear();
                    // Only a tab the player picked becomes the active page and is reported, and
                    // never while the form is inert.
                    if (selecting.empty() && p.id != front && !inert) {
                        f.activePage = p.id;
                        Note(Pending::What::Page, p.id);
                    }
                    DrawControls(p.id);
                    ImGui::EndTabItem();
                }
                ImGui::EndTabBar();
            }
            ImGui::Separator();
        }
        DrawControls("");
        ImGui::EndDisabled();
        ImGui::End();
        if (!open) Note(Pending::What::CloseBox, "");
        // Whatever was noted while the form was drawn underneath a modal is dropped.
        if (inert) pending.clear();
    }

    // Every string the form may show is given to the layer before drawing, including each list
    // item.
    void EnsureGlyphs() {
        layer->EnsureGlyphs(form->caption);
        for (const FormControl& c : form->controls) {
            layer->EnsureGlyphs(c.caption);
            layer->EnsureGlyphs(c.text);
            for (const std::string& item : c.items) layer->EnsureGlyphs(item);
        }
    }
};

SdlForms::SdlForms(SdlDisplay* display, SdlInput* input, SdlDialogs* dialogs)
    : display_(display), input_(input), dialogs_(dialogs) {}

SdlForms::~SdlForms() = default;

// The form is drawn over the game window when it is open and its layer starts, else in a window of
// its own. When neither works it closes without being shown.
std::string SdlForms::Run(Form& form, IFormController& controller) {
    if (display_->IsOpen()) {
        ImGuiLayer& layer = dialogs_->Layer();
        if (layer.Start()) {
            const std::string button = RunOn(layer, form, controller, false);
            // The form's loop took the events itself, so the game's input is resynced and its
            // picture redrawn.
            input_->Resync();
            display_->Redraw();
            return button;
        }
    } else {
        // Before the game's window: a window of the form's own.
        SDL_Window* window = SDL_CreateWindow(form.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              kOwnWindowWidth, kOwnWindowHeight, SDL_WINDOW_SHOWN);
        // A renderer that waits for the retrace is tried first, then SDL's software renderer.
        SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
        if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        std::string button;
        bool ran = false;
        if (renderer) {
            ImGuiLayer layer(window, renderer);
            if (layer.Start()) {
                button = RunOn(layer, form, controller, true);
                ran = true;
            }
            // The layer is stopped before the renderer it draws with is destroyed.
            layer.Stop();
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ran) return button;
    }
    // Nowhere to draw: the form closes as a player who did nothing would.
    std::string button;
    // The default button is clicked as if by the player. With no default button, or when the
    // controller does not close on it, the close box is used. Closed is called either way.
    FormControl* ok = form.Find(form.defaultButton);
    if (ok && controller.Clicked(form, *ok)) button = ok->id;
    else controller.CloseBox(form);
    controller.Closed(form, button);
    return button;
}

std::string SdlForms::RunOn(ImGuiLayer& layer, Form& form, IFormController& controller, bool ownWindow) {
    State state;
    state.form = &form;
    state.layer = &layer;
    state.ownWindow = ownWindow;
    state.renderer = layer.Renderer();
    // Each nested form gets its own window id; depth_ goes back down when the form ends.
    state.windowId = "###vekform" + std::to_string(depth_++);
    SDL_Window* ownSdlWindow = ownWindow ? layer.Window() : nullptr;
    // Choosers opened from the controller draw on this layer; the outer form's layer is restored
    // at the end.
    ImGuiLayer* outerLayer = std::exchange(current_, &layer);
    layer.MakeCurrent();

    // Typing is turned on for the edits, and turned back off at the end only if it was off before.
    const bool textInputWasOn = SDL_IsTextInputActive();
    SDL_StartTextInput();
    bool closed = false;
    std::string button;
    // Starts out unlike any revision, so the first pass always draws.
    uint64_t drawn = ~uint64_t{0};
    int quick = kFramesAfterInput;
    // A negative timer period counts as zero.
    Uint32 nextTick = SDL_GetTicks() + static_cast<Uint32>(std::max(form.timerMs, 0));
    while (!closed) {
        layer.MakeCurrent();
        SDL_Event e;
        Uint32 wait = kIdleWaitMs;
        if (form.timerMs > 0) {
            const Uint32 now = SDL_GetTicks();
            // The wait ends at the next tick. With an idle wait of 500 and a tick due in 120, it
            // waits 120; when a tick is already due it waits 0.
            wait = SDL_TICKS_PASSED(now, nextTick) ? 0 : std::min(wait, nextTick - now);
        }
        // During the quick frames events are only polled, so frames keep coming.
        bool got = quick > 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, static_cast<int>(wait));
        while (got) {
            layer.ProcessEvent(e);
            // A form in its own window closes only on its own window's close event. Over the game,
            // other window events go to the input so the game window's state stays current.
            if (IsCloseEvent(e, ownWindow ? ownSdlWindow : nullptr)) state.Note(Pending::What::CloseBox, "");
            else if (e.type == SDL_WINDOWEVENT && !ownWindow) input_->QueueWindowEvent(e);
            quick = kFramesAfterInput;
            got = SDL_PollEvent(&e);
        }
        // A termination request closes the form as its close box would, so
        // the main loop can end the game the normal way.
        if (TerminationRequested() && state.pending.empty()) state.Note(Pending::What::CloseBox, "");
        if (form.timerMs > 0 && SDL_TICKS_PASSED(SDL_GetTicks(), nextTick)) {
            controller.Timer(form);
            // Ticks keep a fixed step: with a period of 100 and a tick due at 1000, the next is at
            // 1100. When the time is already 1350, the next is set to 1450 instead.
            nextTick += static_cast<Uint32>(form.timerMs);
            // After a long stall the timer does not try to catch up.
            if (SDL_TICKS_PASSED(SDL_GetTicks(), nextTick)) nextTick = SDL_GetTicks() + static_cast<Uint32>(form.timerMs);
        }
        // An idle form that has not changed is not redrawn.
        if (quick > 0 || form.revision != drawn) {
            if (form.revision != drawn) state.EnsureGlyphs();
            drawn = form.revision;
            layer.DrawFrame([&] { state.Draw(false); });
            if (quick > 0) --quick;
        }
        if (state.pending.empty()) continue;
        // The controller runs between frames; what it opens draws over the
        // form, which stays visible and inert underneath.
        std::vector<Pending> pending;
        // Notes made while the controller runs go into the emptied list and are handled on the
        // next pass.
        pending.swap(state.pending);
        layer.PushBackdrop([&state] { state.Draw(true); });
        for (const Pending& p : pending) {
            // Once the form has closed, the notes after it are dropped.
            if (closed) break;
            // An earlier handler may have removed the control, so a missing one is skipped.
            FormControl* c = form.Find(p.id);
            switch (p.what) {
                case Pending::What::Change:
                    if (c) controller.Changed(form, *c);
                    break;
                case Pending::What::Click:
                    if (c && controller.Clicked(form, *c)) {
                        closed = true;
                        button = p.id;
                    }
                    break;
                case Pending::What::Page: controller.PageShown(form, p.id); break;
                case Pending::What::CloseBox:
                    // Even a refused close box ends the form when the
                    // program is asked to end.
                    if (controller.CloseBox(form) || TerminationRequested()) {
                        closed = true;
                        button.clear();
                    }
                    break;
            }
        }
        // A nested form or chooser may have made another layer current.
        layer.MakeCurrent();
        layer.PopBackdrop();
        quick = kFramesAfterInput;
    }
    if (!textInputWasOn) SDL_StopTextInput();
    // Closed is called once, with the clicked button's id, or an empty id when the close box ended
    // the form.
    controller.Closed(form, button);
    current_ = outerLayer;
    --depth_;
    return button;
}

// The running form's layer, else the dialogs' own over the open display.
ImGuiLayer* SdlForms::ChooserLayer() {
    // Choosers draw over the running form when there is one, otherwise over the game window. With
    // neither, no layer is returned and the chooser answers nothing.
    if (current_) return current_;
    if (display_->IsOpen() && dialogs_->Layer().Start()) return &dialogs_->Layer();
    return nullptr;
}

bool SdlForms::ChooseColour(uint32_t* rgb) {
    ImGuiLayer* layer = ChooserLayer();
    if (!layer) return false;
    // Unpacks 0xRRGGBB the same way Rgb does.
    float colour[3] = {static_cast<float>((*rgb >> 16) & 255) / 255.0f, static_cast<float>((*rgb >> 8) & 255) / 255.0f,
                       static_cast<float>(*rgb & 255) / 255.0f};
    const int answer = RunChooser(*layer, "色の設定###vekcolour", [&](int& choice) {
        ImGui::ColorPicker3("##colour", colour, ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_DisplayHex);
        if (ImGui::Button("OK", ImVec2(96, 0))) choice = 1;
        ImGui::SameLine();
        if (ImGui::Button("キャンセル", ImVec2(96, 0))) choice = 0;
    });
    // Cancelling or closing leaves *rgb unchanged.
    if (answer != 1) return false;
    // Rounds to the nearest byte, so 0.5 gives 0.5 × 255 + 0.5 = 128.
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    *rgb = channel(colour[0]) << 16 | channel(colour[1]) << 8 | channel(colour[2]);
    return true;
}

bool SdlForms::ChooseFile(const std::string& title, bool save, std::string* path) {
    ImGuiLayer* layer = ChooserLayer();
    if (!layer) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The folder shown is only a path kept here: the working folder of the
    // game never changes.
    fs::path folder = fs::absolute(path->empty() ? fs::path(".") : fs::path(*path).parent_path(), ec).lexically_normal();
    std::vector<char> name(1024, '\0');
    // The given file name is filled in; copying at most size - 1 bytes keeps the final NUL.
    if (!path->empty()) std::strncpy(name.data(), fs::path(*path).filename().string().c_str(), name.size() - 1);
    std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
    auto list = [&] {
        entries.clear();
        // ".." is offered everywhere except the root.
        if (folder.has_parent_path() && folder != folder.root_path()) entries.push_back({"..", true});
        // An error ends the listing quietly, and entries that cannot be read for permission are
        // skipped.
        for (const auto& entry : fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec))
            entries.push_back({entry.path().filename().string(), entry.is_directory(ec)});
        // Folders sort first, then names in ascending order; a leading ".." stays at the top.
        std::sort(entries.begin() + (entries.empty() || entries[0].first != ".." ? 0 : 1), entries.end(),
                  [](const auto& a, const auto& b) { return a.second != b.second ? a.second : a.first < b.first; });
        for (const auto& e : entries) layer->EnsureGlyphs(e.first);
    };
    list();
    layer->EnsureGlyphs(title);
    layer->EnsureGlyphs(folder.string());
    const int answer = RunChooser(*layer, title + "###vekfile", [&](int& choice) {
        ImGui::TextUnformatted(folder.string().c_str());
        if (ImGui::BeginListBox("##entries", ImVec2(420, 240))) {
            for (const auto& [entry, isFolder] : entries) {
                // Folders are shown in brackets; the "##name" suffix keeps folders and files with
                // the same name apart.
                const std::string label = (isFolder ? "[" + entry + "]" : entry) + "##" + entry;
                if (!ImGui::Selectable(label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)) continue;
                if (isFolder) {
                    folder = (entry == ".." ? folder.parent_path() : folder / entry).lexically_normal();
                    list();
                    layer->EnsureGlyphs(folder.string());
                    // list() has rebuilt the entries being walked, so the loop must stop here.
                    break;
                }
                std::strncpy(name.data(), entry.c_str(), name.size() - 1);
                // A single click fills in the name; a double click also accepts it.
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) choice = 1;
            }
            ImGui::EndListBox();
        }
        ImGui::SetNextItemWidth(420);
        ImGui::InputText("##name", name.data(), name.size());
        // Nothing can be accepted while the name is empty.
        ImGui::BeginDisabled(name[0] == '\0');
        if (ImGui::Button(save ? "保存" : "開く", ImVec2(96, 0))) choice = 1;
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("キャンセル", ImVec2(96, 0))) choice = 0;
    });
    // A cancelled chooser or an empty name leaves *path unchanged.
    if (answer != 1 || name[0] == '\0') return false;
    *path = (folder / name.data()).string();
    return true;
}

}  // namespace vek
