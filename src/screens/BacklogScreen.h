// The backlog screen: over a frozen picture of the game, the entries of the
// backlog ring in a scrolling list, oldest above newest, each with its
// speaker line, an optional character picture, a voice icon and a fill;
// clicking an entry replays its voice on the last streaming channel. The
// scroll bar's position p puts the entry of age (count - 1 - p) at the top.
//
// The layout is "System\Log\" + the game thread's backlog layout name when
// that resolves, else "System\Log\Layout.dat"; it is read at an opening
// only when its path changed, and kept until an engine reset.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "screens/BacklogLayout.h"
#include "screens/ScreenLayout.h"
#include "screens/SystemScreen.h"

namespace vek {

class TARGB8888;
class TImageLib;
class TImageScrollBar;
class TMessageSelect;
class TVekScript;
class IDrawCommands;

class TVekLog final : public ISystemScreen {
public:
    explicit TVekLog(TVekScript& game);
    ~TVekLog() override;

    bool Available() override;
    void Open(int32_t mode) override;
    // 0 while the screen stays, -1 once it leaves.
    int32_t Step(uint32_t elapsed) override;
    void Draw() override;
    void Close() override;
    void Reset() override;

    // For tests.
    TImageScrollBar* ScrollBar() { return bar_.get(); }
    TMessageSelect* Entries() { return entries_.get(); }
    const TBacklogLayout& Layout() const { return layout_; }
    bool Replayed() const { return replayed_; }
    // Adds the screen's commands without composing (Draw composes).
    void AddCommands(IDrawCommands& draw);

private:
    std::string LayoutPath() const;
    void Load(const std::string& path);
    void Free();
    void HandleInput();
    void Scroll(int32_t position);
    bool AtEnd() const;
    void LayOut();
    void LayOutEntry(int32_t age);
    void Replay();
    void ClearLines();

    TVekScript& game_;
    std::string loadedPath_;
    TBacklogLayout layout_;
    std::array<std::unique_ptr<TARGB8888>, kBacklogCharacters> pictures_;
    std::unique_ptr<TARGB8888> voiceIcon_;
    std::unique_ptr<TImageLib> background_;
    std::unique_ptr<TImageScrollBar> bar_;
    std::unique_ptr<TMessageSelect> entries_;
    TFrozenPicture frozen_;
    int32_t mute_ = 0;
    bool open_ = false;
    bool leaving_ = false;
    // Lines stay as they are until the next clear: a line that cannot be
    // closed, or the empty-backlog text, is not laid out again every frame.
    bool laidOut_ = false;
    // This opening replayed a voice: only then does closing fade it out.
    bool replayed_ = false;
};

}  // namespace vek
