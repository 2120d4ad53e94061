// The engine's system actions (see VekSystemLib.h): reset, the system
// thread and its events, the play modes, scene return and minimizing.
//
// Jumps the engine makes itself are direct calls with the label and file as
// strings: a label taken from a request is never pasted into a command line.
#include <utility>

#include "base/ErrorLog.h"
#include "animation/MoviePlayer.h"
#include "host/VekSystemLib.h"
#include "input/uInputDevice.h"
#include "script/VekScriptLib.h"
#include "sound/uSoundLib.h"
#include "sound/uWaveLoader.h"
#include "graphics/uARGB8888Manager.h"
#include "storage/DataFile.h"

namespace vek {

void TVekSystem::Reset(const std::string& label, const std::string& file) {
    ResetEngine();
    if (!label.empty() && !file.empty()) gameThread_->GoTo(label, file);
    else gameThread_->GoTo("@@reset", "startup.s");
}

// Both threads, the screens, caches, settings and the state back to the
// start of play.
void TVekSystem::ResetEngine() {
    SetActive(true);
    ClearErrors();
    // The click or key that asked for the reset must not act on the new game.
    if (input_) input_->ResetInput();
    systemThread_->Reset();
    gameThread_->Reset();
    backlog_.Clear();
    if (movie_) movie_->Reset();
    for (ISystemScreen* screen : {menu_.get(), fileScreen_.get(), backlogScreen_.get()}) screen->Reset();
    ApplySettings();
    PassPlaySettings();
    images_->Flush();
    if (sound_) {
        sound_->ResetAll();
        sound_->Waves().Flush();
    }
    engine_.files.FlushFileCache();
    SetState(ssGame, 0);
    Present(true);
    runFlag_ = rfRunning;
}

void TVekSystem::EndPlayModeIfCancelling(TVekScript& thread) {
    if (engine_.settings.OldPlayModeAutoCancel) thread.StopPlayMode();
}

void TVekSystem::RunSystemThread(const std::string& label) {
    frameCounter_ = 0;
    EndPlayModeIfCancelling(CurrentThread());
    if (&CurrentThread() == gameThread_.get()) gameThread_->CallEvent("OnThreadStopEvent");
    SetState(ssSystem, 0);
    systemThread_->Reset();
    systemThread_->GoTo(label, "SysStartUp.s");
    systemThread_->MarkAllDirty();
    systemThread_->CallEvent("OnThreadResumeEvent");
}

void TVekSystem::EndSystemThread() {
    frameCounter_ = 0;
    // The stop event runs while the system thread still holds its script:
    // after the reset its label would be gone.
    systemThread_->CallEvent("OnThreadStopEvent");
    systemThread_->Reset();
    SetState(ssGame, 0);
    gameThread_->MarkAllDirty();
    gameThread_->CallEvent("OnThreadResumeEvent");
}

void TVekSystem::TogglePlayMode(uint8_t mode) {
    SetState(ssGame, 0);
    if (gameThread_->PlayMode() == mode) {
        gameThread_->StopPlayMode();
        engine_.settings.SkipFlag = false;
    } else {
        gameThread_->SetPlayMode(mode);
    }
}

void TVekSystem::BackToGame() {
    SetState(ssGame, 0);
    gameThread_->ZeroNextFrame();
}

bool TVekSystem::SceneReturn() {
    const bool returned = gameThread_->ReturnToScene();
    BackToGame();
    if (returned) gameThread_->PlayActionMotion("*OnSceneReturn");
    return returned;
}

void TVekSystem::MinimizeGame() {
    IDisplay& display = *services_.platform->display;
    if (display.FullScreen() && display.SetFullScreen(false)) engine_.settings.FullScreen = 0;
    display.Minimize();
}

void TVekSystem::SetScreens(std::unique_ptr<ISystemScreen> menu, std::unique_ptr<ISystemScreen> backlog,
                            std::unique_ptr<ISystemScreen> files) {
    if (menu) menu_ = std::move(menu);
    if (backlog) backlogScreen_ = std::move(backlog);
    if (files) fileScreen_ = std::move(files);
}

}  // namespace vek
