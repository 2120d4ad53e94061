// Waiting: the commands that make the top routine wait (\clk \wait \time
// \msg \btn \wav \sndt \stop \play), the test the step makes each frame
// to end a wait, and the clicks that end waits. Message windows, buttons and sound are asked through
// TWaitSources; without them those waits end at once.
#include <algorithm>

#include "script/VekCalculationLib.h"
#include "script/VekReaderLib.h"
#include "script/VekScriptLib.h"
#include "sound/SoundChannels.h"
#include "text/ButtonObject.h"

namespace vek {

// Zeroes ResultClkInt first, so a click wait that ends without a click reads 0, while a click
// stores the timer1 value left at that moment (see Click).
void TVekScript::CmdClk() {
    SetGameInt("ResultClkInt", 0);
    TScriptRoutine& r = stack_.Top();
    const int32_t time = ArgInt(1);
    r.waitKind = kWaitClick;
    // A time of 0 sets timer1 to -1, which is never the 0 that TestWait ends a click wait on. It
    // also adds autoPlayClickTime_ to autoWait_.
    if (time == 0) {
        r.timer1 = -1;
        autoWait_ += autoPlayClickTime_;
    } else {
        r.timer1 = time;
    }
    // Click adds a positive timer2 to extraTime_. With argument 2 empty, timer2 is the same time
    // as timer1, and for a limitless wait (-1) nothing is added.
    r.timer2 = args_[2].empty() ? r.timer1 : ArgInt(2);
    if (!args_[3].empty()) r.timeoutLabel = ArgLabel(3);
}

void TVekScript::CmdWait() {
    SetGameInt("ResultClkInt", 0);
    TScriptRoutine& r = stack_.Top();
    r.timer1 = ArgInt(1);
    // A time of 0 or less leaves waitKind as it was. Otherwise TestWait ends the wait once timer1
    // is 0.
    if (r.timer1 > 0) r.waitKind = kWaitTime;
}

void TVekScript::CmdTime() {
    SetGameInt("ResultClkInt", 0);
    // With no argument, this only resets settings_.scriptTimer to 0 and sets no wait.
    if (args_[1].empty()) {
        settings_.scriptTimer = 0;
        return;
    }
    TScriptRoutine& r = stack_.Top();
    r.timer1 = ArgInt(1);
    // The label is cleared when argument 3 is empty, so a label left from an earlier wait is not
    // jumped to on a click.
    r.timeoutLabel = args_[3].empty() ? std::string() : ArgLabel(3);
    r.waitKind = kWaitTimer;
}

// TestWait then asks messageState each frame. A nonzero state keeps the routine waiting, as a
// message or a page wait.
void TVekScript::CmdMsg() { stack_.Top().waitKind = kWaitMessage; }

void TVekScript::CmdBtn() {
    TScriptRoutine& r = stack_.Top();
    const int32_t time = ArgInt(1);
    // 0 becomes -1 so TestWait's timer1 == 0 check, which ends the wait with empty results, cannot
    // fire. Then only a click that hits a button ends it.
    r.timer1 = time == 0 ? -1 : time;
    r.waitKind = kWaitButton;
}

void TVekScript::CmdWav() {
    TScriptRoutine& r = stack_.Top();
    // The channel is clamped so the stream callbacks get an index in 0..kStreamChannels-1, e.g. -3
    // becomes 0.
    r.soundChannel = std::clamp(ArgInt(1), 0, kStreamChannels - 1);
    r.waitKind = kWaitWave;
}

void TVekScript::CmdSndt() {
    SetGameInt("ResultClkInt", 0);
    TScriptRoutine& r = stack_.Top();
    r.soundChannel = std::clamp(ArgInt(1), 0, kStreamChannels - 1);
    r.timer1 = ArgInt(2);
    r.timeoutLabel = args_[3].empty() ? std::string() : ArgLabel(3);
    // Ends when the channel's stream stops or its position reaches timer1. A click reports the
    // position and jumps to the label, if one was given.
    r.waitKind = kWaitSound;
}

void TVekScript::CmdStop() {
    if (args_[1].empty()) {
        // `i-- > 0` walks from Count()-1 down to 0 without wrapping the unsigned counter. The
        // nearest play or stop wait from the top is put back to stop; if there is none, nothing
        // changes.
        for (size_t i = stack_.Count(); i-- > 0;) {
            TScriptRoutine& r = stack_.At(i);
            if (r.waitKind == kWaitPlay || r.waitKind == kWaitStop) {
                r.waitKind = kWaitStop;
                return;
            }
        }
        return;
    }
    // With a label, the top routine waits in stop mode, and StopTick calls the label with argument
    // 4 whenever TestWait finds time left.
    TScriptRoutine& r = stack_.Top();
    r.stopLabel = ArgLabel(1);
    r.stopArgument = args_[4];
    const int32_t time = ArgInt(2);
    // 0 becomes -1, so the stop never ends on time. timer2 defaults to timer1 and is credited to
    // extraTime_ when play resumes.
    r.timer1 = time == 0 ? -1 : time;
    r.timer2 = args_[3].empty() ? r.timer1 : ArgInt(3);
    r.waitKind = kWaitStop;
}

void TVekScript::CmdPlay() {
    for (size_t i = stack_.Count(); i-- > 0;) {
        TScriptRoutine& r = stack_.At(i);
        // Turns the nearest stop or play wait into play. TestWait then ends it and reports the
        // time left.
        if (r.waitKind == kWaitPlay || r.waitKind == kWaitStop) {
            r.waitKind = kWaitPlay;
            return;
        }
    }
}

// The draw wait is at least 1 frame and exactly 1 in fast frame mode, e.g. an argument of 0 gives
// 1 and 5 gives 5.
void TVekScript::CmdDraw() { drawWait_ = fastFrame_ ? 1 : std::max(ArgInt(2), 1); }

void TVekScript::CmdZero() { zeroNext_ = true; }

// While stopped with time left, the stop label runs as a subroutine; when it
// returns the stopped routine is on top again and calls it once more.
void TVekScript::StopTick(TScriptRoutine& r) {
    // The remaining time is stored before the call so the stop label can read it.
    SetGameInt("ResultStopInt", r.timer1);
    // A missing or unknown label leaves the stop waiting with no call.
    if (r.stopLabel.empty() || reader_->FindLabel(r.stopLabel) < 0) return;
    // Copies are taken so the call does not read through r while it pushes a routine onto the
    // stack.
    const std::string label = r.stopLabel;
    const std::string argument = r.stopArgument;
    CallSubroutine(label, "self", &argument, 1);
}

// Tests the top routine's wait; when it has ended, this resets waitKind to kWaitNone and returns
// true.
bool TVekScript::TestWait() {
    TScriptRoutine& r = stack_.Top();
    bool ended = false;
    switch (r.waitKind) {
        case kWaitPlay:
            SetGameInt("ResultStopInt", r.timer1);
            // Play ends the stop: ResultStopInt gets the time left, and a positive timer2 is added
            // to extraTime_.
            if (r.timer2 > 0) extraTime_ += static_cast<uint32_t>(r.timer2);
            r.timer1 = r.timer2 = 0;
            ended = true;
            break;
        case kWaitStop:
            // timer1 of 0 ends the stop. With a limitless stop (-1), only play or a fast-frame
            // click ends it.
            if (r.timer1 == 0) ended = true;
            else StopTick(r);
            break;
        case kWaitTime:
        case kWaitClick: ended = r.timer1 == 0; break;
        // Ends once scriptTimer reaches timer1, e.g. timer1 300 ends when scriptTimer is 300 or
        // more.
        case kWaitTimer: ended = settings_.scriptTimer >= r.timer1; break;
        case kWaitSound:
            // Ends when streamBusy is missing or reports the channel idle, or when the position
            // has reached timer1. Without callbacks it ends at once.
            ended = !(waits_.streamBusy && waits_.streamBusy(r.soundChannel)) ||
                    (waits_.streamPosition && waits_.streamPosition(r.soundChannel) >= r.timer1);
            break;
        case kWaitMessage:
        case kWaitPage: {
            // With no messageState callback the state is 0 and the wait ends. A nonzero state
            // keeps waiting, as kWaitPage only when it equals kWaitPage.
            const int state = waits_.messageState ? waits_.messageState() : 0;
            if (state == 0) ended = true;
            else r.waitKind = static_cast<uint8_t>(state == kWaitPage ? kWaitPage : kWaitMessage);
            break;
        }
        case kWaitButton:
            // Only a timed button wait reaches 0. It ends with empty results, set at index 0 only.
            if (r.timer1 == 0) {
                SetGameVariable("ResultBtn", 0, TReturnValue::Object({}));
                SetGameVariable("ResultBtnInt", 0, TReturnValue::Integer(0));
                SetGameVariable("ResultBtnStr", 0, TReturnValue::String({}));
                ended = true;
            }
            break;
        case kWaitWave: ended = !(waits_.streamBusy && waits_.streamBusy(r.soundChannel)); break;
        // Any other kind, including kWaitNone, counts as ended.
        default: ended = true; break;
    }
    // A stop label may have pushed a routine; the stopped one still waits.
    if (ended) r.waitKind = kWaitNone;
    return ended;
}

void TVekScript::Click(int x, int y, bool /*fromPlayMode*/) {
    autoWait_ = 0;
    // clickPending_ is cleared only when a system button, a stop's button or a chosen button takes
    // the click.
    clickPending_ = 4;
    // The system buttons lie over the game: one of them taking the click
    // ends it.
    if (x != kNoClickPosition && ClickButtonsAt(objects_, settings_.inputMask, x, y, kSystemPointerLayers)) {
        clickPending_ = 0;
        return;
    }
    TScriptRoutine& r = stack_.Top();
    // Jumps only when a label was given. waitKind is cleared and the label copied before the \jmp
    // runs.
    auto jumpToTimeout = [&] {
        if (r.timeoutLabel.empty()) return;
        r.waitKind = kWaitNone;
        const std::string label = r.timeoutLabel;
        ExecuteLine("\\jmp," + label);
    };
    switch (r.waitKind) {
        case kWaitStop:
            // In fast frame mode a click ends the stop with no time left. Otherwise it goes to
            // buttonClick, and the button's results are discarded.
            if (fastFrame_) {
                r.timer1 = r.timer2 = 0;
                r.waitKind = kWaitNone;
            } else if (waits_.buttonClick) {
                std::string name;
                int32_t values[4];
                std::string texts[4];
                if (waits_.buttonClick(x, y, name, values, texts)) clickPending_ = 0;
            }
            break;
        case kWaitClick:
            // Ends a click wait, e.g. \clk,100,50 clicked with timer1 at 40 stores 40 and adds 50
            // to extraTime_.
            if (r.timer2 > 0) extraTime_ += static_cast<uint32_t>(r.timer2);
            SetGameInt("ResultClkInt", r.timer1);
            r.timer1 = r.timer2 = 0;
            r.waitKind = kWaitNone;
            break;
        case kWaitTimer:
            // Reports the script timer. The wait ends here only if there is a timeout label to
            // jump to.
            SetGameInt("ResultClkInt", settings_.scriptTimer);
            jumpToTimeout();
            break;
        case kWaitSound:
            // Reports the stream position (0 without a callback). As with the timer, only a
            // timeout label ends the wait.
            SetGameInt("ResultClkInt", waits_.streamPosition ? waits_.streamPosition(r.soundChannel) : 0);
            jumpToTimeout();
            break;
        case kWaitMessage:
        case kWaitPage:
            // The message window takes the click; TestWait sees its new state on a later test.
            if (waits_.messageClick) waits_.messageClick();
            break;
        case kWaitButton: {
            // autoCancel_ leaves play mode before the button is tested.
            if (autoCancel_) StopPlayMode();
            std::string name;
            int32_t values[4] = {0, 0, 0, 0};
            std::string texts[4];
            // Only a click that hits a button ends the wait and fills all four slots. A miss keeps
            // waiting, with clickPending_ still set.
            if (waits_.buttonClick && waits_.buttonClick(x, y, name, values, texts)) {
                SetGameVariable("ResultBtn", 0, TReturnValue::Object(name));
                for (int32_t i = 0; i < 4; ++i) {
                    SetGameVariable("ResultBtnInt", i, TReturnValue::Integer(values[i]));
                    SetGameVariable("ResultBtnStr", i, TReturnValue::String(texts[i]));
                }
                r.waitKind = kWaitNone;
                clickPending_ = 0;
            }
            break;
        }
        // Any click ends a wave wait, even while the sound still plays.
        case kWaitWave: r.waitKind = kWaitNone; break;
        default: break;
    }
}

}  // namespace vek
