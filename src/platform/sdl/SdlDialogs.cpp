// Windowed dialogs (see SdlDialogs.h).
#include "platform/sdl/SdlDialogs.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/DialogText.h"

namespace vek {
namespace {

// Marks "no answer yet". It is distinct from -1 (cancel) and from button indices 0 and up, and
// every loop's done flag is answer != kPending.
constexpr int kPending = -2;
constexpr float kMinButtonWidth = 96.0f;
constexpr float kMinDialogWidth = 280.0f;
constexpr float kMinWrapWidth = 360.0f;
// Space kept clear on each side of the window: an 800-pixel-wide window gives a maxWidth of 784.
constexpr float kWindowMargin = 8.0f;

// The program's or the window's close, or Escape: every modal window takes
// it as its cancel.
bool CancelsModal(const SDL_Event& e) {
    // Auto-repeat events of a held Escape are ignored, so only a fresh press cancels.
    return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ||
           (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat);
}

// Answers from the keyboard and the window while the dialog is up.
int AnswerFromEvent(const SDL_Event& e, const DialogRequest& request) {
    // Cancel is tested first, so a close or Escape wins over anything else in the same event.
    if (CancelsModal(e)) return -1;
    switch (e.type) {
        // One SDL_TEXTINPUT event can carry several characters. Each is tried in order, and the
        // first that ButtonForTypedChar maps to a button answers. Key presses other than Escape
        // never answer on their own.
        case SDL_TEXTINPUT: {
            const std::string_view text = e.text.text;
            size_t pos = 0;
            char32_t c = 0;
            while (NextUtf8Char(text, &pos, &c)) {
                const int button = ButtonForTypedChar(request, c);
                if (button >= 0) return button;
            }
            return kPending;
        }
        default: return kPending;
    }
}

// Button widths: a common minimum where the row fits the window, else
// just the captions.
std::vector<float> ButtonWidths(const DialogRequest& request, float room) {
    // Example with item spacing 8: captions 60, 70 and 120 px wide are raised to 96, 96 and 120,
    // which is 312 plus 16 of spacing, 328 in all. With room of 328 or more the widened widths are
    // used; otherwise the natural 60, 70 and 120.
    const ImGuiStyle& style = ImGui::GetStyle();
    std::vector<float> natural, widths;
    float total = 0;
    for (const std::string& label : request.buttons) {
        const float w = ImGui::CalcTextSize(label.c_str()).x + 2 * style.FramePadding.x;
        natural.push_back(w);
        widths.push_back(std::max(w, kMinButtonWidth));
        total += widths.back();
    }
    // max(size, 1) - 1 gives zero gaps for an empty button list instead of wrapping the unsigned
    // count below zero.
    total += style.ItemSpacing.x * static_cast<float>(std::max<size_t>(widths.size(), 1) - 1);
    return total <= room ? widths : natural;
}

// One frame of the dialog window; sets *answer on a click or the close box.
// The dialog sits over the middle of the game picture and may use the whole
// window, so a small game still shows every button.
void DrawDialog(const DialogRequest& request, const std::string& body, const Letterbox& picture, int* answer) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    // The 160-pixel floor keeps a tiny window from giving zero or negative widths.
    const float maxWidth = std::max(160.0f, window.x - 2 * kWindowMargin);
    const float room = maxWidth - 2 * style.WindowPadding.x;
    // The wrap width is the larger of 360 px and 80% of the game picture, but never more than the
    // room. For example, a 640-wide picture in a 784-wide limit with padding 8 wraps at 512.
    const float wrap = std::min(room, std::max(kMinWrapWidth, picture.width * 0.8f));
    const ImVec2 centre(picture.x + picture.width * 0.5f, picture.y + picture.height * 0.5f);
    // The pivot (0.5, 0.5) puts the window's centre, not its corner, on the picture's centre.
    // ImGuiCond_Always reapplies this every frame, so the window follows a resized picture.
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The minimum width is capped by maxWidth, so the minimum never exceeds the maximum on a
    // narrow window.
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(kMinDialogWidth, maxWidth), 0),
                                        ImVec2(maxWidth, std::max(120.0f, window.y - 2 * kWindowMargin)));
    bool open = true;
    // "###" fixes the window's ID whatever the caption is; only the caption shows as the title.
    const std::string title = request.caption + "###vekdialog";
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    // Passing &open gives the title bar a close box; its use is turned into a cancel after End.
    ImGui::Begin(title.c_str(), &open, flags);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
    ImGui::TextUnformatted(body.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    ImGui::Spacing();

    // The list is either all widened or all natural, never mixed.
    const std::vector<float> widths = ButtonWidths(request, room);
    // The total is recomputed from the chosen widths to centre the row.
    float total = style.ItemSpacing.x * static_cast<float>(std::max<size_t>(widths.size(), 1) - 1);
    for (float w : widths) total += w;
    const float avail = ImGui::GetContentRegionAvail().x;
    // The row is centred only when there is spare width; otherwise it starts at the left edge.
    if (avail > total) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail - total) * 0.5f);
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        // "##button" plus the index keeps IDs unique when two captions are the same, while showing
        // only the caption.
        const std::string id = request.buttons[i] + "##button" + std::to_string(i);
        if (ImGui::Button(id.c_str(), ImVec2(widths[i], 0))) *answer = static_cast<int>(i);
    }
    ImGui::End();
    // Checked after the buttons, so a close in the same frame overrides a click.
    if (!open) *answer = -1;
}

}  // namespace

// The hook registered below stops ImGui before the display closes its renderer.
SdlDialogs::SdlDialogs(std::shared_ptr<SdlVideo> video, SdlDisplay* display, SdlInput* input)
    : video_(std::move(video)), display_(display), input_(input), imgui_(display) {
    // ImGui's textures belong to the renderer; they go before it does.
    display_->SetBeforeClose([this] { imgui_.Stop(); });
}

SdlDialogs::~SdlDialogs() {
    // The hook is cleared first, so the display no longer calls into this object once it is
    // destroyed.
    display_->SetBeforeClose(nullptr);
    imgui_.Stop();
}

int SdlDialogs::Show(const DialogRequest& request) {
    // The ImGui dialog is used only with an open window and a started layer. Otherwise SDL's
    // native message box is shown, which needs no game window.
    if (display_->IsOpen() && imgui_.Start()) return ShowInWindow(request);
    return ShowMessageBox(request);
}

int SdlDialogs::ShowInWindow(const DialogRequest& request) {
    // Glyphs are requested before the loop, so the first frame's atlas rebuild covers every text
    // drawn.
    const std::string body = DialogBodyText(request.text);
    imgui_.EnsureGlyphs(request.caption);
    imgui_.EnsureGlyphs(body);
    for (const std::string& b : request.buttons) imgui_.EnsureGlyphs(b);

    // Text input is turned on so typed characters arrive as SDL_TEXTINPUT for AnswerFromEvent. The
    // earlier state is restored afterwards.
    const bool textInputWasOn = SDL_IsTextInputActive();
    SDL_StartTextInput();
    int answer = kPending;
    bool done = false;
    // Window events that do not cancel go on to the game's input, so resizes and focus changes
    // seen during the dialog are not lost. Both lambdas set done, because RunModal checks it after
    // events and after frames.
    auto onEvent = [&](const SDL_Event& e) {
        const int a = AnswerFromEvent(e, request);
        if (a != kPending) answer = a;
        else if (e.type == SDL_WINDOWEVENT) input_->QueueWindowEvent(e);
        done = answer != kPending;
    };
    auto frame = [&] {
        DrawDialog(request, body, display_->OutputGeometry(), &answer);
        done = answer != kPending;
    };
    imgui_.RunModal(onEvent, frame, &done);
    if (!textInputWasOn) SDL_StopTextInput();
    // The keys and buttons that answered were released (or not) inside the
    // dialog's loop; the game reads the state as it is now.
    input_->Resync();
    // Presents the game picture again without the dialog and its dimming.
    display_->Redraw();
    return answer;
}

// Each button's ID is its index, so the chosen ID is directly the answer. The c_str pointers stay
// valid because request outlives the call.
int SdlDialogs::ShowMessageBox(const DialogRequest& request) {
    const std::string body = DialogBodyText(request.text);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < request.buttons.size(); ++i)
        buttons.push_back({0, static_cast<int>(i), request.buttons[i].c_str()});
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = display_->Window();
    data.title = request.caption.c_str();
    data.message = body.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        // Nowhere to show it: the terminal still gets the text, and the
        // first button answers, as a headless run would.
        std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), body.c_str());
        return request.buttons.empty() ? -1 : 0;
    }
    // Any value outside the button indices, including the -1 it starts at when no button was
    // chosen, becomes -1.
    return chosen >= 0 && chosen < static_cast<int>(buttons.size()) ? chosen : -1;
}

namespace {

// One frame of the list form; sets *answer when it is done.
void DrawListForm(const ListRequest& request, const Letterbox& picture, int* selected, int* answer) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    const float maxWidth = std::max(160.0f, window.x - 2 * kWindowMargin);
    const ImVec2 centre(picture.x + picture.width * 0.5f, picture.y + picture.height * 0.5f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(kMinDialogWidth, maxWidth), 0),
                                        ImVec2(maxWidth, std::max(120.0f, window.y - 2 * kWindowMargin)));
    bool open = true;
    const std::string title = request.caption + "###veklist";
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin(title.c_str(), &open, flags);
    // The list box shows between 1 and 10 rows; an empty list still gets one row, and a list of 25
    // lines shows 10 and scrolls.
    const float rows = static_cast<float>(std::min<size_t>(std::max<size_t>(request.lines.size(), 1), 10));
    // The box is the larger of 360 px and 60% of the picture, limited to the window's content
    // room.
    const ImVec2 box(std::min(maxWidth - 2 * style.WindowPadding.x, std::max(kMinWrapWidth, picture.width * 0.6f)),
                     rows * ImGui::GetTextLineHeightWithSpacing() + 2 * style.FramePadding.y);
    if (ImGui::BeginListBox("##lines", box)) {
        bool onLine = false;
        for (size_t i = 0; i < request.lines.size(); ++i) {
            // Lines past the end of choosable count as not choosable.
            const bool choosable = i < request.choosable.size() && request.choosable[i];
            const std::string id = request.lines[i] + "##line" + std::to_string(i);
            // A single click only selects, and any line may be selected; a double click on a
            // choosable line answers at once.
            if (ImGui::Selectable(id.c_str(), *selected == static_cast<int>(i), ImGuiSelectableFlags_AllowDoubleClick)) {
                *selected = static_cast<int>(i);
                if (choosable && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) *answer = static_cast<int>(i);
            }
            onLine = onLine || ImGui::IsItemHovered();
        }
        // A click on empty space inside the list clears the selection, which disables OK.
        if (!onLine && ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) *selected = -1;
        ImGui::EndListBox();
    }
    ImGui::Spacing();
    // OK is enabled only on a selected line that is choosable, so its answer is never -1.
    const bool okEnabled = *selected >= 0 && static_cast<size_t>(*selected) < request.choosable.size() &&
                           request.choosable[static_cast<size_t>(*selected)];
    ImGui::BeginDisabled(!okEnabled);
    if (ImGui::Button((request.ok + "##ok").c_str(), ImVec2(kMinButtonWidth, 0))) *answer = *selected;
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button((request.cancel + "##cancel").c_str(), ImVec2(kMinButtonWidth, 0))) *answer = -1;
    ImGui::End();
    if (!open) *answer = -1;
}

}  // namespace

int SdlDialogs::ShowList(const ListRequest& request) {
    // Without a window this returns -1 at once; there is no message-box fallback for a list.
    if (!display_->IsOpen() || !imgui_.Start()) return -1;
    imgui_.EnsureGlyphs(request.caption);
    imgui_.EnsureGlyphs(request.ok);
    imgui_.EnsureGlyphs(request.cancel);
    for (const std::string& line : request.lines) imgui_.EnsureGlyphs(line);
    int answer = kPending;
    // Kept outside DrawListForm so the selection lasts across frames.
    int selected = -1;
    bool done = false;
    auto onEvent = [&](const SDL_Event& e) {
        if (CancelsModal(e))
            answer = -1;
        else if (e.type == SDL_WINDOWEVENT)
            input_->QueueWindowEvent(e);
        done = answer != kPending;
    };
    auto frame = [&] {
        DrawListForm(request, display_->OutputGeometry(), &selected, &answer);
        done = answer != kPending;
    };
    imgui_.RunModal(onEvent, frame, &done);
    input_->Resync();
    display_->Redraw();
    return answer;
}

namespace {

// Room for the longest text a field keeps (65,535 Shift-JIS bytes, each at
// most three UTF-8 bytes) and its terminator; ImGui cuts a longer paste on
// a character boundary.
constexpr size_t kFieldBytes = 3 * 0xFFFF + 1;

// One frame of the text window; sets *answer when a button or the close box
// is used.
void DrawTextWindow(const TextRequest& request, const Letterbox& picture, std::vector<char>& field, int* answer) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 window = ImGui::GetIO().DisplaySize;
    const float maxWidth = std::max(160.0f, window.x - 2 * kWindowMargin);
    const float maxHeight = std::max(120.0f, window.y - 2 * kWindowMargin);
    // The requested width, raised to at least 360 px.
    const float wantWidth = std::max(kMinWrapWidth, static_cast<float>(request.minWidth));
    const ImVec2 centre(picture.x + picture.width * 0.5f, picture.y + picture.height * 0.5f);
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The minimum height is capped by maxHeight, so the constraints stay consistent in a short
    // window.
    ImGui::SetNextWindowSizeConstraints(
        ImVec2(std::min(wantWidth, maxWidth), std::min(static_cast<float>(request.minHeight), maxHeight)),
        ImVec2(maxWidth, maxHeight));
    bool open = true;
    const std::string title = request.caption + "###vektext";
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin(title.c_str(), &open, flags);
    if (!request.group.empty()) {
        ImGui::TextUnformatted(request.group.c_str());
        ImGui::Separator();
    }
    for (const std::string& label : request.labels)
        if (!label.empty()) ImGui::TextUnformatted(label.c_str());
    const float fieldWidth = std::min(wantWidth, maxWidth) - 2 * style.WindowPadding.x;
    // Focuses the field on the window's first frame, so typing goes there without a click.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGuiInputTextFlags fieldFlags = request.readOnly ? ImGuiInputTextFlags_ReadOnly : 0;
    if (request.multiLine) {
        // Rows are the requested height less 96 px, in line heights, and at least 6. For example,
        // minHeight 300 with 18-px lines gives 11.3 rows, or 204 px, capped at maxHeight minus
        // 120.
        const float rows = std::max(6.0f, (static_cast<float>(request.minHeight) - 96.0f) / ImGui::GetTextLineHeight());
        ImGui::InputTextMultiline("##field", field.data(), field.size(),
                                  ImVec2(fieldWidth, std::min(rows * ImGui::GetTextLineHeight(), maxHeight - 120.0f)),
                                  fieldFlags);
    } else {
        ImGui::SetNextItemWidth(fieldWidth);
        // EnterReturnsTrue makes Enter in a single-line field answer with the default button, but
        // only when that is a valid index. A multi-line field has no such path.
        if (ImGui::InputText("##field", field.data(), field.size(), fieldFlags | ImGuiInputTextFlags_EnterReturnsTrue) &&
            request.defaultButton >= 0 && request.defaultButton < static_cast<int>(request.buttons.size()))
            *answer = request.defaultButton;
    }
    ImGui::Spacing();
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const std::string id = request.buttons[i] + "##button" + std::to_string(i);
        if (ImGui::Button(id.c_str(), ImVec2(kMinButtonWidth, 0))) *answer = static_cast<int>(i);
    }
    ImGui::End();
    if (!open) *answer = -1;
}

}  // namespace

TextAnswer SdlDialogs::ShowText(const TextRequest& request) {
    // Without a window the answer is -1 and the text comes back unchanged.
    if (!display_->IsOpen() || !imgui_.Start()) return {-1, request.text};
    imgui_.EnsureGlyphs(request.caption);
    imgui_.EnsureGlyphs(request.group);
    imgui_.EnsureGlyphs(request.text);
    for (const std::string& label : request.labels) imgui_.EnsureGlyphs(label);
    for (const std::string& b : request.buttons) imgui_.EnsureGlyphs(b);
    // Zero-filled, so whatever is copied in stays terminated.
    std::vector<char> field(kFieldBytes, '\0');
    std::string shown = request.multiLine ? DialogBodyText(request.text) : request.text;
    // Truncation steps back over UTF-8 continuation bytes (10xxxxxx) onto a lead byte. If the
    // limit falls on the second byte of a three-byte character, that whole character is dropped.
    // When the text fits, it is copied whole.
    size_t cut = std::min(shown.size(), kFieldBytes - 1);
    while (cut > 0 && cut < shown.size() && (static_cast<uint8_t>(shown[cut]) & 0xC0) == 0x80) --cut;
    std::copy(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(cut), field.begin());

    const bool textInputWasOn = SDL_IsTextInputActive();
    // Needed for ImGui to receive typed and composed characters as SDL_TEXTINPUT.
    SDL_StartTextInput();
    int answer = kPending;
    bool done = false;
    auto onEvent = [&](const SDL_Event& e) {
        if (CancelsModal(e))
            answer = -1;
        else if (e.type == SDL_WINDOWEVENT)
            input_->QueueWindowEvent(e);
        done = answer != kPending;
    };
    auto frame = [&] {
        DrawTextWindow(request, display_->OutputGeometry(), field, &answer);
        done = answer != kPending;
    };
    imgui_.RunModal(onEvent, frame, &done);
    if (!textInputWasOn) SDL_StopTextInput();
    input_->Resync();
    display_->Redraw();
    // Reads up to the first NUL, which the field always holds since ImGui keeps the terminator.
    std::string text(field.data());
    // The engine's multi-line texts break lines with CR LF.
    if (request.multiLine) {
        // Each LF gets a CR put before it, so "a\nb" becomes "a\r\nb".
        std::string crlf;
        for (char ch : text) {
            if (ch == '\n') crlf.push_back('\r');
            crlf.push_back(ch);
        }
        text = std::move(crlf);
    }
    // The edited text is returned even on cancel (-1); the answer tells the caller whether to use
    // it.
    return {answer, text};
}

}  // namespace vek
