// The scroll bar widget (see ScrollBarLib.h).
//
// Script values reach the placement and the drag unchecked, so every product
// and sum of them is taken in 64 bits and saturated back to 32: a maximum of
// two billion must not wrap the thumb to the other end of the screen.
#include "text/ScrollBarLib.h"

#include <algorithm>
#include <cmath>

#include "base/RandomTable.h"
#include "scene/ImageEase.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Clamps a 64-bit value into the int32_t range instead of letting it wrap.
int32_t Saturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives 4.
// NaN (r != r) gives 0, and values beyond the int32_t range saturate.
int32_t RoundEven(double v) {
    const double r = std::nearbyint(v);
    if (r != r) return 0;
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// num / den (den > 0) rounded to the nearest integer, halves to even.
int64_t DivideRoundEven(int64_t num, int64_t den) {
    // C++ division truncates toward zero, so a negative remainder is moved up into [0, den) and
    // the quotient moved down to match. For -7/2: q=-3, r=-1 becomes r=1, q=-4. Then twice equals
    // den and q is even, so the result stays -4.
    int64_t q = num / den;
    int64_t r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    const int64_t twice = 2 * r;
    // Halves go to the even quotient. For 5/2: q=2, r=1, twice equals den and q is even, so the
    // result is 2. For 7/2 the result is 4.
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    return q;
}

// Counts a timer down by step without going below 0. The 64-bit subtraction keeps a negative step
// from overflowing.
int32_t Remaining(int32_t remaining, int32_t step) {
    return Saturate(std::max<int64_t>(0, static_cast<int64_t>(remaining) - step));
}

}  // namespace

// Progress runs from 0 to 1024; below that range the start is returned, at or past the end the
// target. Type 6 is this file's own ease-out curve, 1 - (1 - t)^2.4. At progress 512, e is about
// 0.81, so 0 to 100 gives 81. With shake, a random offset is added that scales down to nothing as
// t reaches 1.
int32_t ScrollBarEase(int32_t a, int32_t b, uint8_t type, int32_t progress, TRandomTable* shake) {
    if (progress < 0) return a;
    if (progress >= 1024) return b;
    if (type != 6) return Ease(a, b, progress, 100, type, nullptr);
    const float t = static_cast<float>(progress) / 1024.0f;
    const float e = 1.0f - std::pow(1.0f - t, 2.4f);
    float v = static_cast<float>(a) * (1.0f - e) + static_cast<float>(b) * e;
    if (shake) v += static_cast<float>(shake->RandomInt(40) - 20) * (1.0f - t);
    return RoundEven(static_cast<double>(v));
}

// The hit hook makes hit tests on the thumb answer with the track's test. Reset runs last, after
// both pictures exist, because it forwards to them.
TImageScrollBar::TImageScrollBar(IAnimationSound* sound, IStreamClock* streams)
    : thumb_(std::make_unique<TImageLib>(sound, streams)), track_(std::make_unique<TImageLib>(sound, streams)) {
    // The whole track counts as the thumb.
    thumb_->SetHitTestHook(&TImageScrollBar::TrackHit, this);
    Reset();
}

TImageScrollBar::~TImageScrollBar() = default;

// Static trampoline: self is the bar registered in the constructor.
bool TImageScrollBar::TrackHit(void* self, uint32_t inputMask, int32_t x, int32_t y) {
    return static_cast<TImageScrollBar*>(self)->track_->HitTest(inputMask, x, y);
}

void TImageScrollBar::SetEngine(const TEngineContext* engine) {
    thumb_->SetEngine(engine);
    track_->SetEngine(engine);
    // Without an engine shake_ is null, so type-6 moves do not shake.
    shake_ = engine ? &engine->random : nullptr;
}

// The fields are cleared before the setters below, because those setters forward to the pictures
// and call Placement. FadeTo(255, 0) copies ToAlpha into FromAlpha, so FromAlpha ends at 255, not
// the 0 set above. EaseType is set before MoveTo, and MoveTo with time 0 jumps X, Y and Z to 0.
void TImageScrollBar::Reset() {
    thumb_->Reset();
    track_->Reset();
    X = Y = Z = 0;
    Alpha = 255;
    Vertical = 0;
    ThumbFile.clear();
    TrackFile.clear();
    Position = 0;
    Max = 100;
    for (std::string& t : UserTexts) t.clear();
    UserInts = {};
    Blocking = 0;
    FromX = FromY = FromZ = ToX = ToY = ToZ = 0;
    MoveRemaining = MoveDuration = 0;
    FromAlpha = 0;
    ToAlpha = 255;
    FadeRemaining = FadeDuration = 0;
    ThumbW = ThumbH = TrackW = TrackH = 0;
    Start = 0;
    End = 1;
    changed_ = false;
    SetInputMask(255);
    SetDisplayMask(255);
    FadeTo(255, 0);
    EaseType = 1;
    MoveTo(0, 0, 0, 0);
}

// Geometry must follow the picture loads, because it reads their sizes.
bool TImageScrollBar::Load(const std::string& thumbFile, const std::string& trackFile, bool vertical) {
    Reset();
    Vertical = vertical ? 1 : 0;
    thumb_->Load(thumbFile);
    track_->Load(trackFile);
    ThumbFile = CutSjis(thumbFile, 127);
    TrackFile = CutSjis(trackFile, 127);
    Geometry();
    return true;
}

// A picture with neither a positive width nor a positive height keeps the previous size. The
// thumb's centre travels from Start to End. With a thumb length of 20 and a track length of 200,
// Start is 10 and End is 190. A track no longer than the thumb gets End = Start + 1, so the span
// stays at least 1.
void TImageScrollBar::Geometry() {
    auto take = [](const TImageLib& image, int32_t& w, int32_t& h) {
        if (image.Width() <= 0 && image.Height() <= 0) return;
        w = image.Width();
        h = image.Height();
    };
    take(*thumb_, ThumbW, ThumbH);
    take(*track_, TrackW, TrackH);
    const int32_t thumbLength = Vertical ? ThumbH : ThumbW;
    const int32_t trackLength = Vertical ? TrackH : TrackW;
    Start = thumbLength / 2;
    End = Saturate(static_cast<int64_t>(trackLength) - Start);
    if (Start >= End) End = Start + 1;
}

// along = Start + (End - Start) * Position / Max, with the divisor kept at least 1. With Start 10,
// End 190, Position 50 and Max 100, along is 100. A horizontal thumb of width 20 then sits at X +
// 90, centred across the track, with a Z ten above the track's.
void TImageScrollBar::Placement() {
    track_->SetPlacement(X, Y, Z, 100, 100, 0);
    const int64_t along = static_cast<int64_t>(Start) +
                          (static_cast<int64_t>(End) - Start) * Position / std::max<int32_t>(Max, 1);
    int64_t tx = 0, ty = 0;
    if (Vertical) {
        tx = static_cast<int64_t>(X) + (static_cast<int64_t>(TrackW) - ThumbW) / 2;
        ty = static_cast<int64_t>(Y) + along - ThumbH / 2;
    } else {
        tx = static_cast<int64_t>(X) + along - ThumbW / 2;
        ty = static_cast<int64_t>(Y) + (static_cast<int64_t>(TrackH) - ThumbH) / 2;
    }
    thumb_->SetPlacement(Saturate(tx), Saturate(ty), Saturate(static_cast<int64_t>(Z) + 10), 100, 100, 0);
}

void TImageScrollBar::FadePictures() {
    thumb_->FadeTo(static_cast<int32_t>(Alpha), 0);
    track_->FadeTo(static_cast<int32_t>(Alpha), 0);
}

// X and Y follow EaseType, Z moves linearly, and alpha always uses ease type 1 without shake. The
// pictures receive position and alpha before their own Update runs.
void TImageScrollBar::Update(uint32_t inputMask, int32_t step) {
    MoveRemaining = Remaining(MoveRemaining, step);
    const int32_t k = EaseProgress(MoveRemaining, MoveDuration);
    X = ScrollBarEase(FromX, ToX, EaseType, k, shake_);
    Y = ScrollBarEase(FromY, ToY, EaseType, k, shake_);
    // k is clamped so Z never passes its target.
    Z = RoundEven(FromZ + (static_cast<double>(ToZ) - FromZ) * std::clamp(k, 0, 1024) / 1024.0);

    FadeRemaining = Remaining(FadeRemaining, step);
    const int32_t f = EaseProgress(FadeRemaining, FadeDuration);
    Alpha = static_cast<uint32_t>(
        ScrollBarEase(static_cast<int32_t>(FromAlpha), static_cast<int32_t>(ToAlpha), 1, f, nullptr));

    Placement();
    FadePictures();
    track_->Update(inputMask, step);
    thumb_->Update(inputMask, step);
}

// The track is drawn first so the thumb lies over it.
void TImageScrollBar::Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX,
                           float scaleY, float rotation) {
    track_->Draw(draw, showMask, offsetX, offsetY, scaleX, scaleY, rotation);
    thumb_->Draw(draw, showMask, offsetX, offsetY, scaleX, scaleY, rotation);
}

void TImageScrollBar::PointerEvent(uint32_t inputMask, uint32_t buttons, int32_t x, int32_t y) {
    track_->PointerEvent(inputMask, buttons, x, y);
    thumb_->PointerEvent(inputMask, buttons, x, y);
    // When bit 8 of buttons is set, the pointer position drags the bar.
    if ((buttons & 8) != 0) Drag(inputMask, x, y);
}

void TImageScrollBar::Click(uint32_t inputMask, int32_t x, int32_t y) { Drag(inputMask, x, y); }

bool TImageScrollBar::HitTest(uint32_t inputMask, int32_t x, int32_t y) {
    return thumb_->HitTest(inputMask, x, y) || track_->HitTest(inputMask, x, y);
}

// The drag is ignored when the input masks share no bit or the pointer is off the track. With
// Start 10, End 190 and Max 100, a pointer at X + 100 gives p = 100, along = 90 and span = 180, so
// 90 * 100 / 180 = 50.
void TImageScrollBar::Drag(uint32_t inputMask, int32_t x, int32_t y) {
    if ((inputMask & InputMask) == 0 || !track_->HitTest(inputMask, x, y)) return;
    const int64_t p = Vertical ? static_cast<int64_t>(y) - Y : static_cast<int64_t>(x) - X;
    const int64_t span = std::max<int64_t>(static_cast<int64_t>(End) - Start, 1);
    // Before the track's start the result is 0, past its end Max: clamping
    // the distance first keeps the product inside 64 bits.
    const int64_t along = std::clamp<int64_t>(p - Start, 0, span);
    // along is at most span, so along * Max fits in 64 bits.
    const int64_t v = std::clamp<int64_t>(DivideRoundEven(along * Max, span), 0, Max);
    if (v == Position) return;
    changed_ = true;
    SetPosition(static_cast<int32_t>(v));
}

// The placement is refreshed either way, but OnChange fires only when the clamped value differs.
void TImageScrollBar::SetPosition(int32_t v) {
    v = std::clamp(v, 0, Max);
    if (v == Position) {
        Placement();
        return;
    }
    Position = v;
    Placement();
    if (OnChange) OnChange();
}

// Sets neither changed_ nor OnChange.
void TImageScrollBar::SetPositionQuiet(int32_t v) {
    Position = std::clamp(v, 0, Max);
    Placement();
}

// A non-positive value is ignored, so Max stays at least 1, and Position shrinks to fit the new
// maximum.
void TImageScrollBar::SetMax(int32_t v) {
    if (v <= 0) return;
    Max = v;
    Position = std::min(Position, v);
    Placement();
}

// The move starts from the current X, Y and Z, and Update counts MoveRemaining down by each step.
// Time 0 jumps straight to the target.
void TImageScrollBar::MoveTo(int32_t x, int32_t y, int32_t time, int32_t z) {
    FromX = X;
    FromY = Y;
    FromZ = Z;
    ToX = x;
    ToY = y;
    ToZ = z;
    if (time == 0) {
        X = x;
        Y = y;
        Z = z;
    }
    MoveDuration = MoveRemaining = time;
    Placement();
}

void TImageScrollBar::FadeTo(int32_t alpha, int32_t time) {
    // From the previous target, not the current opacity: a fade started
    // during another jumps to the old target first.
    FromAlpha = ToAlpha;
    ToAlpha = static_cast<uint32_t>(alpha);
    if (time == 0) Alpha = static_cast<uint32_t>(alpha);
    FadeDuration = FadeRemaining = time;
    FadePictures();
}

void TImageScrollBar::SetInputMask(uint32_t bits) {
    InputMask = bits;
    thumb_->SetInputGroups(bits);
    track_->SetInputGroups(bits);
}

void TImageScrollBar::SetDisplayMask(uint32_t bits) {
    DisplayMask = bits;
    thumb_->SetDisplayGroups(bits);
    track_->SetDisplayGroups(bits);
}

void TImageScrollBar::FadeIn() {
    thumb_->FadeIn();
    track_->FadeIn();
}

void TImageScrollBar::FadeOut() {
    thumb_->FadeOut();
    track_->FadeOut();
}

void TImageScrollBar::Show() {
    thumb_->Show();
    track_->Show();
}

// Geometry is recomputed because the picture sizes it reads may have changed.
void TImageScrollBar::Remember() {
    thumb_->Remember();
    track_->Remember();
    Geometry();
}

void TImageScrollBar::Reload() {
    thumb_->Reload();
    track_->Reload();
    Geometry();
}

// Returns changed_ and clears it. Only Drag sets it, so each drag change is reported once.
bool TImageScrollBar::ClaimChange() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

// ---- the saved record ------------------------------------------------------

void TImageScrollBar::WriteRecord(ByteWriter& out) const {
    // The field order and the zero gaps (8, 4 and 76 bytes) must match ReadRecord byte for byte.
    out.I32(X);
    out.I32(Y);
    out.I32(Z);
    out.U32(Alpha);
    out.U32(Vertical);
    out.ShortString(ThumbFile, 128);
    out.ShortString(TrackFile, 128);
    out.I32(Position);
    out.I32(Max);
    out.Zeros(8);
    for (const std::string& t : UserTexts) out.ShortString(t, 65);
    for (int32_t v : UserInts) out.I32(v);
    out.U32(InputMask);
    out.U32(DisplayMask);
    out.I32(0);  // a drag counter that nothing reads
    out.U8(Blocking);
    for (int32_t v : {FromX, FromY, FromZ, ToX, ToY, ToZ, MoveRemaining, MoveDuration}) out.I32(v);
    out.U32(FromAlpha);
    out.U32(ToAlpha);
    out.I32(FadeRemaining);
    out.I32(FadeDuration);
    out.U8(EaseType);
    out.Zeros(76);
}

bool TImageScrollBar::ReadRecord(ByteReader& in) {
    // Refuses before reading anything when fewer than kRecordSize bytes remain.
    if (in.Remaining() < kRecordSize) return false;
    X = in.I32();
    Y = in.I32();
    Z = in.I32();
    Alpha = in.U32();
    Vertical = in.U32();
    // A length byte larger than its field is cut to the field.
    ThumbFile = in.ShortString(128);
    TrackFile = in.ShortString(128);
    Position = in.I32();
    Max = in.I32();
    in.Skip(8);
    for (std::string& t : UserTexts) t = in.ShortString(65);
    for (int32_t& v : UserInts) v = in.I32();
    InputMask = in.U32();
    DisplayMask = in.U32();
    in.Skip(4);
    Blocking = in.U8();
    for (int32_t* v : {&FromX, &FromY, &FromZ, &ToX, &ToY, &ToZ, &MoveRemaining, &MoveDuration}) *v = in.I32();
    FromAlpha = in.U32();
    ToAlpha = in.U32();
    FadeRemaining = in.I32();
    FadeDuration = in.I32();
    EaseType = in.U8();
    in.Skip(76);
    // A damaged maximum would divide by zero (0) or turn the bar round
    // (negative) in the placement.
    Max = std::max(Max, 1);
    Position = std::clamp(Position, 0, Max);
    return in.Ok();
}

void TImageScrollBar::SaveState(ByteWriter& out) {
    WriteRecord(out);
    thumb_->SaveState(out);
    track_->SaveState(out);
}

// Reset runs first, and again on failure, so a failed load leaves defaults rather than a half-read
// record. On success, Geometry recomputes Start and End from the loaded pictures. Placement and
// FadePictures then push the restored position and alpha to them.
bool TImageScrollBar::LoadState(ByteReader& in) {
    Reset();
    if (!ReadRecord(in) || !thumb_->LoadState(in) || !track_->LoadState(in)) {
        Reset();
        return false;
    }
    Geometry();
    Placement();
    FadePictures();
    return true;
}

}  // namespace vek
