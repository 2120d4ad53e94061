// The backlog screen's list window (see BacklogEntries.h).
#include "screens/BacklogEntries.h"

#include <algorithm>

#include "graphics/ARGB8888CellDrawLib.h"

namespace vek {

// Constructs the list with no owner objects and only the engine set; with instant display, no
// default speed and no fade time, text added to the list is not revealed over time.
TMessageSelect::TMessageSelect(const TEngineContext& engine) : TMessageLib(nullptr, nullptr, nullptr, nullptr) {
    SetEngine(&engine);
    // Every entry appears at once, however long the list.
    SetInstant(true);
    SetPageFullCheck(false);
    SetDefaultSpeed(0);
    SetFadeTime(0);
}

void TMessageSelect::Place(int32_t x, int32_t y, int32_t z, const std::array<int32_t, 4>& textArea,
                           const std::array<int32_t, 4>& hitArea) {
    SetPlacement(x, y, z, 100, 100, 0);
    SetTextArea(textArea[0], textArea[1], textArea[2], textArea[3]);
    // The upper edge is taken whichever way round the area's top and bottom are given, e.g. {0,
    // 300, 600, 20} gives 20; LineAt and Draw add it to Y to reach screen rows.
    textTop_ = std::min(textArea[1], textArea[3]);
    hit_ = hitArea;
    // The image object's hit rectangle is in screen coordinates.
    SetHitRect(x + hitArea[0], y + hitArea[1], x + hitArea[2], y + hitArea[3]);
}

void TMessageSelect::ClearLines() {
    count_ = 0;
    lines_.fill(TLine{});
    tops_.fill(0);
    Clear();
    tops_[0] = CursorY() - PitchY();
    Show();
}

bool TMessageSelect::CloseLine(uint32_t colour) {
    // Refusing when count_ is already 128 keeps count_ within kMaxLines, so tops_[count_] below
    // never passes its 129 slots.
    if (count_ >= kMaxLines || TextImage().Height() < CursorY()) return false;
    CompleteAll();
    BreakLine();
    // The colour goes to the slot Current() has been filling; after the increment, the top
    // recorded next becomes this line's Bottom.
    lines_[static_cast<size_t>(count_)].colour = colour;
    ++count_;
    tops_[static_cast<size_t>(count_)] = CursorY() - PitchY();
    return true;
}

int32_t TMessageSelect::LineAt(int32_t x, int32_t y) const {
    // The edges themselves do not count: x must lie strictly between the hit area's left and
    // right, in screen coordinates.
    if (!(x > X + hit_[0] && x < X + hit_[2])) return -1;
    const int32_t base = Y + textTop_;
    // Bounds are exclusive too, so a point exactly on a boundary between two lines hits neither.
    for (int32_t i = 0; i < count_; ++i)
        if (y > base + Top(i) && y < base + Bottom(i)) return i;
    return -1;
}

void TMessageSelect::ClickAt(uint32_t inputMask, int32_t x, int32_t y) {
    if ((inputMask & InputGroups) == 0 || !HitTest(inputMask, x, y)) return;
    const int32_t i = LineAt(x, y);
    if (i >= 0) lines_[static_cast<size_t>(i)].replay = !lines_[static_cast<size_t>(i)].replay;
}

void TMessageSelect::Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX,
                          float scaleY, float rotation) {
    TMessageLib::Draw(draw, showMask, offsetX, offsetY, scaleX, scaleY, rotation);
    const auto left = static_cast<float>(X + hit_[0]), right = static_cast<float>(X + hit_[2]);
    const int32_t base = Y + textTop_;
    for (int32_t i = 0; i < count_; ++i) {
        const uint32_t colour = lines_[static_cast<size_t>(i)].colour;
        // A colour of 0 draws no fill; fills sit at Z+8, just under the hover fill at Z+9.
        if (colour != 0)
            draw.AddFill(colour, 2, static_cast<float>(Z + 8), left, static_cast<float>(base + Top(i)), right,
                         static_cast<float>(base + Bottom(i)));
    }
    if (HoverColour == 0 || !HitTest(InputGroups, PointerX, PointerY)) return;
    const int32_t i = LineAt(PointerX, PointerY);
    if (i >= 0)
        draw.AddFill(HoverColour, 2, static_cast<float>(Z + 9), left, static_cast<float>(base + Top(i)), right,
                     static_cast<float>(base + Bottom(i)));
}

}  // namespace vek
