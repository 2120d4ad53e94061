// What the engine system asks of each system screen it hosts: the menu,
// the backlog screen and the save/load screen. The engine opens a screen in
// its state, steps and draws it each frame, and closes it when it is done;
// a screen whose layout does not resolve is never shown: the engine runs the
// screen's fallback label on the system thread instead, so a game can draw
// its own screen in script.
#pragma once

#include <cstdint>
#include <string>

namespace vek {

// The menu's results (the lowest 7 bits of Step).
enum TMenuResult : int32_t {
    mrStay = 0,
    mrClose = 1,
    mrLoad = 2,
    mrSave = 3,
    mrBacklog = 4,
    mrView = 6,
    mrSkip = 7,
    mrAuto = 8,
    mrLogSkip = 9,
    mrScreenMode = 10,
    mrConfig = 11,
    mrExit = 12,
    mrReset = 13,
    mrQuickSave = 14,
    mrQuickLoad = 15,
    mrSelectLoad = 16,
    mrSceneReturn = 17,
};

// The save/load screen's results.
inline constexpr int32_t kScreenCancelled = -1;
inline constexpr int32_t kScreenStays = 0;
inline constexpr int32_t kScreenChosen = 1;

class ISystemScreen {
public:
    virtual ~ISystemScreen() = default;
    // The screen's layout resolves.
    virtual bool Available() = 0;
    // The same for the mode the screen is about to open in (the save/load
    // screen has one layout for each).
    virtual bool AvailableFor(int32_t /*mode*/) { return Available(); }
    // Opens the screen; the save/load screen takes 0 for load, 1 for save.
    virtual void Open(int32_t mode) = 0;
    // One frame of `elapsed` ms: the menu gives a TMenuResult, the save/load
    // screen one of the kScreen values, the backlog screen non-zero when it
    // is finished.
    virtual int32_t Step(uint32_t elapsed) = 0;
    virtual void Draw() = 0;
    virtual void Close() = 0;
    // Back to the state of a new game (an engine reset).
    virtual void Reset() = 0;
    // The save/load screen's chosen slot: its file in the save folder and
    // the indicator motion to play after a successful save or load.
    virtual std::string ChosenFile() const { return {}; }
    virtual std::string ChosenLabel() const { return {}; }
    // Whether the chosen file is to be saved (else loaded): each of the
    // screen's buttons carries its own operation, whatever the mode.
    virtual bool ChosenIsSave() const { return false; }
    // The engine's report on the chosen save or load.
    virtual void ChoiceDone(bool /*succeeded*/) {}
};

// A screen not built yet: never available, so the engine always takes the
// fallback label.
class TAbsentScreen final : public ISystemScreen {
public:
    bool Available() override { return false; }
    void Open(int32_t) override {}
    int32_t Step(uint32_t) override { return mrClose; }
    void Draw() override {}
    void Close() override {}
    void Reset() override {}
};

}  // namespace vek
