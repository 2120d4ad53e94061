// TImageLib: lifecycle, placement, the per-frame update, drawing, hit tests,
// motions, showing and hiding (see ImageLib.h).
#include "scene/ImageLib.h"

#include <cmath>
#include <typeinfo>

#include "base/Names.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "scene/ImageEase.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Clamps 64-bit intermediate results into the int32 range instead of letting them wrap.
int32_t Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Every field of the record at 0, the state Reset starts from.
TImageRecord ZeroRecord() {
    TImageRecord r;
    r.Volume = r.Alpha = 0;
    r.PointerX = r.PointerY = 0;
    r.FadeStart = r.FadeTarget = 0;
    r.EaseType = 0;
    r.InputGroups = r.DisplayGroups = 0;
    r.Speed = r.LevelGain = r.CueGroup = 0;
    r.ScaleX = r.StartScaleX = r.TargetScaleX = 0;
    r.ScaleY = r.StartScaleY = r.TargetScaleY = 0;
    return r;
}

bool HasFraction(float turns) { return turns != std::trunc(turns); }

}  // namespace

// The qualified call runs this class's Reset, which sets the starting state and pushes volume,
// channels and group into the new animation.
TImageLib::TImageLib(IAnimationSound* sound, IStreamClock* streams)
    : sound_(sound), streams_(streams), animation_(std::make_unique<TAnimationBMP>(sound)) {
    TImageLib::Reset();
}

// Puts back the pictures that filtering replaced, so the animation can release the pictures it
// took from the image cache.
TImageLib::~TImageLib() { RestoreUnfiltered(); }

// A null engine clears the data files, the random table, the message-alpha link and the caches
// together. This overwrites any files set earlier through UseDataFiles.
void TImageLib::SetEngine(const TEngineContext* engine) {
    engine_ = engine;
    files_ = engine ? &engine->files : nullptr;
    animation_->UseRandom(engine ? &engine->random : nullptr);
    animation_->FollowMessageAlpha(engine ? &engine->messageAlpha : nullptr);
    animation_->UseCaches(engine ? engine->motions : nullptr, engine ? engine->images : nullptr);
}

// The function-local static gives every engine-less object the same default-constructed settings
// for as long as the program runs.
const TSystemData& TImageLib::Settings() const {
    static const TSystemData initial;
    return engine_ ? engine_->settings : initial;
}
int32_t TImageLib::ScreenWidth() const { return Settings().ScreenWidth; }
int32_t TImageLib::ScreenHeight() const { return Settings().ScreenHeight; }

// ---- reset -----------------------------------------------------------------

void TImageLib::Reset() {
    // The unfiltered pictures are restored before the animation resets, so its entries hold their
    // own pictures again.
    RestoreUnfiltered();
    animation_->Reset();
    // Assigning through the base reference replaces only the saved-record part; the worker's own
    // members are untouched.
    static_cast<TImageRecord&>(*this) = ZeroRecord();
    // The pointer starts far off screen, so no view rectangle matches before the first pointer
    // event.
    PointerX = PointerY = -10000;
    // Twice, so that start, target and current values all agree.
    SetPlacement(0, 0, 0, 100, 100, 0);
    SetPlacement(0, 0, 0, 100, 100, 0);
    // As with the placement, the first call sets FadeStart to the old target (0) and the second
    // sets it to 255.
    FadeTo(255, 0);
    FadeTo(255, 0);
    EaseType = 1;
    // A gain of 100 gives the animation a lip gain of 1.0.
    SetLevelGain(100);
    SetVolume(255);
    SetCueGroup(2);
    InputGroups = DisplayGroups = 255;
    Speed = 100;
    for (std::string& t : filterTexts_) t.clear();
    if (sound_) {
        // Channel numbers are set only when there is a sound system. The stream count falls back
        // to kStreamChannels when there is no stream clock.
        SetStreamChannel((streams_ ? streams_->StreamChannelCount() : kStreamChannels) - 2);
        SetCueChannel(sound_->StaticChannelCount() - 4);
    }
    for (TKept& k : kept_) {
        k.data.Clear();
        k.name.clear();
    }
    // Remember is called last, so the remembered state matches the fresh reset.
    Remember();
}

// ---- placement and fades ---------------------------------------------------

void TImageLib::SetPlacement(int32_t x, int32_t y, int32_t z, int32_t scaleXPercent, int32_t scaleYPercent,
                             int32_t time) {
    // The new move starts from the current values, so a move restarted halfway continues from
    // where the object stands.
    StartX = X;
    StartY = Y;
    StartZ = Z;
    StartScaleX = ScaleX;
    StartScaleY = ScaleY;
    TargetX = x;
    TargetY = y;
    TargetZ = z;
    // Percent to 1/2000 units; huge percentages saturate instead of wrapping.
    TargetScaleX = Saturate(static_cast<int64_t>(scaleXPercent) * 20);
    // For example, 100% becomes 2000, which Update and Draw divide by 2000 to get a scale of 1.0.
    TargetScaleY = Saturate(static_cast<int64_t>(scaleYPercent) * 20);
    // A time of 0 jumps at once. A zero or negative duration also makes EaseProgress return 1024,
    // so Update lands on the target either way.
    if (time == 0) {
        X = TargetX;
        Y = TargetY;
        Z = TargetZ;
        ScaleX = TargetScaleX;
        ScaleY = TargetScaleY;
    }
    MoveDuration = MoveRemaining = time;
}

void TImageLib::FadeTo(int32_t alpha, int32_t time) {
    // From the previous target, not the current opacity: a fade started
    // during another jumps to the old target first.
    FadeStart = FadeTarget;
    FadeTarget = alpha;
    // A time of 0 sets the opacity at once; otherwise Update eases it from FadeStart.
    if (time == 0) Alpha = alpha;
    FadeDuration = FadeRemaining = time;
}

void TImageLib::SetEaseMode(uint8_t type, int32_t strength) {
    EaseType = type;
    // The strength is clamped to 0..200, so 250 is stored as 200.
    EaseStrength = strength < 0 ? 0 : strength > 200 ? 200 : strength;
}

// ---- fields handed to the animation ----------------------------------------

void TImageLib::SetVolume(int32_t v) {
    Volume = v;
    animation_->Volume = v;
}

void TImageLib::SetStreamChannel(int32_t channel) {
    StreamChannel = channel;
    animation_->LipChannel = channel;
}

void TImageLib::SetCueChannel(int32_t channel) {
    CueChannel = channel;
    animation_->SoundBase = channel;
}

void TImageLib::SetCueGroup(int32_t group) {
    CueGroup = group;
    animation_->SoundGroup = group;
}

// Negative percentages become 0, and 0 gives the same lip gain as 100. For example, 150 gives 1.5.
void TImageLib::SetLevelGain(int32_t percent) {
    LevelGain = percent < 0 ? 0 : percent;
    animation_->LipGain = LevelGain == 0 ? 1.0f : static_cast<float>(LevelGain / 100.0);
}

void TImageLib::SetHitRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    HitRect[0] = x1;
    HitRect[1] = y1;
    HitRect[2] = x2;
    HitRect[3] = y2;
}

void TImageLib::SetViewRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ViewRect[0] = x1;
    ViewRect[1] = y1;
    ViewRect[2] = x2;
    ViewRect[3] = y2;
}

// Copies volume and cue group into the animation again, for use after the animation has been reset
// or replaced.
void TImageLib::HandSettingsToAnimation() {
    animation_->Volume = Volume;
    animation_->SoundGroup = CueGroup;
}

// ---- update ----------------------------------------------------------------

double TImageLib::AlignOffsetX(double sx) const {
    // Centre alignment uses integer halving before scaling. For example, width 101 at scale 1.0
    // gives an offset of 50. Align values other than 1 and 2 mean no offset.
    const int32_t w = Width();
    return (AlignX == 1 ? w / 2 : AlignX == 2 ? w : 0) * sx;
}

double TImageLib::AlignOffsetY(double sy) const {
    const int32_t h = Height();
    return (AlignY == 1 ? h / 2 : AlignY == 2 ? h : 0) * sy;
}

void TImageLib::Update(uint32_t /*inputMask*/, int32_t step) {
    // For example, with duration 500, remaining 500 and step 100, remaining becomes 400 and
    // progress becomes 1024 - 400*1024/500 = 205.
    MoveRemaining = Saturate(std::max<int64_t>(0, static_cast<int64_t>(MoveRemaining) - step));
    const int32_t move = EaseProgress(MoveRemaining, MoveDuration);
    // Only X and Y receive the random table; depth and scale get nullptr, so ease type 6 is a
    // plain ease-out for them.
    TRandomTable* const shake = engine_ ? &engine_->random : nullptr;
    X = Ease(StartX, TargetX, move, EaseStrength, EaseType, shake);
    Y = Ease(StartY, TargetY, move, EaseStrength, EaseType, shake);
    Z = Ease(StartZ, TargetZ, move, EaseStrength, EaseType, nullptr);
    ScaleX = Ease(StartScaleX, TargetScaleX, move, EaseStrength, EaseType, nullptr);
    ScaleY = Ease(StartScaleY, TargetScaleY, move, EaseStrength, EaseType, nullptr);

    FadeRemaining = Saturate(std::max<int64_t>(0, static_cast<int64_t>(FadeRemaining) - step));
    // Type 1 at strength 100 gives a step size of 100 - 100 = 0, so fades are always plain linear,
    // whatever the object's ease mode.
    Alpha = Ease(FadeStart, FadeTarget, EaseProgress(FadeRemaining, FadeDuration), 100, 1, nullptr);

    // A hidden object keeps moving and fading, but its animation stands still.
    if (Visible == 0) return;

    // Scale is stored in 1/2000 units, so 2000 gives 1.0.
    const double sx = ScaleX / 2000.0;
    const double sy = ScaleY / 2000.0;
    TAnimationPlacement place;
    place.Rotation = 0;
    place.ScaleX = sx;
    place.ScaleY = sy;
    place.Priority = Z;
    place.OffsetX = X - AlignOffsetX(sx);
    place.OffsetY = Y - AlignOffsetY(sy);
    // A paused animation still receives its placement; its clock simply does not move.
    if (Paused) {
        animation_->Advance(0, false, 0, place);
    } else if (SoundSync) {
        int64_t pos = 0;
        // A channel out of range, or no stream clock, leaves the position at 0.
        if (streams_ && StreamChannel >= 0 && StreamChannel < streams_->StreamChannelCount())
            pos = std::llround(streams_->StreamPositionMs(StreamChannel));
        // Loops the sound time inside the sync window. For example, with start 1000, length 500
        // and position 2300, the animation gets 1000 + 1300 % 500 = 1300. Negative results are
        // clamped to 0.
        if (SoundSyncLength > 0) pos = SoundSyncStart + (pos - SoundSyncStart) % SoundSyncLength;
        if (pos < 0) pos = 0;
        animation_->Advance(static_cast<double>(pos), true, 0, place);
    } else {
        animation_->Advance(step, false, 0, place);
    }

    // The hit area is registered only when it has both width and height; its four corners go
    // clockwise from the top left.
    if (HitRect[0] != HitRect[2] && HitRect[1] != HitRect[3]) {
        // The rectangle is in scene coordinates and does not follow the object.
        TCollisionEntry e;
        const float x1 = static_cast<float>(HitRect[0]), y1 = static_cast<float>(HitRect[1]);
        const float x2 = static_cast<float>(HitRect[2]), y2 = static_cast<float>(HitRect[3]);
        e.X[0] = x1, e.Y[0] = y1;
        e.X[1] = x2, e.Y[1] = y1;
        e.X[2] = x2, e.Y[2] = y2;
        e.X[3] = x1, e.Y[3] = y2;
        e.Priority = static_cast<float>(Z);
        e.Animation = e.Root = animation_.get();
        animation_->CollisionList.Add(e);
    }
    // LastMotion records the motion the animation is actually on after this frame's advance.
    LastMotion = animation_->CurrentMotion();
}

// ---- drawing ---------------------------------------------------------------

void TImageLib::TransformPoint(float x, float y, float offsetX, float offsetY, float scaleX, float scaleY,
                               float rotation, float& sx, float& sy) {
    // The screen centre is the exact half of the screen size, also for odd
    // sizes, so that the camera's inverse transform is this one's inverse.
    const double halfW = ScreenWidth() / 2.0;
    const double halfH = ScreenHeight() / 2.0;
    // Translates to the screen centre, then scales about that centre.
    double u = (static_cast<double>(x) + offsetX - halfW) * scaleX;
    double v = (static_cast<double>(y) + offsetY - halfH) * scaleY;
    // Whole turns are the identity, so they skip the trigonometry; for example, rotation 0.25 maps
    // (u, v) to (-v, u).
    if (HasFraction(rotation)) {
        const float theta = rotation * 2.0f * 3.14159265f;
        // Sine and cosine are recomputed only when the angle changes, so repeated draws at one
        // angle reuse them.
        if (theta != cachedAngle_) {
            cachedSin_ = std::sin(theta);
            cachedCos_ = std::cos(theta);
            cachedAngle_ = theta;
        }
        const double ru = u * cachedCos_ - v * cachedSin_;
        const double rv = u * cachedSin_ + v * cachedCos_;
        u = ru;
        v = rv;
    }
    sx = static_cast<float>(halfW + u);
    sy = static_cast<float>(halfH + v);
}

void TImageLib::Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX,
                     float scaleY, float rotation) {
    // Nothing is drawn when the display groups miss the mask, when Visible is not exactly 1, when
    // there is no first picture or when the opacity is 0.
    if ((showMask & DisplayGroups) == 0 || Visible != 1 || PictureNames[0].empty() || Alpha == 0) return;
    const double sx = ScaleX / 2000.0;
    const double sy = ScaleY / 2000.0;
    const double ax = AlignOffsetX(sx);
    const double ay = AlignOffsetY(sy);
    if (ViewRect[0] != ViewRect[2] && ViewRect[1] != ViewRect[3]) {
        // Shown only while the pointer is over that part of the object.
        if ((showMask & InputGroups) == 0) return;
        // The view rectangle is measured from the left and top edges at the move's target, and the
        // test is half-open: a pointer on the right or bottom border is outside.
        const int64_t left = EdgeX(0), top = EdgeY(0);
        if (PointerX < left + ViewRect[0] || PointerX >= left + ViewRect[2] || PointerY < top + ViewRect[1] ||
            PointerY >= top + ViewRect[3])
            return;
    }
    float px = 0, py = 0;
    // The aligned top-left corner is placed through the view. The object's scale is then combined
    // with the view's scale for the animation.
    TransformPoint(static_cast<float>(X - ax), static_cast<float>(Y - ay), offsetX, offsetY, scaleX, scaleY, rotation,
                   px, py);
    TAnimationPlacement place;
    place.Rotation = rotation;
    place.ScaleY = sy * scaleY;
    place.ScaleX = sx * scaleX;
    place.Priority = Z;
    place.OffsetY = py;
    place.OffsetX = px;
    animation_->Draw(&draw, Alpha, 0, place, 0, 0xFFFFFF, -1);
}

// Fills `out` only for a plain TImageLib; the exact typeid check rejects every derived class.
bool TImageLib::DrawFieldsNow(uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY,
                              float rotation, TImageDrawFields& out) const {
    // A derived class (a message window, a button) draws more than this.
    if (typeid(*this) != typeid(TImageLib)) return false;
    out = TImageDrawFields{};
    out.showMask = showMask;
    out.displayGroups = DisplayGroups;
    out.alpha = Alpha;
    // This mirrors Draw's early-out test. The view rectangle and pointer are recorded below, so a
    // change to them still breaks the match.
    out.drawn = (showMask & DisplayGroups) != 0 && Visible == 1 && !PictureNames[0].empty() && Alpha != 0;
    // Nothing drawn: nothing else matters.
    if (!out.drawn) return true;
    out.offsetX = offsetX;
    out.offsetY = offsetY;
    out.scaleX = scaleX;
    out.scaleY = scaleY;
    out.rotation = rotation;
    out.screenWidth = ScreenWidth();
    out.screenHeight = ScreenHeight();
    out.inputGroups = InputGroups;
    out.x = X;
    out.y = Y;
    out.z = Z;
    out.scaleX2000 = ScaleX;
    out.scaleY2000 = ScaleY;
    out.alignX = AlignX;
    out.alignY = AlignY;
    for (int i = 0; i < 4; ++i) out.viewRect[i] = ViewRect[i];
    out.pointerX = PointerX;
    out.pointerY = PointerY;
    out.targetX = TargetX;
    out.targetY = TargetY;
    out.targetScaleX = TargetScaleX;
    out.targetScaleY = TargetScaleY;
    return true;
}

bool TImageLib::DrawInputs(uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY,
                           float rotation, TImageDrawInputs& out) const {
    if (!DrawFieldsNow(showMask, offsetX, offsetY, scaleX, scaleY, rotation, out.fields)) return false;
    out.animation = TAnimationStill{};
    // Nothing drawn needs no animation record; otherwise the animation decides whether its still
    // state can be recorded.
    return !out.fields.drawn || animation_->StillInputs(out.animation);
}

bool TImageLib::DrawsAsRecorded(const TImageDrawInputs& inputs, uint32_t showMask, float offsetX, float offsetY,
                                float scaleX, float scaleY, float rotation) const {
    TImageDrawFields now;
    // The whole field record is compared member by member through the defaulted ==.
    if (!DrawFieldsNow(showMask, offsetX, offsetY, scaleX, scaleY, rotation, now) || !(now == inputs.fields))
        return false;
    return !now.drawn || animation_->StillAsRecorded(inputs.animation);
}

bool TImageLib::StepAsRecorded(const TImageDrawInputs& inputs) const {
    // A derived class steps more than this.
    if (typeid(*this) != typeid(TImageLib)) return false;
    const TImageDrawFields& f = inputs.fields;
    // Not drawn then: the opacity is all a step can change of that.
    if (!f.drawn) return Alpha == f.alpha;
    // These are exactly the values Update writes, plus the animation clock that Advance moves.
    return X == f.x && Y == f.y && Z == f.z && ScaleX == f.scaleX2000 && ScaleY == f.scaleY2000 && Alpha == f.alpha &&
           animation_->ClockAsRecorded(inputs.animation);
}

// ---- edges and hit tests ---------------------------------------------------

namespace {

int32_t Edge(int32_t target, int32_t scale, int32_t size, int32_t align, int32_t kind) {
    // For example, with target 100, scale 2000, size 80 and centre alignment: w = 80 and left =
    // 60, so kind 1 gives 100 and kind 2 gives 140. Other kinds give the left edge.
    const int64_t w = RoundCoord(scale / 2000.0 * size);
    const int64_t left = static_cast<int64_t>(target) - (align == 1 ? w / 2 : align == 2 ? w : 0);
    if (kind == 1) return Saturate(left + w / 2);
    if (kind == 2) return Saturate(left + w);
    return Saturate(left);
}

}  // namespace

// The edges use target values, not current ones, so they describe where a running move will end.
int32_t TImageLib::EdgeX(int32_t kind) const { return Edge(TargetX, TargetScaleX, Width(), AlignX, kind); }
int32_t TImageLib::EdgeY(int32_t kind) const { return Edge(TargetY, TargetScaleY, Height(), AlignY, kind); }

bool TImageLib::HitTest(uint32_t inputMask, int32_t x, int32_t y) {
    if ((inputMask & InputGroups) == 0) return false;
    // The hit areas of the last visible frame stay in the animation; a
    // hidden object must not answer from them.
    if (Visible == 0) return false;
    // A hook replaces the animation's test entirely, but only after the group and visibility
    // checks.
    if (hitHook_) return hitHook_(hitHookData_, inputMask, x, y);
    return animation_->HitTest(x, y);
}

// ---- motions, showing and hiding -------------------------------------------

void TImageLib::SetMotion(int32_t number, bool force) {
    // -1, which FindMotion returns for an unknown label, is ignored, so SetMotionByName with a
    // missing label changes nothing. An object that is not enabled is hidden first.
    if (number == -1) return;
    if (number == animation_->CurrentMotion() && !force) return;
    if (!Enabled) Hide();
    animation_->PlayMotion(number);
    // The number is read back from the animation rather than copied from `number`.
    CurrentMotion = animation_->CurrentMotion();
}

void TImageLib::Show() { Visible = Enabled = 1; }

void TImageLib::Hide() { Visible = Enabled = 0; }

void TImageLib::FadeIn() {
    // An enabled object is only made visible, without replaying "*Enable".
    if (Enabled) {
        Visible = Enabled = 1;
        return;
    }
    // Enabled is set before the motion is chosen, so SetMotion does not hide the object again.
    // Without an "*Enable" motion the object is simply shown.
    Visible = Enabled = 1;
    SetMotionByName("*Enable", true);
}

void TImageLib::FadeOut() {
    if (Enabled) {
        // An object that is not visible, or has no "*Disable" motion, is hidden at once.
        if (Visible != 1 || FindMotion("*Disable") < 0) {
            Hide();
            return;
        }
        SetMotionByName("*Disable", false);
        // Cleared after SetMotionByName, because SetMotion hides an object that is not enabled.
        Enabled = 0;  // stays drawn while the motion plays
        return;
    }
    // A disabled object that is still visible, for example while "*Disable" plays, is left alone.
    if (Visible != 1) Hide();
}

void TImageLib::PointerEvent(uint32_t inputMask, uint32_t buttons, int32_t x, int32_t y) {
    // The position is stored even when no motion changes, because the view-rectangle test in Draw
    // reads it.
    PointerX = x;
    PointerY = y;
    if (Enabled && (inputMask & InputGroups) != 0) MouseUpdate(buttons);
}

void TImageLib::MouseUpdate(uint32_t buttons) {
    const std::string m = FoldCase(CurrentMotionName());
    // All groups are passed, since PointerEvent has already checked the input groups.
    const bool hit = HitTest(0xFFFFFF, PointerX, PointerY);
    // The first label the animation has; one already playing is not restarted.
    auto select = [this](std::initializer_list<const char*> labels) {
        for (const char* label : labels) {
            const int32_t n = FindMotion(label);
            if (n >= 0) {
                SetMotion(n, false);
                return;
            }
        }
    };
    // Bit 8 of the buttons means pressed: a press prefers "*OnMouseDown" and falls back to
    // "*OnMouse". Leaving switches to "*OffMouse" only from one of those two motions.
    if (hit && (buttons & 8) != 0) select({"*OnMouseDown", "*OnMouse"});
    else if (hit) select({"*OnMouse"});
    else if (m == "*onmouse" || m == "*onmousedown") select({"*OffMouse"});
}

void TImageLib::Remember() {
    RememberedEnabled = Enabled != 0;
    // The label names the motion; a motion without a label is remembered
    // by its number so that a reload still finds it.
    PendingMotion = CurrentMotionName();
    if (PendingMotion.empty()) PendingMotion = std::to_string(animation_->CurrentMotion());
}

void TImageLib::Reload() {
    // Names, pending motion and enabled flag are held in locals, so changes Load makes to the
    // record cannot alter what is restored.
    std::array<std::string, 8> names;
    for (int i = 0; i < 8; ++i) names[static_cast<size_t>(i)] = PictureNames[i];
    const std::string pending = PendingMotion;
    const bool enabled = RememberedEnabled;
    Load(names, true, false);
    // A remembered enabled state replays "*Enable" through FadeIn when the load left the object
    // disabled.
    if (enabled) FadeIn();
    else Hide();
    // Only an all-digit string counts as a number, so "12" selects motion 12, while "-1" or any
    // label is looked up by name.
    bool number = !pending.empty();
    for (char c : pending)
        if (c < '0' || c > '9') number = false;
    if (number) SetMotion(static_cast<int32_t>(std::strtol(pending.c_str(), nullptr, 10)), true);
    else SetMotionByName(pending, true);
}

}  // namespace vek
