// The backlog screen's list: one message window that lays the entries out
// one below the other and remembers, for each laid-out entry (a "line" of
// the list), where it starts and ends, its colours, the entry it shows and
// its voice. A click on a line marks its voice for replay; the line under
// the pointer is filled with the hover colour.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "text/MessageLib.h"

namespace vek {

struct TEngineContext;

class TMessageSelect final : public TMessageLib {
public:
    static constexpr int32_t kMaxLines = 128;

    struct TLine {
        uint32_t colour = 0;  // the fill under the entry; 0: none
        int32_t age = 0;      // of the entry in the backlog
        int32_t character = 0;  // of the layout, by the entry's speaker
        std::string voice;    // the resolved voice file; empty: none
        bool replay = false;
    };

    explicit TMessageSelect(const TEngineContext& engine);

    // Places the window with its text area and hit area, both relative to
    // the window.
    void Place(int32_t x, int32_t y, int32_t z, const std::array<int32_t, 4>& textArea,
               const std::array<int32_t, 4>& hitArea);
    // Forgets every line, clears the text and starts the first line at the
    // cursor.
    void ClearLines();
    // Closes the line being laid out with its fill colour; false when no
    // line can be added (the table is full or the text ran past the text
    // picture), and the list then stays as it is until the next clear.
    bool CloseLine(uint32_t colour);
    TLine& Current() { return lines_[static_cast<size_t>(std::min(count_, kMaxLines - 1))]; }

    int32_t LineCount() const { return count_; }
    const TLine& Line(int32_t i) const { return lines_[static_cast<size_t>(i)]; }
    TLine& Line(int32_t i) { return lines_[static_cast<size_t>(i)]; }
    // Top and bottom of a line, relative to the text area.
    int32_t Top(int32_t i) const { return tops_[static_cast<size_t>(i)]; }
    int32_t Bottom(int32_t i) const { return tops_[static_cast<size_t>(i) + 1]; }
    int32_t HitHeight() const { return hit_[3] - hit_[1]; }
    const std::array<int32_t, 4>& HitArea() const { return hit_; }
    int32_t TextTop() const { return textTop_; }

    // A click at a screen point: the line under it toggles its replay mark.
    void ClickAt(uint32_t inputMask, int32_t x, int32_t y);
    // The line under the pointer (-1: none).
    int32_t LineAt(int32_t x, int32_t y) const;
    // The text, then the lines' fills and the hover fill.
    void Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY,
              float rotation) override;

    uint32_t HoverColour = 0;

private:
    std::array<TLine, kMaxLines> lines_;
    // One more top than lines: the bottom of the last line.
    std::array<int32_t, kMaxLines + 1> tops_{};
    int32_t count_ = 0;
    std::array<int32_t, 4> hit_{};
    int32_t textTop_ = 0;
};

}  // namespace vek
