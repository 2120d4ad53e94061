// The compositor's command side: creation and size, adding draw commands,
// the changed-band bookkeeping and saving the screen. Composing the bands
// and presenting them is in ARGB8888CellDrawRender.cpp.
//
// Commands are fixed-size records. Their coordinates are made whole when
// they are added, so that a band's list compares equal from frame to frame
// whenever the same things are drawn at the same places.
#include "graphics/ARGB8888CellDrawLib.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>

namespace vek {

// Examples: 2.5 gives 3 and 2.4 gives 2. For -2.5, v = 65533.5 rounds to 65534, giving -2. Below
// -65536, v is negative and halves go down: -65538.5 gives v = -2.5, then -3, so -65539.
int32_t RoundPriorityFull(double x) {
    if (std::isnan(x)) return 0;
    double r;
    if (x >= 0) {
        r = std::trunc(x + 0.5);
    } else {
        // RoundCoord(x + 65536) - 65536: halves of negative values go up as
        // long as x + 65536 stays positive.
        const double v = x + 65536.0;
        r = (v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)) - 65536.0;
    }
    // Values past the 32-bit range saturate instead of overflowing in the cast.
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// Sizing at construction means the screen and band buffers exist before any caller's SetSize.
TARGB8888CellDraw::TARGB8888CellDraw() { SetSize(128, 128); }
TARGB8888CellDraw::~TARGB8888CellDraw() = default;

// Sizes below 1 become 1. Both pictures and all per-band vectors are rebuilt. Every band is forced
// dirty so the first Render redraws the whole screen, and lastCount_ = -1 stops Commit from
// matching commands of the old size.
void TARGB8888CellDraw::SetSize(int32_t width, int32_t height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    screen_ = std::make_unique<TARGB8888>();
    screen_->SetSize(width_, height_);
    bandBuffer_ = std::make_unique<TARGB8888>();
    bandBuffer_->SetSize(width_, kBandRows);
    // Bands are counted by rounding up: height 600 gives 10 bands, 601 gives 11 (the last one only
    // 1 row tall).
    bandCount_ = (height_ + kBandRows - 1) / kBandRows;
    previous_.assign(static_cast<size_t>(bandCount_), TBandList{});
    current_.assign(static_cast<size_t>(bandCount_), TBandList{});
    forcedDirty_.assign(static_cast<size_t>(bandCount_), 1);
    smoothCount_.assign(static_cast<size_t>(bandCount_), 0);
    presentCount_.assign(static_cast<size_t>(bandCount_), 0);
    changed_.assign(static_cast<size_t>(bandCount_), {});
    pending_.assign(static_cast<size_t>(bandCount_), {});
    commandCount_ = 0;
    lastCount_ = -1;
    smoothRequest_ = false;
}

// ---- adding commands -------------------------------------------------------

TDrawCommand* TARGB8888CellDraw::NewCommand(float priority, int32_t limit) {
    // Once the limit is reached the caller gets nullptr and the command is dropped.
    if (commandCount_ >= limit) return nullptr;
    // Resetting the scratch record zeroes every field a command kind does not set, which the byte
    // comparison in Commit relies on.
    incoming_ = TDrawCommand{};
    // The add order sits in the low 8 bits; commandCount_ stays below 256, so commands of equal
    // priority sort in the order they were added. Priority 3 at index 5 gives 3 * 256 + 5 = 773.
    incomingKey_ = int64_t{RoundPriority(priority)} * 256 + commandCount_;
    return &incoming_;
}

// The command keeps its slot by add order.
void TARGB8888CellDraw::Commit() {
    const auto index = static_cast<size_t>(commandCount_++);
    TDrawCommand& slot = commands_[index];
    // After the increment, commandCount_ <= lastCount_ means the slot held a command last frame.
    // When key and bytes both match, the slot is left alone.
    if (commandCount_ <= lastCount_ && sortKeys_[index] == incomingKey_ &&
        std::memcmp(&slot, &incoming_, sizeof(TDrawCommand)) == 0)
        return;
    // Any difference clears sameAsLast_, so Render cannot take the still-scene shortcut this
    // frame.
    sameAsLast_ = false;
    slot = incoming_;
    sortKeys_[index] = incomingKey_;
}

int32_t TARGB8888CellDraw::SceneLimit() const {
    // Opening the reserve lets the graphic use all but the last slot. Otherwise the scene stops
    // kReservedCommands short, which gives 255 or 254 slots.
    return reservedOpen_ ? kMaxCommands - 1 : kMaxCommands - kReservedCommands;
}

namespace {

// Coordinates are made whole by the priority rounding, like the priority.
float RoundField(float v) { return static_cast<float>(RoundPriority(v)); }

#if defined(__SSE2__)
// RoundPriority of four floats at once when all lie where it is
// floor(x + 0.5); false (nothing written) otherwise.
bool RoundFour(float* v) {
    // This path applies only when all four values lie where RoundPriority is a plain floor(x +
    // 0.5) and the int32 conversion below stays in range.
    const __m128 x = _mm_loadu_ps(v);
    const __m128 low = _mm_set1_ps(-65536.0f), high = _mm_set1_ps(2147483520.0f);
    // A mask of 15 means all four lanes passed. Otherwise nothing is written and RoundRow falls
    // back to the scalar rule.
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(x, low), _mm_cmplt_ps(x, high))) != 15) return false;
    // Each pair is widened to double so that x + 0.5 is exact. Truncation toward zero is then
    // lowered by 1 where it came out above the value: -2.7 + 0.5 = -2.2 truncates to -2, which is
    // above -2.2, so the result is -3.
    const __m128d half = _mm_set1_pd(0.5), one = _mm_set1_pd(1.0);
    auto floorHalf = [&](__m128d d) {
        const __m128d shifted = _mm_add_pd(d, half);
        __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(shifted));
        t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, shifted), one));
        return _mm_cvtpd_ps(t);
    };
    // Lanes 0 and 1 are rounded directly. Lanes 2 and 3 are moved down first, and movelh puts the
    // four results back in order.
    const __m128 lo = floorHalf(_mm_cvtps_pd(x));
    const __m128 hi = floorHalf(_mm_cvtps_pd(_mm_movehl_ps(x, x)));
    _mm_storeu_ps(v, _mm_movelh_ps(lo, hi));
    return true;
}
#endif

void RoundRow(float* v) {
#if defined(__SSE2__)
    if (RoundFour(v)) return;
#endif
    // The scalar path uses the full rule, including saturation and the handling of values below
    // -65536.
    for (int i = 0; i < 4; ++i) v[i] = RoundField(v[i]);
}

// Positions and picture coordinates are always rounded. The mask coordinates are rounded only for
// two-picture kinds and otherwise left as they came.
void RoundQuad(TQuad& q, bool withMask) {
    RoundRow(q.X);
    RoundRow(q.Y);
    RoundRow(q.U);
    RoundRow(q.V);
    if (withMask) {
        RoundRow(q.MU);
        RoundRow(q.MV);
    }
}

// No picture gives serial 0.
uint32_t SerialOf(const TARGB8888* image) { return image ? image->Serial : 0; }

// The quad of a source rectangle drawn unscaled at (dx, dy).
TQuad RectQuad(float sx1, float sy1, float sx2, float sy2, float dx, float dy) {
    TQuad q;
    const float w = sx2 - sx1, h = sy2 - sy1;
    const float xs[4] = {dx, dx + w, dx + w, dx};
    const float ys[4] = {dy, dy, dy + h, dy + h};
    const float us[4] = {sx1, sx2, sx2, sx1};
    const float vs[4] = {sy1, sy1, sy2, sy2};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = xs[i];
        q.Y[i] = ys[i];
        q.U[i] = us[i];
        q.V[i] = vs[i];
    }
    return q;
}

}  // namespace

void TARGB8888CellDraw::AddImage(TARGB8888* image, int32_t imageFrame, uint32_t mode, uint32_t tint, uint32_t addColor,
                                 int32_t opacity, float priority, float sx1, float sy1, float sx2, float sy2, float dx,
                                 float dy) {
    // Going through AddQuad gives AddImage the same slot limit, rounding and zeroed mask
    // coordinates.
    AddQuad(RectQuad(sx1, sy1, sx2, sy2, dx, dy), image, mode, tint, addColor, opacity, priority, imageFrame);
}

void TARGB8888CellDraw::AddFill(uint32_t color, uint32_t mode, float priority, float x1, float y1, float x2, float y2) {
    TDrawCommand* c = NewCommand(priority, SceneLimit());
    if (!c) return;
    c->Kind = 0;
    c->Mode = mode;
    // The fill's own rectangle becomes the picture coordinates, running from 0 to the width and
    // height. With no picture these are only compared, never sampled.
    c->Quad = RectQuad(0, 0, x2 - x1, y2 - y1, x1, y1);
    RoundQuad(c->Quad, false);
    // The colour is split: 0x80FF0000 gives tint 0xFF0000 and opacity 128.
    c->Tint = color & 0xFFFFFF;
    c->Opacity = static_cast<int32_t>(color >> 24);
    Commit();
}

void TARGB8888CellDraw::AddRule(TARGB8888* image, int32_t progress, int32_t vague, uint32_t mode, uint32_t tint,
                                uint32_t addColor, float priority, float sx1, float sy1, float sx2, float sy2, float dx,
                                float dy) {
    // A rule rectangle keeps its progress in Opacity and its vague value in Param1, as
    // TDrawCommand's field comments describe.
    TDrawCommand* c = NewCommand(priority, SceneLimit());
    if (!c) return;
    c->Kind = 1;
    c->Mode = mode;
    c->Image = image;
    c->Quad = RectQuad(sx1, sy1, sx2, sy2, dx, dy);
    RoundQuad(c->Quad, false);
    c->Tint = tint;
    c->AddColor = addColor;
    c->Opacity = progress;
    c->Param1 = vague;
    c->Serial = SerialOf(image);
    Commit();
}

void TARGB8888CellDraw::AddQuad(const TQuad& quad, TARGB8888* image, uint32_t mode, uint32_t tint, uint32_t addColor,
                                int32_t opacity, float priority, int32_t imageFrame) {
    TDrawCommand* c = NewCommand(priority, SceneLimit());
    if (!c) return;
    c->Kind = 0;
    c->Mode = mode;
    c->Image = image;
    c->Quad = quad;
    RoundQuad(c->Quad, false);
    // A caller's quad may carry any values in the mask corners. Zeroing them keeps equal plain
    // quads byte-equal from frame to frame.
    for (int i = 0; i < 4; ++i) c->Quad.MU[i] = c->Quad.MV[i] = 0;
    c->Tint = tint;
    c->AddColor = addColor;
    c->Opacity = opacity;
    c->Serial = SerialOf(image);
    c->ImageFrame = imageFrame;
    Commit();
}

// The three two-picture kinds share one record: the second picture, its
// serial and frame, and up to two parameters.
void TARGB8888CellDraw::AddTwoPictureQuad(int32_t kind, const TQuad& quad, TARGB8888* image, TARGB8888* second,
                                          uint32_t mode, uint32_t tint, uint32_t addColor, int32_t opacity,
                                          int32_t param1, int32_t param2, float priority, int32_t imageFrame) {
    TDrawCommand* c = NewCommand(priority, SceneLimit());
    if (!c) return;
    c->Kind = kind;
    c->Mode = mode;
    c->Image = image;
    c->SecondImage = second;
    c->Quad = quad;
    RoundQuad(c->Quad, true);
    c->Tint = tint;
    c->AddColor = addColor;
    c->Opacity = opacity;
    c->Param1 = param1;
    c->Param2 = param2;
    c->Serial = SerialOf(image);
    c->SecondSerial = SerialOf(second);
    c->ImageFrame = imageFrame;
    // The second picture is given the same frame as the first.
    c->SecondFrame = imageFrame;
    Commit();
}

void TARGB8888CellDraw::AddCrossFadeQuad(const TQuad& quad, TARGB8888* image, TARGB8888* second, uint32_t mode,
                                         uint32_t tint, uint32_t addColor, int32_t opacity, int32_t progress,
                                         float priority, int32_t imageFrame) {
    // Without a second picture the command is a plain quad, and the opacity-0 skip does not apply.
    // With both pictures, opacity 0 adds nothing.
    if (!second) return AddQuad(quad, image, mode, tint, addColor, opacity, priority, imageFrame);
    if (opacity == 0) return;
    AddTwoPictureQuad(2, quad, image, second, mode, tint, addColor, opacity, progress, 0, priority, imageFrame);
}

void TARGB8888CellDraw::AddRuleQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint,
                                    uint32_t addColor, int32_t opacity, int32_t progress, int32_t vague, float priority,
                                    int32_t imageFrame) {
    if (!mask) return AddQuad(quad, image, mode, tint, addColor, opacity, priority, imageFrame);
    // A rule quad is also skipped when progress is 0.
    if (opacity == 0 || progress == 0) return;
    AddTwoPictureQuad(3, quad, image, mask, mode, tint, addColor, opacity, progress, vague, priority, imageFrame);
}

void TARGB8888CellDraw::AddAlphaMaskQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode,
                                         uint32_t tint, uint32_t addColor, int32_t opacity, int32_t strength,
                                         float priority, int32_t imageFrame) {
    // A missing mask falls back to a plain quad. Opacity 0 adds nothing.
    if (!mask) return AddQuad(quad, image, mode, tint, addColor, opacity, priority, imageFrame);
    if (opacity == 0) return;
    AddTwoPictureQuad(4, quad, image, mask, mode, tint, addColor, opacity, strength, 0, priority, imageFrame);
}

void TARGB8888CellDraw::SetSmoothRequest() { smoothRequest_ = true; }

// ---- changed-band bookkeeping ------------------------------------------------

void TARGB8888CellDraw::MarkDirty(int32_t y1, int32_t y2) {
    // Reversed rows are swapped first.
    if (y2 < y1) std::swap(y1, y2);
    // Rows outside the screen mark the nearest band, never memory beyond.
    const int32_t first = std::clamp(y1 / kBandRows, 0, bandCount_ - 1);
    const int32_t last = std::clamp(y2 / kBandRows, 0, bandCount_ - 1);
    for (int32_t b = first; b <= last; ++b) forcedDirty_[static_cast<size_t>(b)] = 1;
}

void TARGB8888CellDraw::MarkAllDirty() { std::fill(forcedDirty_.begin(), forcedDirty_.end(), 1); }

// Clears the afterimage counters of every band, as well as this frame's afterimage request.
void TARGB8888CellDraw::ClearSmooth() {
    std::fill(smoothCount_.begin(), smoothCount_.end(), 0);
    smoothRequest_ = false;
}

// Only the counts are zeroed, not the entries. With lastCount_ = -1 no command matches the last
// frame, and marking every band dirty forces a full redraw.
void TARGB8888CellDraw::Reset() {
    commandCount_ = 0;
    lastCount_ = -1;
    for (TBandList& l : previous_) l.count = 0, l.changed = false;
    for (TBandList& l : current_) l.count = 0, l.changed = false;
    ClearSmooth();
    MarkAllDirty();
}

bool TARGB8888CellDraw::SaveScreen(TMemoryStream& stream) {
    // Setting the alpha changes the screen picture itself, not a copy, before the bitmap is
    // written.
    screen_->SetAlphaRect(0, 0, width_, height_, 255);
    // An odd last column is outside the pair-wise alpha pass.
    if (width_ & 1)
        for (int32_t y = 0; y < height_; ++y) screen_->ScanLine(y)[width_ - 1] |= 0xFF000000u;
    // The result is whatever SaveBitmapToStream returns.
    return screen_->SaveBitmapToStream(stream);
}

}  // namespace vek
