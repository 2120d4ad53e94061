// The engine system's frame loop (see VekSystemLib.h).
//
// Index: pacing and caption helpers; setup and start; FrameStep; RunStep and
// the request table; presentation. The actions the requests lead to are in
// SystemActions.cpp (reset, the system thread, play modes), SaveActions.cpp
// (quick save and load), SystemStates.cpp (the states with a question or a
// screen) and PseudoFiles.cpp (the generated files).
#include "commands/ObjectTypeTable.h"
#include "host/VekSystemLib.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/Names.h"
#include "base/RandomTable.h"
#include "base/ShiftJis.h"
#include "graphics/FontTableInterface.h"
#include "host/ApplySettings.h"
#include "host/SceneSoundAdapter.h"
#include "host/EngineSettingsTarget.h"
#include "platform/GlyphRasterizer.h"
#include "services/SettingsText.h"
#include "text/ARGB8888Font.h"
#include "input/uInputDevice.h"
#include "text/MessageObject.h"
#include "graphics/ARGB8888Lib.h"
#include "graphics/dddd7.h"
#include "animation/MotionDataManager.h"
#include "animation/MoviePlayer.h"
#include "graphics/uARGB8888Manager.h"
#include "services/Dialogs.h"
#include "base/ErrorLog.h"
#include "services/MessageTable.h"
#include "services/SystemConfigLib.h"
#include "screens/BacklogScreen.h"
#include "screens/FileSelectScreen.h"
#include "screens/MenuScreen.h"
#include "script/PluginHost.h"
#include "script/VekScriptLib.h"
#include "screens/ConfigDialog.h"
#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"
#include "storage/DataFile.h"
#include "storage/SaveExchange.h"

namespace vek {

// ---- pacing and caption ----------------------------------------------------

uint32_t FramePeriod(const TSystemData& s, uint8_t runFlag) {
    uint32_t period;
    if (s.SkipFlag || s.FastFlag) {
        period = s.FastFlag ? 5 : 10;
    } else {
        const int32_t f = s.FPSLimit;
        period = static_cast<uint32_t>(1000 / std::max<int32_t>(f, 10));
        if (f < 10) period = 100;
        if (f > 100) period = 10;
    }
    if (runFlag != rfRunning) period = 100;
    return period;
}

uint32_t WaitFrame(IClock& clock, int64_t& lastTick, uint32_t period) {
    int64_t now = clock.NowMs();
    int64_t remaining = static_cast<int64_t>(period) + lastTick - now;
    if (remaining >= 0) {
        remaining = std::min<int64_t>(remaining, 1000);
        // A coarse sleep leaves 3 ms of margin; 1 ms sleeps finish the wait.
        if (remaining > 4) clock.SleepMs(static_cast<uint32_t>(remaining - 3));
    }
    for (;;) {
        now = clock.NowMs();
        remaining = static_cast<int64_t>(period) + lastTick - now;
        if (remaining <= 0 || remaining > 5000) break;
        clock.SleepMs(1);
    }
    const int64_t elapsed = std::clamp<int64_t>(now - lastTick, 1, 5000);
    lastTick = now;
    return static_cast<uint32_t>(elapsed);
}

std::string BuildCaption(const std::string& formCaption, int32_t fpsLimit, uint32_t elapsed,
                         uint32_t busyAverage) {
    // FPSLimit outside 1..1000 would divide by zero in the load figure; the
    // settings screens never offer such values, but a hand-edited file can.
    const int64_t limit = std::clamp<int32_t>(fpsLimit, 1, 1000);
    const int64_t fps = std::min<int64_t>(fpsLimit, 1000 / std::max<uint32_t>(elapsed, 1));
    const int64_t cpu = std::min<int64_t>(busyAverage * 100 / (1000 / limit), 100);
    std::string s = ReplaceIgnoreCase(formCaption, "%%%fps", std::to_string(fps));
    s = ReplaceIgnoreCase(s, "%%%limit", std::to_string(fpsLimit));
    return ReplaceIgnoreCase(s, "%%%cpu", std::to_string(cpu));
}

namespace {

// The calling thread's processor time in nanoseconds where the system keeps
// one (so a busy machine does not count other programs' time), else the
// steady clock.
int64_t PartClockNs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
#endif
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adds the time of its scope to `*sink`; does nothing without a sink.
class TPartTimer {
public:
    explicit TPartTimer(int64_t* sink) : sink_(sink) {
        if (sink_) start_ = PartClockNs();
    }
    ~TPartTimer() {
        if (sink_) *sink_ += PartClockNs() - start_;
    }
    TPartTimer(const TPartTimer&) = delete;
    TPartTimer& operator=(const TPartTimer&) = delete;

private:
    int64_t* sink_;
    int64_t start_ = 0;
};

}  // namespace

// ---- setup and start -------------------------------------------------------

TVekSystem::TVekSystem()
    : motions_(std::make_unique<TMotionDataManager>()), images_(std::make_unique<TARGB8888Manager>()) {
    engine_.motions = motions_.get();
    engine_.images = images_.get();
}

// Members go in reverse order of declaration: the threads (whose waits and
// objects ask the sound, the fonts and the context) before the services,
// and the context last.
TVekSystem::~TVekSystem() {
    // What outlives a play-through is kept when the engine closes.
    if (gameThread_) gameThread_->WriteSystemData("SystemData.dat");
    // The pseudo-files are answered by members that go before the context.
    engine_.files.SetPseudoFiles({}, {});
}

// \wav, \sndt and auto mode ask the streaming channels.
void TVekSystem::ConnectSoundWaits(TVekScript& thread) {
    TSound* sound = sound_.get();
    TWaitSources& w = thread.WaitSources();
    w.streamBusy = [sound](int channel) { return sound->Stream().State(channel) >= psPLAY; };
    w.streamPosition = [sound](int channel) { return sound->Stream().PlayPosition(channel); };
    w.voicePlaying = [sound] {
        for (int i = 0; i < TSSound::kChannels; ++i)
            if (sound->Stream().Group(i) == 1 && sound->Stream().State(i) >= psPLAY) return true;
        return false;
    };
}

bool TVekSystem::Setup(const TEngineServices& services) {
    // Every frame asks the clock and the display: without them there is no
    // engine to run, so set-up fails at once instead of on the first frame.
    if (!services.platform || !services.platform->clock || !services.platform->display) {
        std::fprintf(stderr, "vek: engine set-up needs a platform with a clock and a display\n");
        return false;
    }
    services_ = services;
    engine_.files.SetPseudoFiles([this](const std::string& name) { return PseudoFileExists(name); },
                                 [this](const std::string& name) { return OpenPseudoFile(name); });
    engine_.platform = services.platform;
    engine_.dialogs = services.platform->dialogs.get();
    engine_.shell = services.platform->shell.get();
    LoadRandomTable();
    ReadVoiceData(engine_.files, engine_.settings);
    // The installed fonts are listed while the sound device opens, unless
    // the caller's rasteriser began earlier.
    Glyphs().ListFacesAhead();
    SetupSound();
    SetupFonts();
    SetupDisplayAndInput();
    if (!SetupPlugins()) return false;
    if (!SetupThreads()) return false;
    // The engine's own screens draw over the game thread; an exchange of
    // two saves that a kill cut short is put right before any screen reads.
    SetScreens(std::make_unique<TVekMenu>(*gameThread_), std::make_unique<TVekLog>(*gameThread_),
               std::make_unique<TVekFileSelect>(*gameThread_));
    RecoverSaveExchanges(engine_.files.Loose(), engine_.saveFolder);
    SetupSettings();
    SetupConfig();
    SetState(ssIdle, 0);
    active_ = true;
    elapsedSum_ = 0;
    busyAverage_ = 0;
    lastTick_ = services_.platform->clock->NowMs();
    // A window shows its first frame at once: the pacing would wait a
    // period after a frame that was never shown, and the first frame's
    // elapsed time is a period either way. The headless player's virtual
    // clock keeps that wait, so replays keep the timeline they were made on.
    if (!services_.platform->headless) lastTick_ -= FramePeriod(engine_.settings, runFlag_);
    ready_ = true;
    return true;
}

// The sound object comes first: the threads' waits and commands and the
// settings receiver use it. Image objects and their animations play cues,
// read lip levels and follow stream clocks through the scene adapter;
// message windows play voices through it.
void TVekSystem::SetupSound() {
    const TSystemData& s = engine_.settings;
    Platform& platform = *services_.platform;
    sound_ = std::make_unique<TSound>(platform.audio.get(), *platform.clock, s.StreamLength, s.DirectSoundLockTime);
    sound_->UseDataFiles(&engine_.files);
    sound_->Static().SetForceSilent(s.ForceDirectSoundMode != 0);
    sceneSound_ = std::make_unique<TSceneSoundAdapter>(*sound_);
    engine_.sound = sound_.get();
    engine_.sceneSound = sceneSound_.get();
    engine_.streams = sceneSound_.get();
    engine_.voice = sceneSound_.get();
    movie_ = std::make_unique<TVekMoviePlayer>(platform.movies, &sound_->Stream().Movie(),
                                               [this] { return engine_.settings.MovieDecoder != 0; }, &engine_.files);
    engine_.movie = movie_.get();
}

// The input object on the platform's devices and the display device.
void TVekSystem::SetupDisplayAndInput() {
    const TSystemData& s = engine_.settings;
    Platform& platform = *services_.platform;
    input_ = std::make_unique<TInput>(platform.input.get(), platform.display.get(), platform.clock.get(),
                                      s.ScreenWidth, s.ScreenHeight);
    device_ = std::make_unique<TDDDD7>(*platform.display);
    device_->Init();
}

// The plug-in object libraries of the settings. One that is there but does
// not load fails set-up like any library the engine needs, after its own
// message.
bool TVekSystem::SetupPlugins() {
    plugins_ = std::make_unique<TVekDLLCustomObject>();
    engine_.objectTypes = plugins_.get();
    if (plugins_->LoadPlugins(engine_.settings.DLLObject, EngineObjectTypes())) return true;
    std::fprintf(stderr, "vek: %s\n", SjisToUtf8(plugins_->Error()).c_str());
    ShowNotice(engine_, "", plugins_->Error(), engine_.messages.Value("OK"));
    return false;
}

// The game thread and the system thread that leans on it, both on the
// engine context.
bool TVekSystem::SetupThreads() {
    const TSystemData& s = engine_.settings;
    TScriptServices scriptServices{services_.regex, services_.lineReplacer, input_.get(), &readLog_, &viewedLog_};
    scriptServices.backlog = &backlog_;
    engine_.backlog = &backlog_;
    gameThread_ = std::make_unique<TVekScript>("GameThread", EngineObjectTypes(), &engine_);
    if (!gameThread_->Initialize(scriptServices, nullptr, s.ScreenWidth, s.ScreenHeight)) return false;
    systemThread_ = std::make_unique<TVekScript>("SystemThread", EngineObjectTypes(), &engine_);
    if (!systemThread_->Initialize(scriptServices, gameThread_.get(), s.ScreenWidth, s.ScreenHeight))
        return false;
    ConnectSoundWaits(*gameThread_);
    ConnectSoundWaits(*systemThread_);
    // Each thread's message waits look at the windows of its own scene;
    // windows count auto-play time on the game thread.
    for (TVekScript* thread : {gameThread_.get(), systemThread_.get()}) {
        thread->WaitSources().messageState = [thread] { return MessageWaitState(thread->Objects()); };
        thread->WaitSources().messageClick = [thread] { MessageClickAll(thread->Objects(), thread->InputMask()); };
    }
    engine_.autoPlay = [this](int32_t ms) {
        if (gameThread_) gameThread_->AddAutoWait(ms);
    };
    return true;
}

// Fonts, volumes, message opacity, cache budgets and the checksum switch
// take effect now; the display mode waits for Start. A setting a script or
// a settings screen changes later is applied through the context.
void TVekSystem::SetupSettings() {
    applier_.Attach(services_.platform->display.get(), settingsTarget_.get(), &engine_);
    engine_.settingsChanged = [this] { ApplySettings(); };
    applier_.ApplyEngine(engine_.settings);
    PassPlaySettings();
}

void TVekSystem::ApplySettings() { applier_.Apply(engine_.settings); }

void TVekSystem::ToggleFullScreen() { applier_.ToggleFullScreen(engine_.settings); }

// The shared random table: a game that ships one repeats its random waits
// and shakes exactly; without it the table is filled at random.
void TVekSystem::LoadRandomTable() {
    TRandomTable& table = engine_.random;
    if (auto file = engine_.files.Open("system\\etc\\RandomTable.dat")) {
        const auto bytes = file->Bytes();
        table.Fill({bytes.data(), bytes.size()});
    } else {
        table.FillRandom();
    }
    table.Rewind();
}

// The font table every picture draws text through, its candidate lists
// from fontdata.dat, and the receiver that configures it when settings are
// applied.
IGlyphRasterizer& TVekSystem::Glyphs() {
    if (services_.glyphs) return *services_.glyphs;
    if (!ownGlyphs_) ownGlyphs_ = CreateFreeTypeRasterizer();
    return *ownGlyphs_;
}

void TVekSystem::SetupFonts() {
    fonts_ = std::make_unique<TFontTable>(&Glyphs());
    fonts_->UseDataFiles(&engine_.files);
    if (auto file = engine_.files.Open("system\\font\\fontdata.dat")) {
        const auto bytes = file->Bytes();
        fonts_->LoadFontCandidates(
            TSettingsText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    settingsTarget_ = std::make_unique<TEngineSettingsTarget>(fonts_.get(), sound_.get(), &engine_);
    engine_.fonts = fonts_.get();
}

// The play-mode settings the threads consult on every step.
void TVekSystem::PassPlaySettings() {
    const TSystemData& s = engine_.settings;
    for (TVekScript* thread : {gameThread_.get(), systemThread_.get()}) {
        thread->SetPlayModeAutoCancel(s.OldPlayModeAutoCancel);
        thread->SetAutoPlayClickTime(s.AutoPlayClickTime);
    }
}

void TVekSystem::Start() {
    ApplySettings();
    PassPlaySettings();
    // Start is a reset that jumps straight to "@@top": a jump to "@@reset"
    // first would be replaced before any of its lines ran, and would only
    // halt a game that has no such label.
    ResetEngine();
    gameThread_->GoTo("@@top", "StartUp.s");
}

TVekScript& TVekSystem::CurrentThread() { return state_ == ssSystem ? *systemThread_ : *gameThread_; }

void TVekSystem::SetState(uint8_t state, int32_t parameter) {
    state_ = state;
    stateParameter_ = parameter;
    presentedThread_ = nullptr;  // a new state (often after a dialog) shows its first frame in full
    framesInState_ = 0;
    stateChanged_ = true;
    frameCounter_ = 0;
}

void TVekSystem::SetActive(bool on) {
    // An inactive engine is silent: the streams stand still, static
    // channels stop, and the output pauses.
    if (sound_ && on != active_) {
        sound_->SetOutputEnabled(on);
        sound_->SetPaused(!on);
    }
    active_ = on;
}

void TVekSystem::UpdateInputMapping() {
    // The drivers report the pointer in game coordinates already (the window
    // driver undoes its letterbox), so the mapping is the identity. The
    // platform's events are pumped by the main loop; this samples them.
    // Once per frame at most: a second poll in the same frame would see
    // every press of the first as old.
    if (!input_ || polledFrame_ == frameSerial_) return;
    polledFrame_ = frameSerial_;
    input_->SetMapping(0, 0, 1.0);
    input_->Poll();
}

// ---- the frame -------------------------------------------------------------

uint8_t TVekSystem::FrameStep() {
    IClock& clock = *services_.platform->clock;
    const uint32_t elapsed = WaitFrame(clock, lastTick_, FramePeriod(engine_.settings, runFlag_));
    const int64_t frameStart = lastTick_;
    ++frameSerial_;
    // The headless and null sinks mix the time that has passed.
    if (sound_) {
        TPartTimer timer(frameTimes_ ? &frameTimes_->mixNs : nullptr);
        sound_->Pump();
    }

    if (ErrorFlag()) runFlag_ = rfScriptError;
    const bool windowActive = services_.platform->display->IsActive();
    if (((state_ == ssConfig || runFlag_ != rfRunning) && !windowActive) || !active_) return 0;
    // The movie runs on the engine's time, under every screen, like the
    // window it stands for.
    if (movie_) movie_->Update(elapsed);
    // Interlaced drawing alternates the rows it touches from frame to frame.
    interlaceParity_ ^= 1;

    stateChanged_ = false;
    switch (state_) {
        case ssIdle:
            break;
        case ssConfirmExit: ConfirmExitFrame(); break;
        case ssExit: ExitFrame(); break;
        case ssConfirmReset: ConfirmResetFrame(); break;
        case ssGame:
        case ssSystem:
            RunStep(elapsed);
            break;
        case ssMenu: MenuFrame(elapsed); break;
        case ssBacklog: BacklogFrame(elapsed); break;
        case ssSave: FileScreenFrame(elapsed, true); break;
        case ssLoad: FileScreenFrame(elapsed, false); break;
        case ssConfig: ConfigFrame(); break;
        default:
            break;
    }

    switch (runFlag_) {
        case rfStopped:
        case rfScriptError:
            UpdateInputMapping();
            lastTick_ = clock.NowMs();
            CurrentThread().Compose(TInterlace{engine_.settings.Interlace == 1, interlaceParity_}, true);
            Present(false);
            if (runFlag_ == rfScriptError) SetErrorFlag(false);
            ShowHaltScreen(runFlag_ == rfScriptError);
            break;
        case rfStep:
            UpdateInputMapping();
            SetErrorFlag(false);
            RunStep(elapsed);
            if (CurrentThread().RequestCode() == TSystemRequest::None) runFlag_ = rfStopped;
            break;
        default:
            haltShown_ = false;
            break;
    }

    const uint8_t result = state_;
    // A state entered during this frame (a request of the step) has run no
    // frame yet: its screen opens in the next one.
    if (!stateChanged_) ++framesInState_;
    UpdateCaption(elapsed, frameStart);
    return result;
}

void TVekSystem::UpdateCaption(uint32_t elapsed, int64_t frameStart) {
    const auto busy = static_cast<uint32_t>(std::max<int64_t>(services_.platform->clock->NowMs() - frameStart, 0));
    busyAverage_ = (busyAverage_ + busy) / 2;
    elapsedSum_ += elapsed;
    if (elapsedSum_ <= 1000) return;
    const TSystemData& s = engine_.settings;
    services_.platform->display->SetCaption(SjisToUtf8(BuildCaption(s.FormCaption, s.FPSLimit, elapsed, busyAverage_)));
    elapsedSum_ = 0;
    busyAverage_ = busy;
}

std::vector<THaltLine> HaltScreenLines(bool error, const std::string& position,
                                       const std::vector<std::string>& errors) {
    std::vector<THaltLine> lines;
    lines.push_back({20, 100, error ? Sjis("■スクリプトエラー") : Sjis("■停止中")});
    if (!error) {
        lines.push_back({20, 150, Sjis("[位置]") + position});
        return lines;
    }
    for (size_t i = 0; i < errors.size() && i < kHaltErrorLines; ++i)
        lines.push_back({20, 150 + 12 * static_cast<int32_t>(i), errors[i]});
    return lines;
}

int32_t DrawHaltText(TARGB8888& target, IFontTable& fonts, int32_t x, int32_t y, std::string_view text) {
    IFontTable* kept = target.Fonts();
    target.UseFonts(&fonts);
    // The text's cell is filled with the black brush, then the text drawn.
    int32_t width = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        width += target.MeasureText(text.substr(i, next - i), kHaltFontSize, false, 0, kHaltFontSize).W;
        i = next;
    }
    const int32_t x2 = std::min(x + width, target.Width()), y2 = std::min(y + kHaltFontSize, target.Height());
    for (int32_t row = std::max(y, 0); row < y2; ++row)
        for (int32_t column = std::max(x, 0); column < x2; ++column) target.ScanLine(row)[column] = 0xFF000000u;
    target.DrawText(x, y, false, 0, kHaltTextColour, kHaltFontSize, kHaltFontSize, text);
    target.UseFonts(kept);
    return width;
}

void TVekSystem::ShowHaltScreen(bool error) {
    const std::string position = CurrentThread().PositionText();
    const std::vector<THaltLine> lines =
        HaltScreenLines(error, position, error ? ErrorLines() : std::vector<std::string>{});
    // Told once on the terminal too, for a run without a window to look at.
    if (!haltShown_) {
        haltShown_ = true;
        std::fprintf(stderr, "%s %s\n", SjisToUtf8(lines[0].text).c_str(),
                     SjisToUtf8(Sjis("[位置]") + position).c_str());
    }
    // Drawn over the presented picture in every halted frame: a band the
    // next frame presents again would cover part of it.
    if (!fonts_ || !device_ || !device_->Display().IsOpen()) return;
    TSurfaceDesc surface;
    if (!device_->LockBackSurface(surface)) return;
    TARGB8888 line;
    line.SetSize(std::max(surface.Width, 1), kHaltFontSize);
    for (const THaltLine& l : lines) {
        const int32_t width = DrawHaltText(line, *fonts_, 0, 0, l.text);
        if (width > 0) line.CopyToSurface(surface, 0, 0, width, kHaltFontSize, l.x, l.y);
    }
    device_->UnlockBackSurface();
    device_->PresentBackSurface(false);
}

// ---- RunStep and the request table ----------------------------------------

void TVekSystem::RunStep(uint32_t elapsed) {
    if (runFlag_ != rfRunning && runFlag_ != rfStep) return;
    const TSystemData& s = engine_.settings;
    TVekScript& thread = CurrentThread();
    const int32_t skip = s.ScriptFrameSkip;
    const bool skipped = skip > 0 && frameCounter_ % static_cast<uint32_t>(std::min(skip + 1, 10)) > 0;
    if (frameTimes_) ++frameTimes_->steps;
    {
        TPartTimer timer(frameTimes_ ? &frameTimes_->stepNs : nullptr);
        if (skipped && !s.SkipFlag) {
            thread.Step(elapsed, false, true);
            ++stepsWithoutInput_;
        } else {
            UpdateInputMapping();
            thread.Step(elapsed, true, true);
        }
    }
    // The skip modes pace the next frames fast.
    engine_.settings.SkipFlag = thread.FastFrame();
    frameCounter_ = (frameCounter_ + 1) % 16777215;
    {
        TPartTimer timer(frameTimes_ ? &frameTimes_->composeNs : nullptr);
        thread.Compose(TInterlace{s.Interlace == 1, interlaceParity_}, true);
    }
    if (thread.RequestCode() == TSystemRequest::None) {
        TPartTimer timer(frameTimes_ ? &frameTimes_->presentNs : nullptr);
        Present(false);
        return;
    }
    const TSystemRequest code = thread.RequestCode();
    const std::string text = thread.RequestText();
    thread.ClearRequest();
    HandleRequest(code, text);
    CurrentThread().MarkAllDirty();
}

void TVekSystem::HandleRequest(TSystemRequest code, const std::string& text) {
    using R = TSystemRequest;
    // A game can replace any built-in action by its own script: a request
    // that names a label runs the system thread there instead.
    if (code != R::ResetTo && code != R::RunSystem && code != R::EndSystem && !text.empty()) {
        RunSystemThread(text);
        return;
    }
    switch (code) {
        case R::Quit: SetState(ssExit, 0); break;
        case R::Exit: SetState(ssConfirmExit, 0); break;
        case R::Menu: SetState(ssMenu, 0); break;
        case R::Backlog: SetState(ssBacklog, 0); break;
        case R::ScreenMode: ToggleFullScreen(); break;
        case R::Reset: SetState(ssConfirmReset, 0); break;
        case R::ResetTo: {
            size_t comma = text.find(',');
            if (comma != std::string::npos) Reset(text.substr(0, comma), text.substr(comma + 1));
            else Reset();
            break;
        }
        case R::Save: SetState(ssSave, 0); break;
        case R::Load: SetState(ssLoad, 0); break;
        case R::Config: SetState(ssConfig, -1); break;
        case R::ViewMode: TogglePlayMode(kPlayView); break;
        case R::AutoMode: TogglePlayMode(kPlayAuto); break;
        case R::SkipMode: TogglePlayMode(kPlaySkip); break;
        case R::LogSkipMode: TogglePlayMode(kPlaySkipRead); break;
        case R::ConfigVolume: SetState(ssConfig, 1); break;
        case R::ConfigVoice: SetState(ssConfig, 2); break;
        case R::RunSystem: RunSystemThread(text); break;
        case R::EndSystem: EndSystemThread(); break;
        case R::Minimize: MinimizeGame(); break;
        case R::QuickSave: QuickSave(); break;
        case R::QuickLoad: QuickLoad(); break;
        case R::SelectLoad: SelectLoad(); break;
        case R::SceneReturn: SceneReturn(); break;
        case R::None: break;
    }
}

// ---- presentation ----------------------------------------------------------

void TVekSystem::Present(bool full) {
    if (!ready_ || !device_ || !device_->Display().IsOpen()) return;
    // States 7 to 10 show the game thread's picture, which the system screens
    // draw into, without composing it again; otherwise the current thread's.
    TVekScript& thread = (state_ >= ssMenu && state_ <= ssLoad) ? *gameThread_ : CurrentThread();
    // A switch of thread, a new state or a new surface (mode switch,
    // restored device) needs the whole picture: the surface may hold
    // anything.
    bool force = full || &thread != presentedThread_;
    if (device_->TakeFullPresent()) force = true;
    presentedThread_ = &thread;
    // Only the bands that changed are copied; a frame that changed nothing
    // costs no copy and no presentation.
    const TSystemData& s = engine_.settings;
    thread.ThreadGraphic().Present(*device_, 0, TInterlace{s.Interlace == 1, interlaceParity_}, force, 0);
}

void TVekSystem::RestoreSurfaces() {
    if (!device_) return;
    device_->RestoreSurfaces();
    Present(true);
}

}  // namespace vek
