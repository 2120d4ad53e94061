// The compositor's frame: Render sorts the frame's commands, spreads them
// over bands of 60 rows, compares each band's list with the last frame's and
// redraws only the bands that changed; PresentToSurface converts the bands
// still pending into the display's back surface.
//
// A band that changed is redrawn and presented on three consecutive frames
// (PresentCount 4, lowered before use), which covers double and triple
// buffering and both interlace fields.
#include <algorithm>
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

void TARGB8888CellDraw::DrawBand(int32_t band, bool throughBuffer, TInterlace interlace) {
    const TBandList& list = current_[static_cast<size_t>(band)];
    const int32_t top = band * kBandRows;
    const int32_t rows = std::min(kBandRows, height_ - top);
    const TClipWindow onScreen{top, top + rows, interlace};
    if (!throughBuffer) {
        for (int32_t i = 0; i < list.count; ++i)
            DrawCommand(list.entries[static_cast<size_t>(i)], screen_.get(), 0, onScreen);
        return;
    }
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

void TARGB8888CellDraw::Render(uint32_t background, TInterlace interlace, int32_t maxPriority, double zoomX,
                               double zoomY) {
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
    }
    const bool smooth = smoothRequest_;
    smoothRequest_ = false;
    for (TBandList& l : current_) l.count = 0, l.changed = false;

    // Zoom about the screen centre, except screen-fixed commands and the
    // background.
    if (zoomX != 1.0 || zoomY != 1.0) {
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
                const double top = b * kBandRows;
                const double bottom = std::min(top + kBandRows, static_cast<double>(height_)) - 1;
                const double right = width_ - 1;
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
        if (!same || cur.changed || smoothCount_[i] >= 1) presentCount_[i] = 4;
        if (presentCount_[i] <= 0) continue;
        if (--presentCount_[i] <= 0) continue;
        if (smoothCount_[i] > 0) --smoothCount_[i];
        if (smooth) smoothCount_[i] = 16;
        DrawBand(b, smoothCount_[i] > 0 || DebugBands, interlace);
        ++bandsRedrawn_;
    }

    std::swap(previous_, current_);
    commandCount_ = 0;
}

void PresentRows(const TARGB8888& picture, const TSurfaceDesc& surface, int32_t top, int32_t bottom, int32_t dx,
                 int32_t dy, TInterlace interlace) {
    const int32_t width = picture.Width();
    picture.CopyToSurface(surface, 0, top, width, bottom, dx, dy + top, interlace);
    const int32_t group = surface.BitCount == 32 ? 2 : surface.BitCount == 16 && surface.GreenMask == 0x07E0 ? 4 : 1;
    if (width % group == 0 || width < group) return;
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
    } else {
        for (int32_t b = 0; b < bandCount_; ++b) {
            if (presentCount_[static_cast<size_t>(b)] <= 0) continue;
            const int32_t top = b * kBandRows;
            PresentRows(*screen_, surface, top, top + kBandRows, dx, dy, interlace);
        }
    }
    target.UnlockBackSurface();
    target.PresentBackSurface(true);
    return true;
}

}  // namespace vek
