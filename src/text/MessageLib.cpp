// Message windows: lifecycle, adding text, the per-frame timing with its
// speed accumulator, completing and clearing, the text layer's fade and its
// quad, the voice of the current line and the hand-off to the backlog.
#include "text/MessageLib.h"

#include <algorithm>
#include <cstdio>

#include "base/ShiftJis.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Keeps 64-bit sums of fade levels, waits and timings inside the int32 range instead of letting
// them wrap.
int32_t Sat(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// These defaults are copied into headForbidden_, tailForbidden_ and hangingOpening_ by
// ApplyDefaults.
const std::string& DefaultHeadForbidden() {
    return Sjis(" 　),.>]}、。，＞」〕］｝〉》』】：；:;ゝゞヽヾ々っゃゅょぁぃぅぇぉゎッャュョァィゥェォヮヵヶ・♪♭♯￥＄Σ☆★※！？!?＄～-－－―～");
}
const std::string& DefaultTailForbidden() { return Sjis("([{<（「〔［｛〈《『【＜"); }
const std::string& DefaultHangingOpening() { return Sjis("「（"); }

// The text image starts at 8 x 8 until an area is set. It is registered as the animation's message
// surface, which the destructor must undo.
TMessageLib::TMessageLib(IAnimationSound* sound, IStreamClock* streams, IMessageBacklog* backlog,
                         IMessageVoice* voice)
    : TImageLib(sound, streams), backlog_(backlog), voice_(voice) {
    textImage_.SetSize(8, 8);
    ClearTextImage();
    animation_->SetMessageSurface(&textImage_);
    animation_->MessageSurfaceOn = true;
    ApplyDefaults();
    TImageLib::Hide();
}

// Detaches the surface so the animation keeps no pointer to the destroyed text image.
TMessageLib::~TMessageLib() { animation_->SetMessageSurface(nullptr); }

// Resets layout, ruby, timing, fade, line-breaking and voice state. It leaves instant_,
// pageFullCheck_, followsSettings_, defaultSpeed_ and area_ untouched, which Reset relies on.
void TMessageLib::ApplyDefaults() {
    vertical_ = false;
    cursorX_ = cursorY_ = 0;
    font_ = prevFont_ = 0;
    colour_ = prevColour_ = 0xFFFFFFFF;
    sizeW_ = sizeH_ = prevSizeW_ = prevSizeH_ = 32;
    pitchX_ = pitchY_ = prevPitchX_ = prevPitchY_ = 0;
    lineIndent_ = lineHeight_ = charsOnLine_ = hangCount_ = limit_ = used_ = 0;
    inkOnLine_ = false;
    rubyW_ = rubyH_ = 12;
    rubyColour_ = prevRubyColour_ = 0xFFFFFFFF;
    rubyFont_ = 7;
    rubyPitchX_ = rubyPitchY_ = 0;
    rubyOffX_ = 0;
    rubyOffY_ = -8;
    state_ = kMessageIdle;
    wait_ = accumulator_ = 0;
    // A negative speed means "not set": EffectiveSpeed then takes the settings or the default
    // speed.
    speed_ = -1;
    autoScroll_ = autoPlayCounting_ = loading_ = false;
    dirty_ = {1000, 1000, 0, 0};
    fadeLevel_ = 0;
    // The fade level runs 0 to 1024, and each update adds step x rate / 1000; this default rate
    // covers the whole range in a step of 1.
    fadeRate_ = 1024000;
    fadeDir_ = -fadeRate_;
    headForbidden_ = DefaultHeadForbidden();
    tailForbidden_ = DefaultTailForbidden();
    hangingOpening_ = DefaultHangingOpening();
    lineBreakingOff_ = false;
    actor_.clear();
    voiceFile_.clear();
    voiceVolume_ = 255;
    voiceStart_ = voiceSilence_ = voiceAgc_ = 0;
    TagMask = 0;
}

// The four preserved values survive ApplyDefaults. The area is emptied, so the text image shrinks
// to its 4 x 4 minimum, and the second Clear re-emits the default layout tags.
void TMessageLib::Reset() {
    Clear();
    TImageLib::Reset();
    const bool instant = instant_, check = pageFullCheck_, follows = followsSettings_;
    const int32_t defSpeed = defaultSpeed_;
    ApplyDefaults();
    instant_ = instant;
    pageFullCheck_ = check;
    followsSettings_ = follows;
    defaultSpeed_ = defSpeed;
    area_ = {};
    ResizeTextImage();
    Clear();
    TImageLib::Hide();
}

int32_t TMessageLib::AreaWidth() const {
    // Taking the absolute difference in 64 bits makes a reversed area work and avoids overflow;
    // each side is capped at kMaxTextAreaSide.
    return static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{area_[2]} - area_[0]), kMaxTextAreaSide));
}
int32_t TMessageLib::AreaHeight() const {
    return static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{area_[3]} - area_[1]), kMaxTextAreaSide));
}

void TMessageLib::ResizeTextImage() {
    textImage_.SetSize(std::max(AreaWidth(), 4), std::max(AreaHeight(), 4));
    ClearTextImage();
}

void TMessageLib::ClearTextImage() {
    // Filled row by row: the picture's own clear stops at the screen's
    // clip window, and a text area may be taller.
    for (int32_t y = 0; y < textImage_.Height(); ++y)
        std::fill_n(textImage_.ScanLine(y), textImage_.Width(), kTextLayerBlank);
    textImage_.Touch();
}

// ---- adding text -------------------------------------------------------------

void TMessageLib::AddText(std::string_view text) {
    // A visible window starts fading in at once by one step's worth (rate / 1000) rather than
    // waiting for the next update.
    if (Visible == 1) {
        fadeDir_ = fadeRate_;
        fadeLevel_ = Sat(int64_t{fadeLevel_} + fadeRate_ / 1000);
        ClampFade();
    }
    std::string converted;
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\r') {
            converted += "[n]";
            // Whatever byte follows the carriage return is dropped, line feed or not; a carriage
            // return at the very end just ends the loop.
            i += 2;  // the line feed after it goes too
            continue;
        }
        const size_t next = NextCharPos(text, i);
        converted.append(text.substr(i, next - i));
        i = next;
    }
    text_ += converted;
    log_ += converted;
    state_ = kMessagePrinting;
    // At speed 0, text is laid out completely in the same call.
    if (EffectiveSpeed() == 0) CompleteAll();
}

// Only single-byte A to Z are lowered. Multi-byte characters are copied whole so their trail bytes
// are never altered. Unlike AddText, this never completes the text at speed 0.
void TMessageLib::AddTag(std::string_view body) {
    std::string tag;
    tag.reserve(body.size() + 2);
    tag += '[';
    for (size_t i = 0; i < body.size();) {
        const size_t next = NextCharPos(body, i);
        if (next - i == 1) {
            char c = body[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            tag += c;
        } else {
            tag.append(body.substr(i, next - i));
        }
        i = next;
    }
    tag += ']';
    text_ += tag;
    log_ += tag;
    state_ = kMessagePrinting;
}

namespace {
// Every argument is widened to long long to match %lld; a format with one specifier ignores the
// second.
std::string Format(const char* fmt, long long a, long long b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
}  // namespace

void TMessageLib::SetPosition(int32_t x, int32_t y) { AddTag(Format("p,%lld,%lld", x, y)); }
void TMessageLib::SetSize(int32_t w, int32_t h) { AddTag(Format("s,%lld,%lld", w, h)); }
void TMessageLib::SetPitch(int32_t x, int32_t y) { AddTag(Format("pi,%lld,%lld", x, y)); }
// Eight digits always: a blank-padded value ("$  ffffff") would not read.
void TMessageLib::SetColour(uint32_t c) { AddTag(Format("c,$%08llx", c)); }
void TMessageLib::SetFont(int32_t f) { AddTag(Format("f,%lld", f)); }
void TMessageLib::SetSpeed(int32_t s) { AddTag(Format("spd,%lld", s)); }
void TMessageLib::SetRubyColour(uint32_t c) { AddTag(Format("rc,$%08llx", c)); }
void TMessageLib::SetRubyFont(int32_t f) { AddTag(Format("rf,%lld", f)); }
void TMessageLib::SetRubyPitch(int32_t x, int32_t y) { AddTag(Format("rpi,%lld,%lld", x, y)); }
void TMessageLib::SetRubySize(int32_t w, int32_t h) { AddTag(Format("rs,%lld,%lld", w, h)); }
void TMessageLib::SetRubyOffset(int32_t x, int32_t y) { AddTag(Format("rp,%lld,%lld", x, y)); }
void TMessageLib::AddWait(int32_t ms) {
    // In instant mode waits are not queued at all.
    if (!instant_) AddTag(Format("w,%lld", ms));
}

// Counts as visible text any token of the log that does not start with '['. A log of only tags, or
// an empty one, gives false.
bool TMessageLib::HasVisibleText() const {
    for (size_t i = 0; i < log_.size();) {
        const size_t n = TokenLength(log_, i);
        if (log_[i] != '[') return true;
        i += n;
    }
    return false;
}

// ---- timing ------------------------------------------------------------------

int32_t TMessageLib::EffectiveSpeed() const {
    int32_t s = speed_;
    if (s < 0) s = followsSettings_ ? Settings().MessageSpeed : defaultSpeed_;
    // A negative result is floored to 0, which AddText treats as instant.
    return std::max(s, 0);
}

void TMessageLib::ClampFade() { fadeLevel_ = std::clamp(fadeLevel_, 0, 1024); }

void TMessageLib::Update(uint32_t inputMask, int32_t step) {
    TImageLib::Update(inputMask, step);
    UpdateText(step);
}

// The fade uses the step clamped to 0..1000. When idle, Step runs once per frame. While printing,
// a pending wait absorbs the whole step. Otherwise the accumulator pays EffectiveSpeed per Step,
// at most kMaxStepsPerFrame times. For example, speed 30, accumulator 10 and step 50 give 60,
// which is two steps with 0 left.
int32_t TMessageLib::UpdateText(int32_t t) {
    const int32_t clampedT = std::clamp(t, 0, 1000);
    fadeLevel_ = Sat(int64_t{fadeLevel_} + int64_t{clampedT} * fadeDir_ / 1000);
    ClampFade();
    if (state_ == kMessageIdle) {
        Step(false);
    } else if (state_ == kMessagePrinting) {
        if (wait_ > 0) {
            wait_ = std::max(0, Sat(int64_t{wait_} - std::max(t, 0)));
        } else {
            accumulator_ = Sat(int64_t{accumulator_} + std::max(t, 0));
            for (int i = 0; i < kMaxStepsPerFrame; ++i) {
                const int32_t s = EffectiveSpeed();
                if (accumulator_ < s) break;
                accumulator_ -= s;
                Step(false);
                if (state_ != kMessagePrinting) {
                    // Leftover time is dropped when printing stops, so it cannot release a burst
                    // of characters later.
                    accumulator_ = 0;
                    break;
                }
            }
        }
    }
    // A full page plays the "*OnScroll" motion. Once the page is no longer full and that motion is
    // still current, "*OffScroll" replaces it; a missing name gives -1 and is skipped.
    const int32_t onScroll = FindMotion("*OnScroll");
    if (state_ == kMessagePageFull) {
        if (onScroll >= 0) SetMotion(onScroll, false);
    } else if (onScroll >= 0 && CurrentMotionNumber() == onScroll) {
        const int32_t off = FindMotion("*OffScroll");
        if (off >= 0) SetMotion(off, false);
    }
    return state_;
}

void TMessageLib::CompleteAll() {
    const bool instant = instant_;
    // Forcing instant mode lets Step skip waits. The loop ends at idle or after kMaxCompleteSteps
    // steps, and the caller's mode is restored afterwards.
    instant_ = true;
    for (int i = 0; i < kMaxCompleteSteps && state_ != kMessageIdle; ++i) {
        wait_ = 0;
        Step(true);
    }
    instant_ = instant;
    accumulator_ = 0;
}

void TMessageLib::Advance(uint32_t inputMask) {
    // Input outside InputGroups is ignored. An idle window does nothing.
    if ((inputMask & InputGroups) == 0) return;
    if (state_ == kMessagePrinting) {
        CompleteAll();
        fadeDir_ = fadeRate_;
        fadeLevel_ = 1024;
    } else if (state_ == kMessagePageFull) {
        ScrollOneLine();
    }
}

void TMessageLib::Clear() {
    // Pending text is laid out before the image is wiped. The tags that follow rebuild the current
    // layout so the next page starts at the line indent. In vertical mode the first column sits at
    // area width - size - pitch; for example, 640 - 32 - 4 gives 604.
    CompleteAll();
    ClearTextImage();
    text_.clear();
    segment_.clear();
    readPos_ = segmentPos_ = 0;
    // The log text stays: it is what has not yet gone to the backlog, and a
    // clear between two pages of one speech must not lose the first.
    limit_ = used_ = lineHeight_ = 0;
    const uint32_t mask = TagMask;
    // TagMask is zeroed while the layout tags are queued and laid out, and the caller's value is
    // restored afterwards.
    TagMask = 0;
    const std::string log = log_;
    if (!vertical_)
        SetPosition(lineIndent_, std::max(0, pitchY_));
    else
        SetPosition(Sat(int64_t{AreaWidth()} - sizeH_ - pitchY_), lineIndent_);
    SetSpeed(speed_);
    SetFont(font_);
    SetColour(colour_);
    SetPitch(pitchX_, pitchY_);
    SetSize(sizeW_, sizeH_);
    SetRubyFont(rubyFont_);
    SetRubyColour(rubyColour_);
    SetRubyPitch(rubyPitchX_, rubyPitchY_);
    SetRubySize(rubyW_, rubyH_);
    SetRubyOffset(rubyOffX_, rubyOffY_);
    log_ = log;  // the layout tags are not part of what was said
    CompleteAll();
    TagMask = mask;
    dirty_ = {1000, 1000, 0, 0};
    charsOnLine_ = hangCount_ = 0;
    inkOnLine_ = false;
    voiceFile_.clear();
    // Unless loading, the actor's voices fade out over 500.
    if (!loading_ && voice_) voice_->FadeActorVoices(Settings().ActorOf(actor_), 500);
    fadeDir_ = -fadeRate_;
    fadeLevel_ = 0;
}

// ---- layout settings -----------------------------------------------------------

void TMessageLib::SetTextArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const std::array<int32_t, 4> a{left, top, right, bottom};
    // An unchanged area returns without clearing the text.
    if (a == area_) return;
    // Store and resize first: the position tag that the clear re-establishes
    // is clamped to the new area, not the old one.
    area_ = a;
    ResizeTextImage();
    Clear();
}

void TMessageLib::SetVertical(bool vertical) {
    vertical_ = vertical;
    // This always clears, even when the direction is the same.
    Clear();
}

void TMessageLib::SetFadeTime(int32_t ms) {
    // Zero or a negative time gives the instant rate. For example, 250 gives 4096, so an update
    // step of 16 adds 65 levels. The current direction's sign is kept.
    fadeRate_ = ms <= 0 ? 1024000 : 1024000 / ms;
    fadeDir_ = fadeDir_ < 0 ? -fadeRate_ : fadeRate_;
}

// ---- the text layer ------------------------------------------------------------

void TMessageLib::Show() {
    TImageLib::Show();
    fadeDir_ = fadeRate_;
    fadeLevel_ = 1024;
}

void TMessageLib::Hide() {
    TImageLib::Hide();
    fadeDir_ = -fadeRate_;
    fadeLevel_ = 0;
}

void TMessageLib::FadeIn() {
    TImageLib::FadeIn();
    fadeDir_ = fadeRate_;
    // Nudges the level by one step's worth, for example +4 at rate 4096, so the layer shows at
    // once.
    fadeLevel_ = Sat(int64_t{fadeLevel_} + fadeRate_ / 1000);
    ClampFade();
}

void TMessageLib::FadeOut() {
    TImageLib::FadeOut();
    fadeDir_ = -fadeRate_;
    fadeLevel_ = Sat(int64_t{fadeLevel_} - fadeRate_ / 1000);
    ClampFade();
}

void TMessageLib::Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX,
                       float scaleY, float rotation) {
    TImageLib::Draw(draw, showMask, offsetX, offsetY, scaleX, scaleY, rotation);
    // The text quad is drawn only while visible, in a shown group, with some fade level and a
    // non-empty dirty box.
    if (Visible != 1 || (showMask & DisplayGroups) == 0 || fadeLevel_ <= 0 || DirtyEmpty()) return;
    const double sx = ScaleX / 2000.0, sy = ScaleY / 2000.0;
    // The quad's corner is the object's position minus its alignment offset plus the area's
    // smaller left and top edges, scaled.
    const double left = X - AlignOffsetX(sx) + std::min(area_[0], area_[2]) * sx;
    const double top = Y - AlignOffsetY(sy) + std::min(area_[1], area_[3]) * sy;
    const double w = textImage_.Width(), h = textImage_.Height();
    TQuad q;
    const double cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        TransformPoint(static_cast<float>(left + cx[i] * sx), static_cast<float>(top + cy[i] * sy), offsetX, offsetY,
                       scaleX, scaleY, rotation, q.X[i], q.Y[i]);
        q.U[i] = static_cast<float>(cx[i]);
        q.V[i] = static_cast<float>(cy[i]);
    }
    // The alpha maps the fade level to 0..255: 1024 gives 255 and 512 gives 127.
    draw.AddQuad(q, &textImage_, 2, 0xFFFFFF, 0, fadeLevel_ * 255 / 1024, static_cast<float>(Z), 0);
}

// ---- voice and backlog ---------------------------------------------------------

void TMessageLib::PlayVoice(std::string_view file, std::string_view normalized, bool playNow) {
    // An empty name forgets the voice. A name without a normalized form is only recorded (at most
    // 127 bytes) and never played.
    if (file.empty()) {
        voiceFile_.clear();
        return;
    }
    if (normalized.empty()) {
        voiceFile_ = std::string(file.substr(0, 127));
        return;
    }
    voiceFile_ = std::string(normalized.substr(0, 127));
    const int32_t actor = Settings().ActorOf(actor_);
    if (voice_) voice_->StopVoice(*this);
    if (!voice_ || !playNow || voiceSuppressed_) return;
    // A muted actor only stops the current voice. An actor outside 0..kActors-1 is never muted and
    // plays at volume 255.
    if (actor >= 0 && actor < kActors && Settings().ActorMute[static_cast<size_t>(actor)] == 1) return;
    const int32_t actorVolume =
        actor >= 0 && actor < kActors ? Settings().ActorVolume[static_cast<size_t>(actor)] : 255;
    // The volume scales the actor volume by the line's volume; for example, 200 x 128 / 255 gives
    // 100.
    voice_->PlayVoice(*this, voiceFile_, actor, Sat(int64_t{actorVolume} * voiceVolume_ / 255), voiceStart_,
                      voiceSilence_, voiceAgc_);
}

void TMessageLib::SendToBacklog() {
    // The log is cleared even when nothing is sent, so a log of only tags is dropped.
    if (backlog_ && HasVisibleText()) {
        TBacklogEntry e;
        e.Text = log_;
        e.Actor = actor_;
        e.VoiceFile = voiceFile_;
        e.VoiceVolume = voiceVolume_;
        e.SilenceThreshold = voiceSilence_;
        e.StartOffset = voiceStart_;
        e.AgcLevel = voiceAgc_;
        backlog_->AddEntry(e);
    }
    log_.clear();
}

void TMessageLib::SetEngine(const TEngineContext* engine) {
    TImageLib::SetEngine(engine);
    // With no engine, the text image gets no fonts.
    textImage_.UseFonts(engine ? engine->fonts : nullptr);
}

void TMessageLib::AddAutoPlay(int32_t ms) {
    if (engine_) engine_->AddAutoPlay(ms);
}

}  // namespace vek
