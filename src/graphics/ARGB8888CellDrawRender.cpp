// The compositor's frame: Render sorts the frame's commands, spreads them
// over bands of 60 rows, compares each band's list with the last frame's and
// redraws only the bands that changed; PresentToSurface converts the bands
// still pending into the display's back surface.
//
// A band that changed is redrawn and presented on three consecutive frames
// (PresentCount 4, lowered before use), which covers double and triple
// buffering and both interlace fields.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/ARGB8888CellDrawLib.h"
#include "graphics/ARGB8888Internal.h"

namespace vek {
namespace {

// Background fill: below every command a script can add.
constexpr float kBackgroundPriority = -65537.0f;

// Truncation of a corner coordinate, saturated (zoomed coordinates can
// leave the 32-bit range); NaN counts as 0.
inline int32_t TruncCorner(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// The opacity class of a command: whether it hides everything below it
// where it covers. Modes whose result depends on the pixel below (screen,
// add, subtract) are never opaque, even with a white or black source.
bool TARGB8888CellDraw::IsOpaque(const TDrawCommand& c) const {
    if (c.Kind != 0 || c.Opacity != 255) return false;
    const uint8_t m = static_cast<uint8_t>(c.Mode & 0x7F);
    const uint32_t sum = SaturatingRgbSum(c.Tint, c.AddColor);
    if (!c.Image) {
        switch (m) {
            case 1:
            case 2: return true;
            case 4:
            case 7: return sum == 0;
            case 6: return sum == 0xFFFFFF;
            default: return false;
        }
    }
    if (c.Image->HasAlpha()) return false;
    bool opaque;
    switch (m) {
        case 1:
        case 2: opaque = true; break;
        case 4:
        case 7: opaque = (c.Tint & 0xFFFFFF) == 0 && (c.AddColor & 0xFFFFFF) == 0; break;
        case 6: opaque = (c.AddColor & 0xFFFFFF) == 0xFFFFFF; break;
        default: opaque = false; break;
    }
    if (!opaque) return false;
    const float w = static_cast<float>(c.Image->Width()), h = static_cast<float>(c.Image->Height());
    for (int i = 0; i < 4; ++i)
        if (c.Quad.U[i] < 0 || c.Quad.U[i] > w || c.Quad.V[i] < 0 || c.Quad.V[i] > h) return false;
    return true;
}

void TARGB8888CellDraw::DrawCommand(const TDrawCommand& cmd, TARGB8888* target, int32_t shift, TClipWindow window) {
    const TDrawCommand* c = &cmd;
    TDrawCommand moved;
    if (shift != 0) {
        moved = cmd;
        for (float& y : moved.Quad.Y) y -= static_cast<float>(shift);
        c = &moved;
    }
    if (c->Image && c->Image->OnSelectFrame) c->Image->OnSelectFrame(c->ImageFrame);
    if (c->SecondImage && c->SecondImage->OnSelectFrame) c->SecondImage->OnSelectFrame(c->SecondFrame);
    const TDrawStyle style{c->Mode, c->Opacity, c->Tint, c->AddColor};
    switch (c->Kind) {
        case 0:
            if (c->Image)
                c->Image->DrawQuad(target, c->Quad, style, window);
            else
                target->FillQuad(c->Quad, c->Tint, c->AddColor, c->Opacity, c->Mode, window);
            break;
        case 1:
            if (c->Image)
                c->Image->DrawRuleRect(target, c->Quad.X[0], c->Quad.Y[0], c->Quad.U[0], c->Quad.V[0], c->Quad.U[2],
                                       c->Quad.V[2], c->Opacity, c->Param1, window);
            break;
        case 2:
            if (c->Image) c->Image->DrawCrossFadeQuad(target, c->SecondImage, c->Quad, c->Param1, style, window);
            break;
        case 3:
            if (c->Image) c->Image->DrawRuleQuad(target, c->SecondImage, c->Quad, c->Param1, c->Param2, style, window);
            break;
        case 4:
            if (c->Image) c->Image->DrawAlphaMaskQuad(target, c->SecondImage, c->Quad, c->Param1, style, window);
            break;
        default: break;
    }
}

// A picture drawn 1:1 along the axes, as DrawQuad passes it on to DrawRect;
// false for anything else (and for movie pictures, which pick their frame
// first).
bool TARGB8888CellDraw::RectDraw(const TDrawCommand& c, TARGB8888::TRectDraw& rect) {
    if (c.Kind != 0 || !c.Image || c.Image->OnSelectFrame) return false;
    const TQuad& q = c.Quad;
    int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = TruncCoord(q.X[i]);
        y[i] = TruncCoord(q.Y[i]);
    }
    if (!(x[0] == x[3] && x[1] == x[2] && y[0] == y[1] && y[2] == y[3] && x[0] < x[2] && y[0] < y[2] &&
          q.U[0] < q.U[2] && q.V[0] < q.V[2]))
        return false;
    const double u0 = q.U[0], v0 = q.V[0], u2 = q.U[2], v2 = q.V[2];
    if (int64_t{TruncCoord(u2 - u0)} != int64_t{x[2]} - x[0] || int64_t{TruncCoord(v2 - v0)} != int64_t{y[2]} - y[0])
        return false;
    rect = {static_cast<double>(x[0]), static_cast<double>(y[0]), u0, v0, u2, v2,
            TDrawStyle{c.Mode, c.Opacity, c.Tint, c.AddColor}};
    return true;
}

namespace {

// Columns between two boxes; 0 or less where they share columns or touch.
int32_t ColumnsBetween(const TARGB8888CellDraw::TBandArea& a, const TARGB8888CellDraw::TBandArea& b) {
    return std::max(a.left, b.left) - std::min(a.right, b.right);
}

// How much a box grows in pixels when another is added to it.
int64_t Growth(TARGB8888CellDraw::TBandArea a, const TARGB8888CellDraw::TBandArea& b) {
    const int64_t before = int64_t{a.right - a.left} * (a.bottom - a.top);
    a.Add(b);
    return int64_t{a.right - a.left} * (a.bottom - a.top) - before;
}

}  // namespace

void TARGB8888CellDraw::TBandAreas::Add(const TBandArea& a) {
    if (a.Empty()) return;
    TBandArea& first = box[0];
    TBandArea& second = box[1];
    if (first.Empty())
        first = a;
    else if (ColumnsBetween(first, a) < kApart)
        first.Add(a);
    else if (second.Empty())
        second = a;
    else if (ColumnsBetween(second, a) < kApart)
        second.Add(a);
    else
        (Growth(first, a) <= Growth(second, a) ? first : second).Add(a);
    // A box grown near (or over) the other takes it in.
    if (!second.Empty() && ColumnsBetween(first, second) < kApart) {
        first.Add(second);
        second = {};
    }
}

TARGB8888CellDraw::TBandArea TARGB8888CellDraw::WholeBand(int32_t band) const {
    const int32_t top = band * kBandRows;
    return {0, width_, top, std::min(height_, top + kBandRows)};
}

// The part of a band a command may write: the box of its corners with a
// margin for the rounding of the draw routines, within the band.
TARGB8888CellDraw::TBandArea TARGB8888CellDraw::AreaOf(const TDrawCommand& c, int32_t band) const {
    const TBandArea whole = WholeBand(band);
    const TQuad& q = c.Quad;
    const float minX = std::min({q.X[0], q.X[1], q.X[2], q.X[3]});
    const float maxX = std::max({q.X[0], q.X[1], q.X[2], q.X[3]});
    const float minY = std::min({q.Y[0], q.Y[1], q.Y[2], q.Y[3]});
    const float maxY = std::max({q.Y[0], q.Y[1], q.Y[2], q.Y[3]});
    if (!(minX >= -1e6f && maxX <= 1e6f && minY >= -1e6f && maxY <= 1e6f)) return whole;
    const auto left = static_cast<int32_t>(std::floor(minX)) - 2;
    const auto right = static_cast<int32_t>(std::ceil(maxX)) + 2;
    const auto top = static_cast<int32_t>(std::floor(minY)) - 2;
    const auto bottom = static_cast<int32_t>(std::ceil(maxY)) + 2;
    return {std::clamp(left, 0, width_), std::clamp(right, 0, width_), std::clamp(top, whole.top, whole.bottom),
            std::clamp(bottom, whole.top, whole.bottom)};
}

// The part of a band a picture blended 1:1 may write, narrowed to the
// rows and columns there that hold a pixel with alpha: a transparent pair of
// pixels leaves the screen as it was, and a pixel beside ink is within the
// margin. A figure's transparent corners are then not redrawn as it moves
// or fades. Only for pictures whose pixels have stood unchanged for some
// frames (see InkRows); the caller vouches that the picture is alive.
TARGB8888CellDraw::TBandArea TARGB8888CellDraw::InkAreaOf(const TDrawCommand& c, int32_t band) const {
    const TBandArea area = AreaOf(c, band);
    if (area.Empty() || c.Kind != 0 || !c.Image || c.SecondImage || (c.Mode & 127) != kBlend ||
        c.Serial != c.Image->Serial || c.Image->OnQueryAlpha || !c.Image->HasAlpha())
        return area;
    TARGB8888::TRectDraw rect;
    if (!RectDraw(c, rect)) return area;
    const std::vector<TARGB8888::TInkRow>* ink = c.Image->InkRows(renderStamp_);
    if (!ink) return area;
    constexpr int32_t kMargin = 3;
    const auto x0 = static_cast<int64_t>(rect.dx), y0 = static_cast<int64_t>(rect.dy);
    const auto u0 = static_cast<int64_t>(std::floor(rect.sx1)), v0 = static_cast<int64_t>(std::floor(rect.sy1));
    const auto rows = static_cast<int64_t>(ink->size());
    const int64_t firstRow = std::max<int64_t>(0, v0 + (area.top - y0) - kMargin);
    const int64_t lastRow = std::min<int64_t>(rows, v0 + (area.bottom - y0) + kMargin);
    int64_t first = INT64_MAX, last = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (int64_t v = firstRow; v < lastRow; ++v) {
        const TARGB8888::TInkRow& r = (*ink)[static_cast<size_t>(v)];
        if (r.first >= r.second) continue;
        first = std::min<int64_t>(first, r.first);
        last = std::max<int64_t>(last, r.second);
        top = std::min(top, v);
        bottom = v + 1;
    }
    if (first > last) return {};
    TBandArea narrowed;
    narrowed.left = static_cast<int32_t>(std::clamp<int64_t>(x0 + first - u0 - kMargin, area.left, area.right));
    narrowed.right = static_cast<int32_t>(std::clamp<int64_t>(x0 + last - u0 + kMargin, area.left, area.right));
    narrowed.top = static_cast<int32_t>(std::clamp<int64_t>(y0 + top - v0 - kMargin, area.top, area.bottom));
    narrowed.bottom = static_cast<int32_t>(std::clamp<int64_t>(y0 + bottom - v0 + kMargin, area.top, area.bottom));
    return narrowed.Empty() ? TBandArea{} : narrowed;
}

// The part of a band in which a command redraws when only its picture's
// serial changed, from the area the picture says changed. Only for a
// picture drawn 1:1 along the axes at whole coordinates, where a picture
// pixel lands on exactly one screen pixel; false for anything else.
bool TARGB8888CellDraw::PictureChange(const TDrawCommand& before, const TDrawCommand& now, int32_t band,
                                      TBandArea& changed) const {
    if (now.Kind != 0 || !now.Image || now.Image != before.Image || now.Serial == before.Serial) return false;
    TDrawCommand other = before;
    other.Serial = now.Serial;
    if (std::memcmp(&other, &now, sizeof(TDrawCommand)) != 0) return false;
    const TQuad& q = now.Quad;
    const auto whole = [](float v) { return v >= -1e6f && v <= 1e6f && std::floor(v) == v; };
    if (!(q.X[0] == q.X[3] && q.X[1] == q.X[2] && q.Y[0] == q.Y[1] && q.Y[2] == q.Y[3])) return false;
    if (!(q.X[0] < q.X[2] && q.Y[0] < q.Y[2] && q.U[0] < q.U[2] && q.V[0] < q.V[2])) return false;
    for (const float v : {q.X[0], q.X[2], q.Y[0], q.Y[2], q.U[0], q.U[2], q.V[0], q.V[2]})
        if (!whole(v)) return false;
    if (q.U[2] - q.U[0] != q.X[2] - q.X[0] || q.V[2] - q.V[0] != q.Y[2] - q.Y[0]) return false;
    TPictureArea area;
    if (!now.Image->ChangedSince(before.Serial, area)) return false;
    changed = {};
    if (area.Empty()) return true;
    const auto x0 = static_cast<int64_t>(q.X[0] - q.U[0]), y0 = static_cast<int64_t>(q.Y[0] - q.V[0]);
    const TBandArea rows = WholeBand(band);
    if (y0 + area.Y2 <= rows.top || y0 + area.Y1 >= rows.bottom) return true;
    changed = {static_cast<int32_t>(std::clamp<int64_t>(x0 + area.X1 - 2, 0, width_)),
               static_cast<int32_t>(std::clamp<int64_t>(x0 + area.X2 + 2, 0, width_)),
               static_cast<int32_t>(std::clamp<int64_t>(y0 + area.Y1 - 2, rows.top, rows.bottom)),
               static_cast<int32_t>(std::clamp<int64_t>(y0 + area.Y2 + 2, rows.top, rows.bottom))};
    return true;
}

// The part of a band in which two lists can compose differently. A pixel
// that no differing command of either list touches is drawn by the same
// commands in the same order, so it comes out the same. Lists of the
// same length pair their commands by place: a pair that differs touches its
// two extents, or only the area its picture changed (see PictureChange).
// Lists of other lengths that share their first and last entries differ in
// the middle, whose entries all count as changed.
TARGB8888CellDraw::TBandAreas TARGB8888CellDraw::ChangedArea(const TBandList& before, const TBandList& now,
                                                             int32_t band) const {
    const auto same = [](const TDrawCommand& a, const TDrawCommand& b) {
        return std::memcmp(&a, &b, sizeof(TDrawCommand)) == 0;
    };
    TBandAreas changed;
    if (before.count == now.count) {
        for (int32_t i = 0; i < now.count; ++i) {
            const TDrawCommand& a = before.entries[static_cast<size_t>(i)];
            const TDrawCommand& b = now.entries[static_cast<size_t>(i)];
            if (same(a, b)) continue;
            TBandArea c;
            if (!PictureChange(a, b, band, c)) {
                // The last frame's picture is known to be alive only when it
                // is this frame's too.
                c = a.Image == b.Image ? InkAreaOf(a, band) : AreaOf(a, band);
                c.Add(InkAreaOf(b, band));
            }
            changed.Add(c);
        }
        return changed;
    }
    const int32_t shorter = std::min(before.count, now.count);
    int32_t head = 0;
    while (head < shorter && same(before.entries[static_cast<size_t>(head)], now.entries[static_cast<size_t>(head)]))
        ++head;
    int32_t tail = 0;
    while (tail < shorter - head && same(before.entries[static_cast<size_t>(before.count - 1 - tail)],
                                         now.entries[static_cast<size_t>(now.count - 1 - tail)]))
        ++tail;
    for (int32_t i = head; i < before.count - tail; ++i) changed.Add(AreaOf(before.entries[static_cast<size_t>(i)], band));
    for (int32_t i = head; i < now.count - tail; ++i) changed.Add(InkAreaOf(now.entries[static_cast<size_t>(i)], band));
    return changed;
}

void TARGB8888CellDraw::DrawArea(int32_t band, TInterlace interlace, TBandArea area) {
    const TBandList& list = current_[static_cast<size_t>(band)];
    const TClipWindow onScreen{area.top, area.bottom, interlace, area.left, area.right};
    // A command that misses the redrawn area writes nothing there (a
    // movie picture still picks its frame, so it is drawn). Every
    // command of a band reaches into it: a whole band has none.
    const TBandArea whole = WholeBand(band);
    const bool partial = area.left > 0 || area.right < width_ || area.top > whole.top || area.bottom < whole.bottom;
    const auto idle = [&](const TDrawCommand& c) {
        if (!partial) return false;
        if ((c.Image && c.Image->OnSelectFrame) || (c.SecondImage && c.SecondImage->OnSelectFrame)) return false;
        const TBandArea at = AreaOf(c, band);
        return at.right <= area.left || at.left >= area.right || at.bottom <= area.top || at.top >= area.bottom;
    };
    for (int32_t i = 0; i < list.count; ++i) {
        const TDrawCommand& c = list.entries[static_cast<size_t>(i)];
        if (idle(c)) continue;
        // A picture copied and one blended over it go in one pass, also
        // when commands between them draw nothing in these columns (the
        // background, a figure standing elsewhere, a moving one).
        int32_t next = i + 1;
        while (next < list.count && idle(list.entries[static_cast<size_t>(next)])) ++next;
        TARGB8888::TRectDraw below, above;
        if (next < list.count && RectDraw(c, below) &&
            RectDraw(list.entries[static_cast<size_t>(next)], above) &&
            c.Image->DrawRectPair(screen_.get(), below, *list.entries[static_cast<size_t>(next)].Image, above,
                                  onScreen)) {
            i = next;
            continue;
        }
        DrawCommand(c, screen_.get(), 0, onScreen);
    }
}

// Each box is drawn on its own: a box is composed from the band's first
// command up, whatever the screen held, and the boxes share no column.
void TARGB8888CellDraw::DrawBand(int32_t band, bool throughBuffer, TInterlace interlace, const TBandAreas& area) {
    if (!throughBuffer) {
        for (const TBandArea& box : area.box)
            if (!box.Empty()) DrawArea(band, interlace, box);
        return;
    }
    const TBandList& list = current_[static_cast<size_t>(band)];
    const int32_t top = band * kBandRows;
    const int32_t rows = std::min(kBandRows, height_ - top);
    // Through the band buffer the whole band is drawn: the buffer holds
    // only this frame's band.
    const TClipWindow onScreen{top, top + rows, interlace};
    // Row k of the band buffer is screen row top + k: the interlace field
    // is the screen's.
    const TClipWindow inBuffer{0, rows, TInterlace{interlace.Active, interlace.Parity ^ (top & 1)}};
    for (int32_t i = 0; i < list.count; ++i)
        DrawCommand(list.entries[static_cast<size_t>(i)], bandBuffer_.get(), top, inBuffer);
    if (DebugBands) {
        const int64_t ms = DebugClock ? DebugClock() : 0;
        const uint32_t green = static_cast<uint32_t>(((ms % 250) + 250) % 250 * 255 / 250);
        bandBuffer_->FillRect(0xFF000000u | green << 8, 1, inBuffer, 0, 0, 8, std::min(8, rows));
    }
    if (smoothCount_[static_cast<size_t>(band)] < 1) {
        bandBuffer_->DrawRect(screen_.get(), 0, top, 0, 0, width_, rows, TDrawStyle{1, 255, 0xFFFFFF, 0}, onScreen);
        return;
    }
    bandBuffer_->AverageOnto(screen_.get(), 0, top, 0, 0, width_, rows, interlace);
    if (width_ & 1) {
        // The pair-wise average leaves an odd last column; do it here.
        for (int32_t k = 0; k < rows; ++k) {
            const int32_t y = top + k;
            if (!interlace.Writes(y)) continue;
            uint32_t& d = screen_->ScanLine(y)[width_ - 1];
            const uint32_t s = bandBuffer_->ScanLine(k)[width_ - 1];
            d = ((s >> 1) & 0x7F7F7F7Fu) + ((d >> 1) & 0x7F7F7F7Fu);
        }
    }
}

bool TARGB8888CellDraw::RenderUnchanged(uint32_t background, int32_t maxPriority) {
    if (commandCount_ != 0 || lastCount_ < 0 || !sameAsLast_ || lastZoomed_ || maxPriority != lastMaxPriority_ ||
        background != lastBackground_ || !NothingPending())
        return false;
    bandsRedrawn_ = 0;
    return true;
}

void TARGB8888CellDraw::Render(uint32_t background, TInterlace interlace, int32_t maxPriority, double zoomX,
                               double zoomY) {
    static std::atomic<uint64_t> renders{0};
    renderStamp_ = ++renders;
    lastBackground_ = background;
    // The background fill always has its slot (the scene cannot take it).
    if (TDrawCommand* c = NewCommand(kBackgroundPriority, kMaxCommands)) {
        c->Kind = 0;
        c->Mode = 2;
        c->Quad = TQuad{};
        const float w = static_cast<float>(width_), h = static_cast<float>(height_);
        c->Quad.X[1] = c->Quad.X[2] = w;
        c->Quad.Y[2] = c->Quad.Y[3] = h;
        c->Tint = background & 0xFFFFFF;
        c->Opacity = 255;
        Commit();
    }
    const bool zoomed = zoomX != 1.0 || zoomY != 1.0;
    commandsRepeated_ = sameAsLast_ && commandCount_ == lastCount_;
    if (sameAsLast_ && commandCount_ == lastCount_ && !zoomed && !lastZoomed_ && maxPriority == lastMaxPriority_ &&
        NothingPending()) {
        // The same commands as last frame and every band presented: the
        // band lists already are this frame's.
        bandsRedrawn_ = 0;
        commandCount_ = 0;
        return;
    }
    lastCount_ = commandCount_;
    lastMaxPriority_ = maxPriority;
    lastZoomed_ = zoomed;
    const bool smooth = smoothRequest_;
    smoothRequest_ = false;
    for (TBandList& l : current_) l.count = 0, l.changed = false;

    // Zoom about the screen centre, except screen-fixed commands and the
    // background.
    if (zoomed) {
        const int64_t limit = int64_t{ZoomLimit} * 256;
        const double cx = width_ / 2.0, cy = height_ / 2.0;
        for (int32_t i = 0; i < commandCount_; ++i) {
            TDrawCommand& c = commands_[static_cast<size_t>(i)];
            const int64_t key = sortKeys_[static_cast<size_t>(i)];
            if (c.Kind == 1 || key <= -16777216 || key >= limit) continue;
            for (int k = 0; k < 4; ++k) {
                c.Quad.X[k] = static_cast<float>(cx + zoomX * (c.Quad.X[k] - cx));
                c.Quad.Y[k] = static_cast<float>(cy + zoomY * (c.Quad.Y[k] - cy));
            }
        }
    }

    // The keys are unique and carry the command's index in their low byte,
    // so sorting the keys alone gives the drawing order.
    std::array<int64_t, kMaxCommands> order;
    std::copy_n(sortKeys_.begin(), commandCount_, order.begin());
    std::sort(order.begin(), order.begin() + commandCount_);

    const int64_t maxKey = int64_t{maxPriority & 0xFFFFFF} * 256;
    for (int32_t n = 0; n < commandCount_; ++n) {
        const int64_t key = order[static_cast<size_t>(n)];
        if (key >= maxKey) break;
        const auto index = static_cast<int32_t>(key & 255);
        const TDrawCommand& c = commands_[static_cast<size_t>(index)];
        const TQuad& q = c.Quad;
        if (q.X[0] == q.X[1] && q.X[1] == q.X[2] && q.X[2] == q.X[3]) continue;
        if (q.Y[0] == q.Y[1] && q.Y[1] == q.Y[2] && q.Y[2] == q.Y[3]) continue;
        const float minX = std::min({q.X[0], q.X[1], q.X[2], q.X[3]});
        const float maxX = std::max({q.X[0], q.X[1], q.X[2], q.X[3]});
        const float minY = std::min({q.Y[0], q.Y[1], q.Y[2], q.Y[3]});
        const float maxY = std::max({q.Y[0], q.Y[1], q.Y[2], q.Y[3]});
        if (TruncCorner(maxX) < 0 || TruncCorner(minX) > width_ - 1 || TruncCorner(maxY) < 0 ||
            TruncCorner(minY) > height_ - 1)
            continue;
        if (c.Opacity == 0) continue;
        const bool opaque = IsOpaque(c);
        const int32_t firstBand = std::clamp(TruncCorner(minY) / kBandRows, 0, bandCount_ - 1);
        const int32_t lastBand = std::clamp(TruncCorner(maxY) / kBandRows, 0, bandCount_ - 1);
        for (int32_t b = firstBand; b <= lastBand; ++b) {
            TBandList& list = current_[static_cast<size_t>(b)];
            if (opaque) {
                // The band's outer corners: a picture drawn along the axes
                // covers its quad's pixels up to, not including, the right
                // and bottom edges, so one ending on the band's last column
                // or row leaves that column or row to what lies below.
                const double top = b * kBandRows;
                const double bottom = std::min(top + kBandRows, static_cast<double>(height_));
                const double right = width_;
                if (QuadContains(q, 0, top) && QuadContains(q, right, top) && QuadContains(q, right, bottom) &&
                    QuadContains(q, 0, bottom))
                    list.count = 0;
            }
            if (list.count >= kBandCapacity) continue;
            TDrawCommand& e = list.entries[static_cast<size_t>(list.count++)];
            e = c;
            e.Kind &= 127;
            // A frame number reaches only a picture with a frame hook (a
            // movie); for any other picture it changes no pixel. A still
            // picture shown by an animation steps its frame from 0 to 1 and
            // back every second, which would otherwise redraw its bands
            // twice a second in a scene where nothing moves.
            if (!e.Image || !e.Image->OnSelectFrame) e.ImageFrame = 0;
            if (!e.SecondImage || !e.SecondImage->OnSelectFrame) e.SecondFrame = 0;
        }
    }

    for (int32_t b = 0; b < bandCount_; ++b) {
        if (forcedDirty_[static_cast<size_t>(b)]) current_[static_cast<size_t>(b)].changed = true;
        forcedDirty_[static_cast<size_t>(b)] = 0;
    }

    bandsRedrawn_ = 0;
    for (int32_t b = 0; b < bandCount_; ++b) {
        const size_t i = static_cast<size_t>(b);
        const TBandList& cur = current_[i];
        const TBandList& prev = previous_[i];
        const bool same =
            cur.count == prev.count && std::memcmp(cur.entries.data(), prev.entries.data(),
                                                   sizeof(TDrawCommand) * static_cast<size_t>(cur.count)) == 0;
        // What changed: a marked band or an afterimage takes the whole band
        // (the screen was changed outside the commands).
        TBandAreas change;
        if (cur.changed || smoothCount_[i] >= 1)
            change.Add(WholeBand(b));
        else if (!same)
            change = ChangedArea(prev, cur, b);
        std::array<TBandAreas, 3>& recent = changed_[i];
        recent = {change, recent[0], recent[1]};
        pending_[i] = {};
        // A list that differs only where its pictures changed outside this
        // band is a band that did not change.
        if (!change.Empty()) presentCount_[i] = 4;
        if (presentCount_[i] <= 0) continue;
        if (--presentCount_[i] <= 0) continue;
        if (smoothCount_[i] > 0) --smoothCount_[i];
        if (smooth) smoothCount_[i] = 16;
        const bool throughBuffer = smoothCount_[i] > 0 || DebugBands;
        // A change is redrawn on three frames (both interlace fields, every
        // back buffer): the area of the last three changes together.
        TBandAreas area;
        for (const TBandAreas& c : recent) area.Add(c);
        if (throughBuffer) area = {{WholeBand(b)}};
        pending_[i] = area;
        DrawBand(b, throughBuffer, interlace, area);
        ++bandsRedrawn_;
    }

    std::swap(previous_, current_);
    commandCount_ = 0;
    sameAsLast_ = true;
}

// No band marked, pending, smoothing or asking for an afterimage, and no
// change still carried: a frame with the same commands draws nothing.
bool TARGB8888CellDraw::NothingPending() const {
    if (smoothRequest_ || DebugBands) return false;
    for (int32_t b = 0; b < bandCount_; ++b) {
        const size_t i = static_cast<size_t>(b);
        if (forcedDirty_[i] || presentCount_[i] > 0 || smoothCount_[i] > 0) return false;
        for (const TBandAreas& c : changed_[i])
            if (!c.Empty()) return false;
    }
    return true;
}

void PresentRows(const TARGB8888& picture, const TSurfaceDesc& surface, int32_t top, int32_t bottom, int32_t dx,
                 int32_t dy, TInterlace interlace, int32_t left, int32_t right) {
    const int32_t width = picture.Width();
    const int32_t group = surface.BitCount == 32 ? 2 : surface.BitCount == 16 && surface.GreenMask == 0x07E0 ? 4 : 1;
    // Columns go out in whole groups counted from the left edge.
    left = std::clamp(left, 0, width);
    right = std::clamp(right, left, width);
    left -= left % group;
    right = std::min(width, right + (group - right % group) % group);
    if (left >= right) return;
    picture.CopyToSurface(surface, left, top, right, bottom, dx + left, dy + top, interlace);
    if (right < width || width % group == 0 || width < group) return;
    const int32_t last = width - group;
    picture.CopyToSurface(surface, last, top, width, bottom, dx + last, dy + top, interlace);
}

bool TARGB8888CellDraw::PresentToSurface(IPresentTarget& target, int32_t dx, TInterlace interlace, bool force,
                                         int32_t dy) {
    bool pending = force;
    for (int32_t b = 0; b < bandCount_ && !pending; ++b) pending = presentCount_[static_cast<size_t>(b)] > 0;
    // Nothing changed: no copy and no presentation; the display keeps it.
    if (!pending) return true;
    TSurfaceDesc surface;
    if (!target.LockBackSurface(surface)) return false;
    if (force) {
        // A forced present replaces whatever the surface held (after a mode
        // switch, a restore, a dialog): every row, whatever the interlace
        // field.
        PresentRows(*screen_, surface, 0, height_, dx, dy, TInterlace{});
        target.UnlockBackSurface();
        target.PresentBackSurface(true);
        return true;
    }
    // What was converted is all the display has to show anew: a rectangle
    // per band, joined down the screen where bands share their columns.
    // The bands go bottom first, as the last ones composed are still in the
    // processor's cache, and each is offered to the target as soon as it
    // is converted, while it still is.
    presented_.clear();
    int32_t first = bandCount_, last = -1;
    for (int32_t b = bandCount_ - 1; b >= 0; --b) {
        if (presentCount_[static_cast<size_t>(b)] <= 0) continue;
        first = b;
        last = std::max(last, b);
        for (const TBandArea& c : pending_[static_cast<size_t>(b)].box) {
            if (c.Empty()) continue;
            PresentRows(*screen_, surface, c.top, c.bottom, dx, dy, interlace, c.left, c.right);
            const TPresentRect r{dx + c.left, dy + c.top, dx + c.right, dy + c.bottom};
            target.TakeBackSurfacePart(r);
            if (!presented_.empty() && presented_.back().x1 == r.x1 && presented_.back().x2 == r.x2 &&
                presented_.back().y1 == r.y2)
                presented_.back().y1 = r.y1;
            else
                presented_.push_back(r);
        }
    }
    std::reverse(presented_.begin(), presented_.end());
    target.UnlockBackSurface();
    if (presented_.empty()) {
        const int32_t bottom = last < 0 ? height_ : std::min(height_, (last + 1) * kBandRows);
        const int32_t top = last < 0 ? 0 : first * kBandRows;
        presented_.push_back({dx, dy + top, dx + width_, dy + bottom});
    }
    target.PresentBackSurfaceRects(true, presented_);
    return true;
}

}  // namespace vek
