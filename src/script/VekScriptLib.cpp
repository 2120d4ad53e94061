// The script thread: creation, reset, the per-frame step, input, the
// read-text log, error reports and the saved state (see VekScriptLib.h).
#include "script/VekScriptLib.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "base/ErrorLog.h"
#include "storage/TLabelLog.h"
#include "input/uInputDevice.h"
#include "platform/Platform.h"
#include "script/VekObjectTypes.h"
#include "services/EngineContext.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptIndicator.h"
#include "animation/MoviePlayer.h"
#include "scene/TransitionPlayer.h"
#include "script/VekScriptSplit.h"
#include "text/ButtonObject.h"

namespace vek {
namespace {

constexpr uint32_t kCounterLimit = 0x0FFFFFFF;
// The command limit of a fast frame (skip modes).
constexpr uint32_t kFastFrameCommands = 10001;

}  // namespace

// Owning object variables create and destroy their scene objects here.
class TVekScript::ObjectFactory final : public IValueObjectFactory {
public:
    ObjectFactory(TVekObjectManager& objects, TObjectTypeTable types, const TEngineContext& engine)
        : objects_(objects), types_(types), engine_(engine) {}
    bool CreateObject(std::string_view typeName, std::string_view, std::string_view objectName) override {
        return objects_.Add(NewSceneObject(types_, engine_, typeName, objectName));
    }
    bool DestroyObject(std::string_view objectName) override { return objects_.DeleteObject(objectName); }
    void SaveObjectState(ByteWriter& out, std::string_view objectName) override {
        objects_.SaveObject(objectName, out);
    }
    bool LoadObjectState(ByteReader& in, std::string_view typeName, std::string_view objectName) override {
        objects_.DeleteObject(objectName);
        return objects_.LoadObject(NewSceneObject(types_, engine_, typeName, objectName), in);
    }

private:
    TVekObjectManager& objects_;
    TObjectTypeTable types_;
    const TEngineContext& engine_;
};

TVekScript::TVekScript(std::string name, TObjectTypeTable types, TEngineContext* engine)
    : name_(std::move(name)),
      reader_(std::make_unique<TVekReader>()),
      ownEngine_(engine ? nullptr : std::make_unique<TEngineContext>()),
      engine_(engine ? engine : ownEngine_.get()),
      factory_(std::make_unique<ObjectFactory>(objects_, types, *engine_)),
      calc_(factory_.get()),
      stack_(name_),
      types_(types),
      graphic_(std::make_unique<TVekGraphic>()),
      transition_(std::make_unique<TTransitionPlayer>(engine_)) {
    for (const TObjectTypeRow& row : types_)
        if (!typeRows_[row.id]) typeRows_[row.id] = &row;
    // The effect family's freeze asks for the scene drawn up to a priority.
    graphic_->RedrawScene = [this](int32_t maxPriority) { Compose(false, true, maxPriority); };
    graphic_->TransitionAnimation = transition_.get();
    reader_->UseDataFiles(&engine_->files);
    path_.Exists = [files = &engine_->files](const std::string& name) { return !files->Resolve(name).empty(); };
    graphic_->LoadPicture = [files = &engine_->files](std::string_view name, TARGB8888& into) {
        return LoadGamePicture(*files, name, into);
    };
    graphic_->Overlay = engine_->movie;
    // The camera shakes by the engine's random table: the read position
    // advances by one and the entry there is taken modulo 40.
    camera_.NextRandom = [&table = engine_->random] { return static_cast<uint32_t>(table.RandomInt(40)); };
    path_.BaseFolder = [this] {
        const std::string file = reader_->LabelFileName(reader_->CurrentLabelName());
        const size_t slash = file.find_last_of('\\');
        return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    };
    // Files found for the script count as viewed (when a prefix asks).
    path_.Found = [this](const std::string& name) { fileViews_.Found(name); };
    // Clicks that waits hand to buttons go to this thread's game buttons.
    waits_.buttonClick = [this](int x, int y, std::string& name, int32_t values[4], std::string texts[4]) {
        TButtonHit hit;
        if (x == kNoClickPosition || !ClickButtonsAt(objects_, settings_.inputMask, x, y, kGamePointerLayers, &hit))
            return false;
        name = std::move(hit.name);
        for (int i = 0; i < 4; ++i) {
            values[i] = hit.values[i];
            texts[i] = std::move(hit.texts[i]);
        }
        return true;
    };
    Reset();
}

TVekScript::~TVekScript() = default;

bool TVekScript::Initialize(const TScriptServices& services, TVekScript* parent, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    services_ = services;
    parent_ = parent;
    reader_->SetRegexService(services.regex);
    reader_->SetLineReplacer(services.lineReplacer);
    fileViews_.SetCounts(services.viewedLog);
    // Read tracking costs a lookup per line; without a log there is none.
    if (services.readLog)
        reader_->SetLineEntered([this](const std::string& key, int32_t lines) { LineEntered(key, lines); });
    // The system thread keeps the game's system variables, not its own.
    if (parent_) calc_.SetOverrides(&parent_->calc_.OwnStore(kStoreSystem), nullptr, nullptr);
    width_ = width;
    height_ = height;
    objects_.SetScreenSize(width, height);
    graphic_->SetSize(width, height);
    OpenSystemData();
    Compose(false, true);
    return true;
}

void TVekScript::SetRequest(TSystemRequest code, std::string text) {
    requestCode_ = code;
    requestText_ = std::move(text);
}

// ---- reset -----------------------------------------------------------------

void TVekScript::ResetStack() {
    stack_.Clear();
    stack_.Push();
    TScriptBlock bottom;
    bottom.kind = kBlockSubroutine;
    stack_.Top().PushBlock(std::move(bottom));
}

void TVekScript::Reset() {
    clickPending_ = 0;
    frameCount_ = 0;
    pendingTime_ = 0;
    frameEventLabel_.clear();
    calc_.ResetVariables();
    reader_->Clear();
    path_.ClearFolders();
    fileViews_.ClearPrefixes();
    systemKeys_.ClearBindings();
    ResetStack();
    settings_.ResetToDefaults();
    autoWait_ = 0;
    extraTime_ = 0;
    drawWait_ = 0;
    zeroNext_ = false;
    fastFrame_ = false;
    ClearRequest();
    graphic_->Reset();
    camera_.Reset();
    objects_.SetCamera(0, 0, 1, 1, 0);
    textDialog_.Reset();
    players_.Reset();
    if (width_ > 0) Compose(false, true);
}

void TVekScript::PlayActionMotion(std::string_view motion) { PlayActionIndicator(objects_, motion); }

// ---- running lines ---------------------------------------------------------

bool TVekScript::ExecuteLine(std::string_view line) {
    const uint32_t errors = ErrorCount();
    // Item 0 is what stands before the first backslash; it is not a command.
    std::vector<std::string> pieces = SplitText(line, "\\", true, true);
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i].empty()) continue;
        ExecuteCommand("\\" + pieces[i]);
    }
    return ErrorCount() == errors;
}

// ---- the step --------------------------------------------------------------

void TVekScript::Step(uint32_t elapsed, bool inputEnabled, bool run) {
    if (frameCount_ < kCounterLimit) ++frameCount_;
    ClearRequest();
    if (postedCode_ != TSystemRequest::None) {
        SetRequest(std::exchange(postedCode_, TSystemRequest::None), std::move(postedText_));
        postedText_.clear();
    }
    objects_.SetNavigationWeights(settings_.navAlong, settings_.navAcross);
    if (TInput* in = services_.input) {
        in->pointerEnabled = settings_.pointerInput != 0;
        in->repeatDelay = settings_.inputRepeat;
    }
    fastFrame_ = settings_.playMode == kPlaySkip || settings_.playMode == kPlaySkipRead;
    if (!run) {
        pendingTime_ += elapsed;
        if (requestCode_ == TSystemRequest::None) AdvanceScene(elapsed);
        return;
    }
    if (clickPending_ > 0) --clickPending_;
    if (inputEnabled) PollInput();

    if ((settings_.lockMask & _lkView) && settings_.playMode == kPlayView) StopPlayMode();
    if ((settings_.lockMask & _lkAuto) && settings_.playMode == kPlayAuto) StopPlayMode();
    if ((settings_.lockMask & _lkSkip) && (settings_.playMode == kPlaySkip || settings_.playMode == kPlaySkipRead))
        StopPlayMode();

    const TScriptRoutine& top = stack_.Top();
    if (settings_.playMode == kPlayAuto && autoWait_ == 0 &&
        (top.waitKind == kWaitClick || top.waitKind == kWaitPage) && top.timer1 < 1 &&
        !(waits_.voicePlaying && waits_.voicePlaying()))
        Click(kNoClickPosition, kNoClickPosition, true);
    else if ((settings_.playMode == kPlaySkip || settings_.playMode == kPlaySkipRead) && top.waitKind >= kWaitTime)
        Click(kNoClickPosition, kNoClickPosition, true);

    AdvanceTime(elapsed);
    CallEvent("@@!OnFrameEvent", "@@OnFrameEvent");
    if (!frameEventLabel_.empty() && !loadedInCommand_) CallEvent(frameEventLabel_, {});
    // A game an event handler loaded goes on from the next frame.
    if (std::exchange(loadedInCommand_, false)) return;
    RunCommands(fastFrame_ ? kFastFrameCommands
                           : static_cast<uint32_t>(std::max<int32_t>(settings_.commandsPerFrame, 1)));
    if (fastFrame_) autoWait_ = 0;
}

void TVekScript::AdvanceTime(uint32_t elapsed) {
    const uint32_t pending = pendingTime_;
    elapsed += pending;
    settings_.scriptTimer = static_cast<int32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(std::max(settings_.scriptTimer, 0)) + elapsed, kCounterLimit));
    if (drawWait_ > 0) --drawWait_;
    if (zeroNext_) {
        elapsed = 0;
        zeroNext_ = false;
    }
    elapsed += extraTime_;
    extraTime_ = 0;
    lastElapsed_ = elapsed;
    // Time already given to the animations while the thread did not run is
    // not given twice.
    if (requestCode_ == TSystemRequest::None) AdvanceScene(elapsed > pending ? elapsed - pending : 0);
    // \time and \sndt compare timer 1 with the script timer and a play
    // position; counting it down as well would end them at half the time.
    TScriptRoutine& top = stack_.Top();
    if (top.timer1 > 0 && top.waitKind != kWaitTimer && top.waitKind != kWaitSound) {
        const int64_t e = elapsed;
        top.timer1 = static_cast<int32_t>(std::max<int64_t>(top.timer1 - e, 0));
        top.timer2 = static_cast<int32_t>(std::max<int64_t>(top.timer2 - e, 0));
    }
    pendingTime_ = 0;
    autoWait_ = static_cast<int32_t>(std::max<int64_t>(int64_t{autoWait_} - elapsed, 0));
}

void TVekScript::RunCommands(uint32_t limit) {
    const uint32_t errors = ErrorCount();
    for (uint32_t n = 0; n < limit; ++n) {
        if (drawWait_ > 0 || requestCode_ != TSystemRequest::None) break;
        if (stack_.Top().waitKind == kWaitNone) ExecuteCommand(reader_->NextCommand());
        else TestWait();
        if (std::exchange(loadedInCommand_, false)) break;  // the loaded game goes on next frame
        if (stack_.Top().waitKind > kWaitPlay || ReportedSince(errors)) break;
        if (reader_->AtEnd()) break;
    }
}

bool TVekScript::ReportedSince(uint32_t count) const { return ErrorCount() != count; }

// The system keys: the first binding whose key value tests true this poll
// gives the step its action.
void TVekScript::PollInput() {
    TInput* in = services_.input;
    if (!in) return;
    uint32_t buttons = 0;
    for (uint32_t b : {uint32_t{kMouseLeft}, uint32_t{kMouseRight}, uint32_t{kMouseMiddle}})
        if (in->State(static_cast<int>(b))) buttons |= b;
    PointerToScene(in->MouseX(), in->MouseY(), buttons);
    const TSystemKeyData* binding = systemKeys_.MatchBinding(*in);
    if (!binding || binding->code == TSystemKeyAction::None) return;
    using A = TSystemKeyAction;
    const A action = binding->code;
    const uint8_t mode = settings_.playMode;
    // View mode takes no input: an action only ends it.
    if (mode == kPlayView) {
        StopPlayMode();
        return;
    }
    if (autoCancel_) {
        if (mode == kPlaySkip || mode == kPlaySkipRead) {
            StopPlayMode();
            return;
        }
        if (mode == kPlayAuto && action != A::Click && action != A::KeyClick && action != A::SkipClick) {
            StopPlayMode();
            // The auto key ends auto mode; carried out, it would start it
            // again at once.
            if (action == A::Auto) return;
        }
    }
    CarryOut(*binding);
}

void TVekScript::CarryOut(const TSystemKeyData& binding) {
    using A = TSystemKeyAction;
    using R = TSystemRequest;
    struct Guarded {
        A action;
        R request;
        uint32_t lock;
    };
    static constexpr Guarded kRequests[] = {
        {A::Menu, R::Menu, _lkMenu},           {A::Log, R::Backlog, _lkLog},
        {A::Screen, R::ScreenMode, _lkScreen}, {A::Reset, R::Reset, _lkReset},
        {A::Exit, R::Exit, _lkReset},          {A::Load, R::Load, _lkLoad},
        {A::Save, R::Save, _lkSave},           {A::View, R::ViewMode, _lkView},
        {A::Config, R::Config, _lkConfig},     {A::Minimize, R::Minimize, _lkMinimize},
        {A::Auto, R::AutoMode, _lkAuto},       {A::Skip, R::SkipMode, _lkSkip},
        {A::LogSkip, R::LogSkipMode, _lkSkip}, {A::QuickSave, R::QuickSave, _lkSave},
        {A::QuickLoad, R::QuickLoad, _lkLoad}, {A::SelectLoad, R::SelectLoad, _lkLoad},
        {A::SceneReturn, R::SceneReturn, _lkJump},
    };
    TInput& in = *services_.input;
    switch (binding.code) {
        case A::Click: Click(in.MouseX(), in.MouseY()); return;
        case A::KeyClick: Click(kNoClickPosition, kNoClickPosition); return;
        case A::SkipClick:
            Click(kNoClickPosition, kNoClickPosition);
            fastFrame_ = true;
            return;
        case A::SelectLeft: MoveSelection(-1, 0, 0); return;
        case A::SelectRight: MoveSelection(1, 0, 0); return;
        case A::SelectUp: MoveSelection(0, -1, 0); return;
        case A::SelectDown: MoveSelection(0, 1, 0); return;
        case A::SelectTabNext: MoveSelection(0, 0, 1); return;
        case A::SelectTabPrev: MoveSelection(0, 0, -1); return;
        case A::SelectTab100Next: MoveSelection(0, 0, 100); return;
        case A::SelectTab100Prev: MoveSelection(0, 0, -100); return;
        case A::Custom:
            if ((settings_.customKeyMask & static_cast<uint32_t>(binding.value)) == 0)
                SetRequest(R::RunSystem, binding.text);
            return;
        default: break;
    }
    for (const Guarded& g : kRequests) {
        if (g.action != binding.code) continue;
        if (!(settings_.lockMask & g.lock)) SetRequest(g.request, binding.text);
        return;
    }
}

void TVekScript::MoveSelection(int dirX, int dirY, int step) {
    TInput* in = services_.input;
    if (!in || !waits_.navigate) return;
    int x = 0, y = 0;
    if (waits_.navigate(in->MouseX(), in->MouseY(), settings_.inputMask, dirX, dirY, step, x, y)) in->MoveCursor(x, y);
}

void TVekScript::PointerPosition(int32_t& x, int32_t& y) {
    TInput* in = services_.input;
    x = in ? in->MouseX() : -10000;
    y = in ? in->MouseY() : -10000;
}

// The pointer's hover state goes to message windows, buttons and system
// buttons separately, each with its own blocking; a press or release goes to
// the system layers first and to the game's layers only when no system
// button took it. Objects see the left button held as the flag 8, which
// picks their pressed motions. Neither path accepts a click: that is the
// "click" action's, through Click (see text/ButtonObject.h).
void TVekScript::PointerToScene(int x, int y, uint32_t buttons) {
    const uint32_t mask = settings_.inputMask;
    if (buttons & kMouseLeft) buttons |= kPointerHeld;
    // Objects move under a still pointer too: hover is renewed every step.
    for (uint16_t layers : {uint16_t{4}, kButtonLayers, kSystemButtonLayers})
        objects_.MouseMove(mask, x, y, layers, buttons & kPointerHeld);
    if (buttons != lastPointerButtons_) {
        objects_.Click(mask, buttons, x, y, kSystemPointerLayers);
        bool taken = false;
        for (TVekObjectDataCustom* o : objects_.ObjectsAt(mask, x, y, kSystemButtonLayers))
            taken = taken || o->TypeId == 20;
        if (!taken) objects_.Click(mask, buttons, x, y, kGamePointerLayers);
    }
    lastPointerButtons_ = buttons;
}

// ---- read tracking and error reports ---------------------------------------

void TVekScript::LineEntered(const std::string& key, int32_t linesSinceLabel) {
    if (!services_.readLog || readLogOff_) return;
    if (services_.readLog->Record(key, linesSinceLabel) && settings_.playMode == kPlaySkipRead) StopPlayMode();
}

bool TVekScript::PositionRead() {
    if (!services_.readLog) return false;
    std::string file, label;
    int32_t lines = 0;
    Position(0, file, label, lines);
    if (stack_.Count() > 1) {
        std::string callerFile, callerLabel;
        int32_t callerLines = 0;
        if (Position(1, callerFile, callerLabel, callerLines) && callerLabel.size() > 2 &&
            !callerLabel.starts_with("@@!")) {
            // The routine stack keeps the script file; the read log keys by
            // the file that holds the label, which may be an included one
            // (known while that script is the loaded one).
            std::string labelFile;
            if (SameName(callerFile, reader_->CurrentFileName())) labelFile = reader_->LabelFileName(callerLabel);
            file = labelFile.empty() ? callerFile : std::move(labelFile);
            label = std::move(callerLabel);
            lines = callerLines;
        }
    }
    if (label.empty()) return false;
    return lines < services_.readLog->Value(file + label);
}

void TVekScript::ReportPosition() {
    const std::string label = reader_->CurrentLabelName();
    const std::string file = reader_->LabelFileName(label);
    const int64_t line = int64_t{reader_->LabelLineInFile(label)} + reader_->LinesSinceLabel() + 1;
    // A file that an author keeps loose beside the packs is named with the
    // folder it was found in, so the report leads straight to it.
    std::string folder;
    for (int n = 15; n >= 0 && !file.empty(); --n) {
        std::string loose = "GameData/Data" + std::to_string(n) + "/" + file;
        std::replace(loose.begin(), loose.end(), '\\', '/');
        std::error_code ec;
        if (std::filesystem::is_regular_file(loose, ec)) {
            folder = "GameData\\Data" + std::to_string(n) + "\\";
            break;
        }
    }
    AddErrorLine("");
    AddErrorLine(Sjis("[スレッド名]:") + name_);
    AddErrorLine(Sjis("[ファイル上の位置]:") + folder + file + " (" + std::to_string(line) + Sjis("行)"));
    AddErrorLine(Sjis("[現在の詳細な位置]:") + PositionText());
}

std::string TVekScript::PositionText() const { return reader_->PositionText(); }

bool TVekScript::Position(int32_t depth, std::string& file, std::string& label, int32_t& linesSinceLabel) {
    if (depth == 0) {
        label = reader_->CurrentLabelName();
        file = reader_->LabelFileName(label);
        linesSinceLabel = reader_->LinesSinceLabel();
        return true;
    }
    // Each routine's bottom block remembers where its caller stood.
    if (depth < 0 || static_cast<size_t>(depth) > stack_.Count()) return false;
    const auto& blocks = stack_.At(stack_.Count() - static_cast<size_t>(depth)).blocks;
    if (blocks.empty()) return false;
    const TScriptBlock& b = blocks.front();
    file = b.fileName;
    label = b.labelName;
    linesSinceLabel = b.linesSinceLabel;
    return true;
}

// ---- composing -------------------------------------------------------------

// Objects on these layers are drawn (1 to 11) and updated (1 to 11, or
// without the system layer 8 while the player only views).
constexpr uint16_t kDrawLayers = 4094;
constexpr uint16_t kUpdateLayers = 4094;
constexpr uint16_t kViewUpdateLayers = 3838;

void TVekScript::Compose(TInterlace interlace, bool full, int32_t maxPriority) {
    TARGB8888CellDraw& draw = graphic_->CellDraw();
    // The objects answer for their drawing from the scene alone; what they
    // read of the engine is watched here.
    const int32_t settings[3] = {engine_->messageAlpha, engine_->settings.ScreenWidth, engine_->settings.ScreenHeight};
    if (!std::equal(settings, settings + 3, sceneSettings_)) {
        std::copy_n(settings, 3, sceneSettings_);
        objects_.MarkChanged();
    }
    // A still scene: when nothing else composed into the graphic since this
    // thread did, and every object, indicator and the graphic's own part
    // would add what they added then, last frame's picture stands and
    // nothing is drawn, compared or presented.
    if (composedStamp_ != 0 && draw.RenderStamp() == composedStamp_ &&
        objects_.DrawsAsBefore(draw, settings_.showMask, kDrawLayers, full) && IndicatorsAsBefore(objects_, draw) &&
        graphic_->ComposeUnchanged(maxPriority))
        return;
    objects_.Draw(draw, settings_.showMask, kDrawLayers, full);
    DrawIndicators(objects_, draw);
    graphic_->Compose(interlace, maxPriority, 1.0, 1.0);
    composedStamp_ = draw.RenderStamp();
    // The objects note what they drew from only once the scene seems to
    // hold (this frame added last frame's commands): a moving scene pays
    // nothing for it, a still one is then answered from the notes.
    if (draw.CommandsRepeated() && objects_.RecordDrawn()) RecordIndicators(objects_, draw);
}

TBitmap TVekScript::CaptureScene(bool full, uint16_t layers, const TSceneView* view) {
    if (view) objects_.SetCamera(view->x, view->y, view->zoomX, view->zoomY, view->rotation);
    objects_.Draw(graphic_->CellDraw(), settings_.showMask, static_cast<uint16_t>(layers & kDrawLayers), full);
    DrawIndicators(objects_, graphic_->CellDraw());
    graphic_->Compose(TInterlace{}, TVekGraphic::kTopPriority, 1.0, 1.0);
    const TARGB8888& picture = graphic_->PresentedImage();
    TBitmap copy(picture.Width(), picture.Height());
    if (!copy.Empty())
        for (int32_t y = 0; y < picture.Height(); ++y)
            std::copy_n(picture.ScanLine(y), picture.Width(), copy.ScanLine(y));
    if (view) SceneCamera();
    Compose(TInterlace{}, true);
    return copy;
}

void TVekScript::SceneCamera() {
    objects_.SetCamera(static_cast<float>(camera_.X), static_cast<float>(camera_.Y),
                       static_cast<float>(camera_.ScaleX / 1000.0), static_cast<float>(camera_.ScaleY / 1000.0),
                       static_cast<float>(camera_.Rotation / 1000.0));
}

void TVekScript::AdvanceScene(uint32_t ms) {
    const auto step = static_cast<int32_t>(std::min<uint32_t>(ms, 0x7FFFFFFF));
    camera_.Step(step);
    SceneCamera();
    objects_.Update(settings_.inputMask, step, settings_.playMode == kPlayView ? kViewUpdateLayers : kUpdateLayers);
    const TScriptRoutine& top = stack_.Top();
    StepIndicators(objects_, WaitIndicatorMotion(top.waitKind, settings_.playMode, top.timer1 > 0), step);
    graphic_->UpdateTransition(step);
}

}  // namespace vek
