// The system menu (see MenuScreen.h).
#include "screens/MenuScreen.h"

#include <algorithm>

#include "base/Names.h"
#include "input/uInputDevice.h"
#include "input/uVekSystemKey.h"
#include "scene/ImageLib.h"
#include "screens/LayoutWidgets.h"
#include "script/VekScriptLib.h"
#include "services/EngineContext.h"
#include "storage/DataFile.h"
#include "storage/SaveFolder.h"
#include "text/ButtonLib.h"

namespace vek {
namespace {

constexpr const char* kFolder = "System\\Menu\\";
// Longest action text kept. The cut happens before the colon search, so a colon beyond byte 63 is
// never found.
constexpr size_t kMaxAction = 63;

struct TMenuAction {
    const char* word;
    int32_t result;
};
// Maps folded action words to the results Step returns. A word missing from the table, such as
// "script" or "value", gets result 0.
constexpr TMenuAction kActions[] = {
    {"cancel", mrClose},         {"load", mrLoad},           {"save", mrSave},
    {"log", mrBacklog},          {"text", 5},                {"view", mrView},
    {"skip", mrSkip},            {"auto", mrAuto},           {"logskip", mrLogSkip},
    {"screen", mrScreenMode},    {"config", mrConfig},       {"exit", mrExit},
    {"reset", mrReset},          {"quicksave", mrQuickSave}, {"quickload", mrQuickLoad},
    {"selectload", mrSelectLoad}, {"scenereturn", mrSceneReturn}, {"sceneskipload", 18},
    {"sceneskipnoload", 19},
};

// A linear search. 0 means the button has no system result, so Clicked only stores nonzero
// results.
int32_t ResultOf(const std::string& word) {
    for (const TMenuAction& a : kActions)
        if (word == a.word) return a.result;
    return 0;
}

}  // namespace

TVekMenu::TVekMenu(TVekScript& game) : game_(game) {}
TVekMenu::~TVekMenu() = default;

std::string TVekMenu::LayoutPath() const {
    // Uses the thread's menu layout name when it resolves; an empty or unresolved name falls back
    // to Layout.dat.
    return ChooseLayoutPath(kFolder, game_.Settings().menuScreen, "Layout.dat");
}

// False when neither the named layout nor Layout.dat resolves as a data file.
bool TVekMenu::Available() { return !ResolveDataFile(LayoutPath()).empty(); }

// Forgetting loadedPath_ makes the next Open load the layout again from scratch.
void TVekMenu::Free() {
    buttons_.clear();
    images_.clear();
    frozen_.Free();
    loadedPath_.clear();
    open_ = false;
}

void TVekMenu::Load(const std::string& path) {
    Free();
    loadedPath_ = path;
    // A file that cannot be read acts as an empty layout, so every value below takes its default.
    const TSettingsText layout = ReadLayoutFile(path).value_or(TSettingsText());
    const TEngineContext& engine = game_.Engine();
    blendColor_ = LayoutColor(layout, "BlendColor", 0);
    // The mute times are clamped so that a negative layout value counts as 0.
    beginMute_ = std::max(layout.Int("BeginMuteTime", 0), 0);
    endMute_ = std::max(layout.Int("EndMuteTime", 0), 0);
    clickMute_ = std::max(layout.Int("ClickMuteTime", 0), 0);
    const int32_t buttonCount = LayoutCount(layout, "ButtonCount");
    const int32_t imageCount = LayoutCount(layout, "ImageCount");
    for (int32_t i = 0; i < buttonCount; ++i) {
        const std::string key = LayoutKey("btn", i);
        TMenuButton b;
        std::string action = layout.Text(key + ".Action", "");
        if (action.size() > kMaxAction) action.resize(kMaxAction);
        const size_t colon = action.find(':');
        // Only the part before the first colon is trimmed and folded; the argument keeps its
        // spaces. "Value: flag" gives word "value" and argument " flag".
        b.word = FoldCase(Trim(action.substr(0, colon)));
        if (colon != std::string::npos) b.argument = action.substr(colon + 1);
        b.result = ResultOf(b.word);
        b.widget = NewLayoutButton(engine, layout, key, kFolder);
        buttons_.push_back(std::move(b));
    }
    // The handlers find their entry by index: the vector no longer grows.
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i].widget->SetOnClick([this, i](TButtonLib&) { Clicked(buttons_[i]); });
    for (int32_t i = 0; i < imageCount; ++i)
        images_.push_back(NewLayoutImage(engine, layout, LayoutKey("img", i), kFolder));
}

// A locked button is shown disabled. Lock bits come from the thread settings' lockMask, and some
// words also depend on files or game state.
bool TVekMenu::IsLocked(const TMenuButton& b) const {
    const uint32_t locks = game_.Settings().lockMask;
    const std::string& folder = game_.Engine().saveFolder;
    const std::string& w = b.word;
    if (w == "load") return locks & _lkLoad;
    if (w == "save" || w == "quicksave") return locks & _lkSave;
    if (w == "log") return locks & _lkLog;
    if (w == "view") return locks & _lkView;
    if (w == "skip" || w == "logskip") return locks & _lkSkip;
    if (w == "auto") return locks & _lkAuto;
    if (w == "screen") return locks & _lkScreen;
    if (w == "config") return locks & _lkConfig;
    if (w == "exit" || w == "reset") return locks & _lkReset;
    // The quick-load button asks for the unnumbered quick save, whatever
    // numbered ones exist: games lock it this way on purpose.
    if (w == "quickload") return (locks & _lkLoad) || !SaveFileExists(folder, "QuickSaveData.svd");
    if (w == "selectload") return (locks & _lkLoad) || !SaveFileExists(folder, "SelectSaveData.svd");
    if (w == "scenereturn") return !game_.CanReturnToScene();
    // The interpreter never holds a scene-skip position.
    if (w == "sceneskipload" || w == "sceneskipnoload") return true;
    // A script button without a line is locked. A value button is locked when it has no argument
    // or the variable is not found at the current level.
    if (w == "script") return b.argument.empty();
    if (w == "value") return b.argument.empty() || game_.Calculation().FindVariable(b.argument, game_.Level()) == kStoreNone;
    return false;
}

void TVekMenu::Open(int32_t) {
    // The cell drawer is reset before the layout is loaded and the game picture frozen.
    game_.ThreadGraphic().CellDraw().Reset();
    const std::string path = LayoutPath();
    // The layout reloads only when the chosen path differs from the loaded one, so a new menu
    // layout name takes effect at the next Open.
    if (path != loadedPath_) Load(path);
    frozen_.Freeze(game_, blendColor_);
    for (TMenuButton& b : buttons_) {
        TButtonLib& w = *b.widget;
        // Each open starts unlocked and unchecked and then locks again from the current state, so
        // a lock lifted since the last open no longer applies.
        w.SetLocked(false);
        w.SetChecked(false);
        w.FadeIn();
        w.SetMotionByName("*enable", true);
        w.SetLocked(IsLocked(b));
        // A value button opens checked when its variable evaluates to nonzero.
        if (b.word == "value" && !w.Locked())
            w.SetChecked(game_.Calculation().Evaluate(b.argument, game_.Level()).integer != 0);
    }
    for (auto& image : images_) {
        image->FadeIn();
        image->SetMotionByName("*enable", true);
    }
    open_ = true;
    result_ = 0;
    // Input is ignored for beginMute_ after opening.
    mute_ = beginMute_;
}

void TVekMenu::Clicked(TMenuButton& b) {
    if (b.word == "script") {
        game_.ExecuteLine(b.argument);
    } else if (b.word == "value") {
        TVekCalculation& calc = game_.Calculation();
        // Toggles the variable: 0 becomes 1 and any other value becomes 0, so 5 becomes 0.
        const int32_t now = calc.Evaluate(b.argument, game_.Level()).integer == 0 ? 1 : 0;
        calc.AssignVariable(b.argument, game_.Level(), TReturnValue::Integer(now));
        b.widget->SetChecked(now != 0);
    } else if (b.result != 0) {
        result_ = b.result;
    }
    // Every click, even one without a result, restarts the click mute.
    mute_ = clickMute_;
}

// The menu fades out, and mrClose is returned once endMute_ has run down.
void TVekMenu::Cancel() {
    result_ = mrClose;
    mute_ = endMute_;
    for (TMenuButton& b : buttons_) b.widget->FadeOut();
    for (auto& image : images_) image->FadeOut();
}

int32_t TVekMenu::Step(uint32_t elapsed) {
    // The countdown runs even while the menu is closed and stops at 0. Doing the subtraction in 64
    // bits keeps a large elapsed value from wrapping.
    mute_ = static_cast<int32_t>(std::max<int64_t>(int64_t{mute_} - elapsed, 0));
    if (!open_) return mrStay;
    // A result waits until the mute reaches 0. With endMute 300 and steps of 16, Cancel's mrClose
    // comes out on the 19th step.
    if (mute_ == 0 && result_ != 0) return result_;
    // The elapsed time is capped at INT32_MAX before it is passed to the widgets' updates.
    const auto step = static_cast<int32_t>(std::min<uint32_t>(elapsed, 0x7FFFFFFF));
    const uint32_t mask = game_.Settings().inputMask;
    // Pointer, clicks and keys are read only when the menu is not muted; the widgets still update
    // every step.
    if (mute_ == 0) {
        const TInput* input = game_.Input();
        const TScreenPointer p = ReadScreenPointer(input);
        for (TMenuButton& b : buttons_) b.widget->PointerEvent(mask, p.buttons, p.x, p.y);
        // Every button under the pointer acts; the last result stands.
        if (p.leftClick)
            for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].widget->Click(mask, p.x, p.y);
        const TSystemKeyData* key = input ? game_.SystemKeys().MatchBinding(*input) : nullptr;
        // A cancel in the same frame as a button click overrides that click's result with mrClose.
        if (p.rightClick || p.leaveKey || (key && key->code == TSystemKeyAction::Menu)) Cancel();
    }
    for (TMenuButton& b : buttons_) b.widget->Update(mask, step);
    for (auto& image : images_) image->Update(mask, step);
    return mrStay;
}

// Drawing order is the frozen game, then images, then buttons on top.
void TVekMenu::Draw() {
    TARGB8888CellDraw& draw = game_.ThreadGraphic().CellDraw();
    frozen_.Draw(draw);
    for (auto& image : images_) DrawWidget(*image, draw);
    for (TMenuButton& b : buttons_) DrawWidget(*b.widget, draw);
    draw.Render(0xFF000000u, TInterlace{}, TVekGraphic::kTopPriority, 1.0, 1.0);
}

// Close keeps the loaded widgets for the next Open; Reset frees them.
void TVekMenu::Close() { open_ = false; }

void TVekMenu::Reset() { Free(); }

}  // namespace vek
