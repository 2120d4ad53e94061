// The engine states that host a question or a system screen (see
// VekSystemLib.h): the exit and reset confirmations, exit, the menu, the
// backlog, the save and load screens and the configuration.
#include "base/Names.h"
#include "host/VekSystemLib.h"
#include "screens/ConfigDialog.h"
#include "script/VekScriptLib.h"
#include "services/Dialogs.h"
#include "services/MessageTable.h"

namespace vek {

void TVekSystem::ConfirmExitFrame() {
    Present(true);
    const TMessageTable& m = engine_.messages;
    const int yes = AskYesNo(engine_, "%%%app", m.Value("EXIT_Text"), m.Value("EXIT_Yes"), m.Value("EXIT_no"));
    SetState(yes ? ssExit : ssGame, 0);
}

void TVekSystem::ConfirmResetFrame() {
    Present(true);
    const TMessageTable& m = engine_.messages;
    if (AskYesNo(engine_, "%%%app", m.Value("RESET_Text"), m.Value("RESET_Yes"), m.Value("RESET_no"))) Reset();
    SetState(ssGame, 0);
}

void TVekSystem::ExitFrame() {
    gameThread_->StopPlayMode();
    SetState(ssIdle, 0);
}

void TVekSystem::EnterScreen() {
    EndPlayModeIfCancelling(*gameThread_);
    lastTick_ = services_.platform->clock->NowMs();
}

void TVekSystem::MenuFrame(uint32_t elapsed) {
    UpdateInputMapping();
    if (!menu_->Available()) {
        RunSystemThread("@@MENU");
        return;
    }
    if (framesInState_ == 0) {
        EnterScreen();
        menu_->Open(0);
    }
    TVekScript& game = *gameThread_;
    const uint32_t locks = game.Settings().lockMask;
    switch (menu_->Step(elapsed) & 0x7F) {
        case mrStay:
            menu_->Draw();
            Present(false);
            break;
        case mrClose: SetState(ssGame, 0); break;
        case mrLoad: SetState(ssLoad, 0); break;
        case mrSave: SetState(ssSave, 0); break;
        case mrBacklog: SetState(ssBacklog, 0); break;
        case mrView:
            if (!(locks & _lkView)) game.SetPlayMode(kPlayView);
            SetState(ssGame, 0);
            break;
        case mrSkip:
            if (!(locks & _lkSkip)) game.SetPlayMode(kPlaySkip);
            SetState(ssGame, 0);
            break;
        case mrAuto:
            if (!(locks & _lkAuto)) game.SetPlayMode(kPlayAuto);
            SetState(ssGame, 0);
            break;
        case mrLogSkip:
            if (!(locks & _lkSkip)) game.SetPlayMode(kPlaySkipRead);
            SetState(ssGame, 0);
            break;
        case mrScreenMode:
            ToggleFullScreen();
            SetState(ssGame, 0);
            break;
        case mrConfig: SetState(ssConfig, -1); break;
        case mrExit: SetState(ssConfirmExit, 0); break;
        case mrReset: SetState(ssConfirmReset, 0); break;
        // Without the quick save layout these start the system thread at
        // their fallback label: that state must stay.
        case mrQuickSave:
            QuickSave();
            if (state_ == ssMenu) SetState(ssGame, 0);
            break;
        case mrQuickLoad:
            QuickLoad();
            if (state_ == ssMenu) SetState(ssGame, 0);
            break;
        case mrSelectLoad:
            SelectLoad();
            if (state_ == ssMenu) SetState(ssGame, 0);
            break;
        case mrSceneReturn:
            SceneReturn();
            SetState(ssGame, 0);
            break;
        default:
            SetState(ssGame, 0);
            game.ZeroNextFrame();
            break;
    }
    if (state_ != ssMenu) menu_->Close();
}

void TVekSystem::BacklogFrame(uint32_t elapsed) {
    UpdateInputMapping();
    if (!backlogScreen_->Available()) {
        RunSystemThread("@@LOG");
        return;
    }
    if (framesInState_ == 0) {
        EnterScreen();
        backlogScreen_->Open(0);
    }
    if (backlogScreen_->Step(elapsed) != 0) {
        BackToGame();
        Present(true);
        backlogScreen_->Close();
        return;
    }
    backlogScreen_->Draw();
    Present(false);
}

void TVekSystem::FileScreenFrame(uint32_t elapsed, bool save) {
    UpdateInputMapping();
    if (!fileScreen_->AvailableFor(save ? 1 : 0)) {
        RunSystemThread(save ? "@@SAVE" : "@@LOAD");
        return;
    }
    if (framesInState_ == 0) {
        EnterScreen();
        fileScreen_->Open(save ? 1 : 0);
    }
    const int32_t r = fileScreen_->Step(elapsed);
    if (r == kScreenStays) {
        fileScreen_->Draw();
        Present(false);
        return;
    }
    if (r == kScreenChosen) {
        // The chosen button says whether to save or load: a quick load
        // offered on the save screen loads.
        const std::string file = fileScreen_->ChosenFile();
        const bool saving = fileScreen_->ChosenIsSave();
        const bool done = saving ? SaveInto(file) : LoadFrom(file);
        fileScreen_->ChoiceDone(done);
        if (done) gameThread_->PlayActionMotion(fileScreen_->ChosenLabel());
        else if (saving) SaveFailed();
    }
    BackToGame();
    Present(true);
    fileScreen_->Close();
}

void TVekSystem::ConfigFrame() {
    // The dialog is modal: the frame loop waits inside Show until it closes.
    // Without a forms driver the state returns to the game at once.
    Present(true);
    EndPlayModeIfCancelling(*gameThread_);
    if (config_) {
        config_->SelectPage(stateParameter_);
        config_->Show();
    }
    SetState(ssGame, 0);
    Present(true);
}

}  // namespace vek
