// The main window (see Unit1.h).
//
// Index: start-up; the idle handler and the loop; closing; minimizing;
// shutdown.
#include "host/Unit1.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "base/Names.h"
#include "base/ShiftJis.h"
#include "graphics/ImageIco.h"
#include "host/ApplySettings.h"
#include "services/Dialogs.h"
#include "base/ErrorLog.h"
#include "services/MessageTable.h"
#include "services/SystemConfigLib.h"
#include "host/VekSystemLib.h"
#include "input/PadMenuLib.h"
#include "input/uInputDevice.h"
#include "platform/posix/TerminationSignal.h"
#include "script/BRegExpLib.h"
#include "script/RegexService.h"
#include "script/ScriptReplaceLib.h"
#include "screens/StartupMenu.h"
#include "script/VekScriptLib.h"
#include "storage/DataFile.h"
#include "storage/GamePathPolicy.h"
#include "storage/SaveFolder.h"

namespace vek {
namespace {

// The engine needs nothing beyond the baseline of its architecture (the
// original asked for MMX). On x86-64 this always answers true: MMX and SSE2
// are part of the architecture itself, every x86-64 processor has both, and
// the compiler already uses SSE2 for all floating-point code, so a program
// built for x86-64 that reaches this line runs on a processor that passes.
// The test only means something in a 32-bit x86 build, where processors
// without MMX or SSE2 exist; other architectures take the portable pixel
// kernels and need nothing.
bool ProcessorSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("mmx") && __builtin_cpu_supports("sse2");
#else
    return true;
#endif
}

constexpr const char* kPlayerConfig = "GameData\\System\\config.txt";

// The game's own icon for the window, when it has one; a damaged icon file
// leaves the default icon, since it must never keep a game from starting.
void LoadGameIcon(TDataFiles& files, IDisplay& display) {
    auto file = files.Open("system\\etc\\icon.ico");
    if (!file) return;
    auto icon = DecodeIco({file->Data(), file->Size()}, nullptr);
    if (!icon) return;
    const size_t pixels = static_cast<size_t>(icon->Width()) * static_cast<size_t>(icon->Height());
    display.SetIcon(std::vector<uint32_t>(icon->Pixels(), icon->Pixels() + pixels), icon->Width(), icon->Height());
}

// The backup save goes at the end of play in whatever letter case a
// script wrote it; the folder is listed afresh, as a script may have made
// the file a moment ago.
void RemoveBackupSave(TLooseFiles& files, const std::string& saveFolder) {
    const std::optional<std::string> folder = ResolveGamePathForRead(files, saveFolder);
    if (!folder) return;
    std::error_code error;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error))
        if (FoldCase(Utf8ToSjis(entry.path().filename().string())) == "backupsavedata.svd") found.push_back(entry.path());
    for (const auto& path : found) std::filesystem::remove(path, error);
    if (!found.empty()) SaveFolderChanged(files);
}

}  // namespace

// The engine system, and with it the engine context (message table,
// settings, dialogs), exists from the start: start-up fills the context
// before it sets the engine up.
TForm1::TForm1(Platform& platform) : platform_(platform), system_(std::make_unique<TVekSystem>()) {
    TEngineContext& engine = system_->Engine();
    engine.platform = &platform_;
    engine.dialogs = platform_.dialogs.get();
    engine.shell = platform_.shell.get();
    // A checksum mismatch in a pack ends the program with its message, at
    // the end of the frame and through the normal shutdown.
    engine.files.SetChecksumFailureHandler([this](const std::string& name) {
        if (FatalExitRequested() || !system_) return;
        const TEngineContext& e = system_->Engine();
        std::string text = e.messages.Value("CRCCHECKERROR") + "%%%n" + name;
        std::fprintf(stderr, "vek: %s\n", SjisToUtf8(ExpandDialogText(e.title, text, "\n")).c_str());
        ShowNotice(e, "", text, e.messages.Value("OK"));
        RequestFatalExit();
    });
    // The loose message table, when a game keeps one beside its packs.
    if (auto table = engine.files.Open("GameData\\System\\Message.Dat"))
        engine.messages.Load(std::string_view(reinterpret_cast<const char*>(table->Data()), table->Size()));
}

TForm1::~TForm1() { Shutdown(); }

// ---- start-up --------------------------------------------------------------

bool TForm1::Fail(const std::string& sjisText, const std::string& keyForTerminal) {
    startFailed_ = true;
    closing_ = true;
    const TEngineContext& engine = system_->Engine();
    failure_ = sjisText.empty() ? keyForTerminal : SjisToUtf8(ExpandDialogText(engine.title, sjisText, "\n"));
    std::fprintf(stderr, "vek: start-up failed: %s\n", failure_.c_str());
    // A key without text ends the program without a dialog.
    if (!sjisText.empty()) ShowNotice(engine, "", sjisText, engine.messages.Value("OK"));
    return false;
}

bool TForm1::FailKey(const char* key) { return Fail(system_->Engine().messages.Value(key), key); }

bool TForm1::StartUp() {
    if (!ProcessorSupported()) return Fail(Sjis("このアプリケーションを動かすためにはMMX機能が必要です。"), {});
    TEngineContext& engine = system_->Engine();
    TDataFiles& files = engine.files;
    if (!files.OpenPacks("GameData\\")) {
        if (!files.LastError().empty()) std::fprintf(stderr, "vek: %s\n", SjisToUtf8(files.LastError()).c_str());
        return Fail(Sjis("起動に必要なデータがみつからないため起動できません。"), {});
    }

    for (const char* name : {"System\\etc\\Message.dat", "System\\etc\\Message.txt"}) {
        if (auto table = files.Open(name)) {
            engine.messages.Load(std::string_view(reinterpret_cast<const char*>(table->Data()), table->Size()));
            break;
        }
    }

    if (!ReadGameSettings(files, engine.settings, engine.factory))
        return Fail(Sjis("設定に必要なデータがみつからないため起動できません。"), {});
    TSystemData& settings = engine.settings;
    SetFoldCaseMultiByte(settings.OldFilePackMBCSMode);
    engine.title = settings.GameTitle;
    platform_.display->SetCaption(SjisToUtf8(settings.GameTitle));
    LoadGameIcon(files, *platform_.display);

    // The system-information and regular-expression services are built in,
    // so their library checks always pass.
    ReadConfig(files, settings, kPlayerConfig);
    if (settings.ConfigForceWindowMode) settings.FullScreen = 0;
    if (!settings.ConfigStartupSkip && !ShowStartupMenu()) {
        // 終了 or the close box: the configuration is written and the
        // program ends; that is no failure.
        WriteConfig(files, settings, kPlayerConfig);
        closing_ = true;
        return false;
    }
    WriteConfig(files, settings, kPlayerConfig);
    configuredFullScreen_ = settings.FullScreen;
    if (fullScreenOverride_ >= 0) settings.FullScreen = fullScreenOverride_;
    files.SetChecksumCheck(settings.CRCCheck == 1);

    ClampScreenSize(settings);
    // The sound decoder and the regular-expression library are built in; the
    // line-replacement library is optional and its absence is silent.
    regex_ = std::make_unique<TBRegExp>();
    auto replacer = std::make_unique<TScriptReplaceDLL>();
    replacer->Load("DLL\\SCRREP.dll");
    lineReplacer_ = std::move(replacer);

    if (!platform_.display->Open(settings.ScreenWidth, settings.ScreenHeight, false)) return FailKey("DirectDrawERROR");
    platform_.display->SetCaption(SjisToUtf8(settings.GameTitle));
    // A window shown on Windows wanted 100 ms to repaint before the first
    // frame; an SDL window does not, so a real window starts at once. The
    // headless player's virtual clock still steps over them: replays,
    // scripted input and captured frames keep the timeline they were made on.
    if (platform_.headless) platform_.clock->SleepMs(100);

    TEngineServices services{&platform_, regex_.get(), lineReplacer_.get()};
    services.glyphs = glyphs_;
    // A failed set-up leaves the engine system unstarted: its context still
    // serves the failure's dialog, and shutdown frees it unused.
    if (!system_->Setup(services)) return FailKey("EngineSetupERROR");
    files.SetLooseFilesAllowed(false);
    started_ = true;
    system_->Start();
    return true;
}

// The start-up settings form, before the game's window exists (the forms
// driver gives it a window of its own). True when the player chose 起動, or
// when the platform has no forms.
bool TForm1::ShowStartupMenu() {
    if (!platform_.forms) return true;
    TEngineContext& engine = system_->Engine();
    TStartupMenuSetup setup;
    setup.preview = engine.files.Open("System\\Startup\\Startup.b");
    setup.factoryFileFound = !engine.files.Resolve("System\\etc\\config.txt").empty();
    setup.report = [&engine] { return EngineSystemReport(engine, {}); };
    setup.padConfigPath = kPadConfigPath;
    TStartupMenu menu(engine, *platform_.clock, std::move(setup));
    return menu.Run(*platform_.forms);
}

// ---- idle handler and loop -------------------------------------------------

void TForm1::Idle() {
    if (inIdle_ || closed_) return;
    inIdle_ = true;
    frameRan_ = false;
    if (closing_) {
        closed_ = true;
    } else if (!started_) {
        StartUp();
        if (startFailed_) closed_ = true;
    } else {
        frameRan_ = true;
        if (system_->FrameStep() == ssExit) {
            closing_ = true;
            closed_ = true;
        }
    }
    inIdle_ = false;
}

void TForm1::HandleEvents() {
    events_.clear();
    platform_.input->PumpEvents(events_);
    for (WindowEvent e : events_) {
        switch (e) {
            case WindowEvent::CloseRequested:
                if (FormClose()) closed_ = true;
                break;
            case WindowEvent::Minimized: MinimizeChanged(true); break;
            case WindowEvent::Exposed:
                if (system_) system_->Present(true);
                break;
            case WindowEvent::FocusGained:
            case WindowEvent::Restored:
                if (system_) system_->RestoreSurfaces();
                if (e == WindowEvent::Restored) MinimizeChanged(false);
                break;
            default: break;
        }
    }
}

int TForm1::Run(const std::function<bool(uint64_t)>& frameDone) {
    uint64_t frames = 0;
    while (!closed_ && !FatalExitRequested()) {
        // A termination signal closes without asking, as the tray's exit
        // does: the shutdown below writes what a close writes.
        if (TerminationRequested()) {
            closing_ = closed_ = true;
            break;
        }
        HandleEvents();
        if (closed_) break;
        Idle();
        if (frameRan_ && frameDone && !frameDone(++frames)) break;
    }
    Shutdown();
    return startFailed_ || FatalExitRequested() ? 1 : 0;
}

// ---- closing ---------------------------------------------------------------

bool TForm1::FormClose() {
    if (closing_ || !started_ || !system_) return true;
    const TSystemData& s = system_->Engine().settings;
    if (!s.FormCloseEventLabel.empty()) {
        system_->RunSystemThread(s.FormCloseEventLabel);
        return false;
    }
    const TEngineContext& engine = system_->Engine();
    const TMessageTable& m = engine.messages;
    const std::string text = m.Value("APPCLOSE_Text");
    if (text.empty()) return closing_ = true;
    // The close dialog breaks lines as LF CR.
    DialogRequest req;
    req.caption = SjisToUtf8(ExpandDialogText(engine.title, "%%%app"));
    req.text = SjisToUtf8(ExpandDialogText(engine.title, text, "\n\r"));
    for (const char* key : {"APPCLOSE_Exit", "APPCLOSE_Cancel", "APPCLOSE_Reset"}) {
        req.buttons.push_back(SjisToUtf8(m.Value(key)));
        req.accelerators.push_back(ButtonAccelerator(m.Value(key)));
    }
    req.testOrder = {0, 1, 2};
    const int answer = platform_.dialogs->Show(req);
    system_->Present(true);  // the dialog drew over the picture
    // The keys and clicks that answered the dialog are not the game's.
    if (TInput* input = system_->Input()) input->ResetInput();
    if (answer == 0) return closing_ = true;
    if (answer == 2) system_->Reset();
    return false;
}

// ---- minimizing ------------------------------------------------------------

void TForm1::MinimizeChanged(bool minimized) {
    if (!started_ || !system_ || minimized == lastMinimized_) return;
    const TSystemData& s = system_->Engine().settings;
    if (s.MinimizeSystemStop == 1) system_->SetActive(!minimized);
    if (minimized && !s.FormMinimizeEnableEventLabel.empty()) system_->RunSystemThread(s.FormMinimizeEnableEventLabel);
    if (!minimized && !s.FormMinimizeDisableEventLabel.empty()) system_->RunSystemThread(s.FormMinimizeDisableEventLabel);
    lastMinimized_ = minimized;
}

// ---- shutdown --------------------------------------------------------------

// A one-off --window or --fullscreen is not the player's setting: while the
// mode still is the override's, the configured mode is written instead. A
// mode the player chose during the run (the screen-mode key, the
// configuration dialog) differs from the override and is saved as usual.
void TForm1::WriteConfigWithoutOverride() {
    TSystemData& s = system_->Engine().settings;
    const int32_t live = s.FullScreen;
    if (fullScreenOverride_ >= 0 && live == fullScreenOverride_) s.FullScreen = configuredFullScreen_;
    WriteConfig(system_->Engine().files, s, kPlayerConfig);
    s.FullScreen = live;
}

void TForm1::Shutdown() {
    if (system_ && started_) {
        if (shutdownHook_) std::exchange(shutdownHook_, nullptr)(*system_);
        WriteConfigWithoutOverride();
        // The system data is written as the engine system goes, below.
        RemoveBackupSave(system_->Engine().files.Loose(), system_->Engine().saveFolder);
    }
    system_.reset();
    lineReplacer_.reset();
    regex_.reset();
    if (platform_.display->IsOpen()) platform_.display->Close();
}

}  // namespace vek
