// The graphic's transitions and its per-frame work (see VekGraphicLib.h).
// Saving and loading its block is in VekGraphicState.cpp.
#include "graphics/VekGraphicLib.h"

#include <algorithm>
#include <limits>

#include "base/Names.h"
#include "storage/DataFile.h"

namespace vek {
namespace {

// Whole-picture copies and clears use a window as tall as the pictures:
// the fixed 1024-row window of Copy and Clear would leave the rows below
// stale on a taller screen.
constexpr TClipWindow kWholeWindow{0, std::numeric_limits<int32_t>::max()};

// Draws the whole source onto the target at (0, 0) through a window as tall as the pictures, with
// the given interlace, and marks the target as changed.
void CopyPicture(const TARGB8888& from, TARGB8888& to, TInterlace interlace = {}) {
    TClipWindow window = kWholeWindow;
    window.Interlace = interlace;
    from.DrawRect(&to, 0, 0, 0, 0, from.Width(), from.Height(), TDrawStyle{1, 255, 0xFFFFFF, 0}, window);
    to.Touch();
}

void ClearPicture(TARGB8888& picture, uint32_t color) {
    picture.FillRect(color, 1, kWholeWindow, 0, 0, picture.Width(), picture.Height());
    picture.Touch();
}

// Takes the name from its last dot on, dot included, with case folded; "Wipe.B" gives ".b". A name
// without a dot gives an empty string.
std::string LowerExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return FoldCase(name.substr(dot));
}

}  // namespace

// Fails when the file is missing, when the stream does not load, or when the result has no width.
// The loader is given the name with case folded.
bool LoadGamePicture(TDataFiles& files, std::string_view name, TARGB8888& into) {
    auto stream = files.Open(name);
    if (!stream) return false;
    const TImageLoadResult r = into.LoadFromStream(*stream, FoldCase(name));
    return r.Ok && into.Width() > 0;
}

// Blends all four bytes, alpha included, after clamping p to 0..255. For example, 0xFF000000 and
// 0xFFFFFFFF at p = 128 give (255 * 128) / 255 = 128 per colour and 255 for alpha, so 0xFF808080.
// Each product is at most 255 * 255, so it fits in 32 bits.
uint32_t MixColor(uint32_t a, uint32_t b, int32_t p) {
    p = std::clamp(p, 0, 255);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= ((ca * static_cast<uint32_t>(255 - p) + cb * static_cast<uint32_t>(p)) / 255) << shift;
    }
    return out;
}

TVekGraphic::TVekGraphic() : snapshot_(std::make_unique<TARGB8888>()), transitionFrame_(std::make_unique<TARGB8888>()) {
    // SetSize also calls Reset, so a new graphic starts with no transition and a black screen.
    SetSize(128, 128);
}

TVekGraphic::~TVekGraphic() = default;

// Sides below 1 become 1. Any resize resets the whole graphic and ends a running transition.
void TVekGraphic::SetSize(int32_t width, int32_t height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    cellDraw_.SetSize(width_, height_);
    Reset();
}

int32_t TVekGraphic::Progress() const {
    // A transition of no length is complete at once (a zero-time colour
    // fade-out covers the screen and ends); 64-bit so long fades cannot
    // overflow.
    if (duration_ < 1) return 255;
    // For example, 500 ms into a 1000 ms transition gives 500 * 255 / 1000 = 127.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{elapsed_} * 255 / duration_, 0, 255));
}

bool TVekGraphic::UsesTransitionFrame() const {
    // Only fades, rule wipes and colour fades at priority 65535 go through the transition frame.
    // Types 1 and 9 are always draw commands.
    return priority_ == kTopPriority && ((type_ >= 2 && type_ <= 5) || type_ == 8);
}

const TARGB8888& TVekGraphic::PresentedImage() const {
    return UsesTransitionFrame() ? Held(transitionFrame_) : cellDraw_.Screen();
}

// Resizes the picture when its size no longer matches the graphic and clears it to opaque black. A
// picture of the right size is returned unchanged.
TARGB8888& TVekGraphic::Held(const std::unique_ptr<TARGB8888>& picture) const {
    if (picture->Width() != width_ || picture->Height() != height_) {
        picture->SetSize(width_, height_);
        ClearPicture(*picture, 0xFF000000u);
    }
    return *picture;
}

// Held resizes and clears the pictures again as soon as a later transition or read asks for them.
void TVekGraphic::LetGoOfTransitionPictures() {
    snapshot_->Reset();
    transitionFrame_->Reset();
}

// ---- the frame ---------------------------------------------------------------

void TVekGraphic::Compose(TInterlace interlace, int32_t maxPriority, double zoomX, double zoomY) {
    cellDraw_.ZoomLimit = 1000;
    if (smooth_) cellDraw_.SetSmoothRequest();
    const int32_t p = Progress();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Types 1 and 9 are placed at 60000 at most. A freeze at 65535 is therefore drawn at 60000,
    // below objects placed higher.
    if (type_ != 0 && (priority_ != kTopPriority || type_ == 1 || type_ == 9)) {
        const float at = static_cast<float>(type_ == 1 || type_ == 9 ? std::min(60000, priority_) : priority_);
        cellDraw_.SetReservedOpen(true);
        switch (type_) {
            case 1: cellDraw_.AddImage(&Held(snapshot_), 0, 1, 0xFFFFFF, 0, 255, at, 0, 0, w, h, 0, 0); break;
            // The snapshot's opacity falls from 255 to 0 over type 2 and rises over type 3; the
            // rule types 4 and 5 follow the same directions.
            case 2: cellDraw_.AddImage(&Held(snapshot_), 0, 2, 0xFFFFFF, 0, 255 - p, at, 0, 0, w, h, 0, 0); break;
            case 3: cellDraw_.AddImage(&Held(snapshot_), 0, 2, 0xFFFFFF, 0, p, at, 0, 0, w, h, 0, 0); break;
            case 4: cellDraw_.AddRule(&Held(snapshot_), 255 - p, vague_, 2, 0xFFFFFF, 0, at, 0, 0, w, h, 0, 0); break;
            case 5: cellDraw_.AddRule(&Held(snapshot_), p, vague_, 2, 0xFFFFFF, 0, at, 0, 0, w, h, 0, 0); break;
            case 8:
                // Colour modes above 6 draw nothing. The mode plus 2 selects the blend.
                if (colorMode_ <= 6)
                    cellDraw_.AddFill(MixColor(startColor_, targetColor_, p), colorMode_ + 2u, at, 0, 0, w, h);
                break;
            case 9:
                if (TransitionAnimation) TransitionAnimation->Draw(cellDraw_);
                break;
            default: break;
        }
        cellDraw_.SetReservedOpen(false);
    }
    if (Overlay) {
        cellDraw_.SetReservedOpen(true);
        Overlay->Draw(cellDraw_, width_, height_);
        cellDraw_.SetReservedOpen(false);
    }
    cellDraw_.Render(background_, interlace, maxPriority, zoomX, zoomY);
    // A top-priority transition is applied only after the whole scene is rendered, so it covers
    // everything.
    if (UsesTransitionFrame()) ApplyTopTransition(interlace);
}

void TVekGraphic::ApplyTopTransition(TInterlace interlace) {
    const int32_t p = Progress();
    TARGB8888& screen = cellDraw_.Screen();
    TARGB8888* out = &Held(transitionFrame_);
    TARGB8888& snapshot = Held(snapshot_);
    // The pair-wise passes leave an odd last column; the second call covers
    // the last two columns again (each pass writes another picture, so
    // doing a column twice gives the same result).
    const int32_t lastPair = width_ >= 2 && (width_ & 1) ? width_ - 2 : -1;
    auto each = [&](auto&& pass) {
        pass(0, width_);
        if (lastPair >= 0) pass(lastPair, width_);
    };
    switch (type_) {
        case 2:
        case 3: {
            const int32_t alpha = type_ == 2 ? 255 - p : p;
            each([&](int32_t x1, int32_t x2) {
                snapshot.CrossFade(out, &screen, alpha, x1, 0, x2, height_, x1, 0, interlace);
            });
            break;
        }
        case 4:
        case 5: {
            const int32_t progress = type_ == 4 ? 255 - p : p;
            each([&](int32_t x1, int32_t x2) {
                snapshot.RuleFade(out, &screen, vague_, progress, x1, 0, x2, height_, x1, 0, interlace);
            });
            break;
        }
        case 8:
            if (colorMode_ <= 6) {
                const uint32_t color = MixColor(startColor_, targetColor_, p);
                each([&](int32_t x1, int32_t x2) {
                    screen.ColorBlend(out, colorMode_ + 2u, color, x1, 0, x2, height_, interlace);
                });
            } else {
                CopyPicture(screen, *out, interlace);
            }
            break;
        default: break;
    }
}

bool TVekGraphic::Present(IPresentTarget& target, int32_t dx, TInterlace interlace, bool force, int32_t dy) {
    // The pending full present is used up by this call, whichever path it takes.
    const bool all = force || presentAll_;
    presentAll_ = false;
    if (!UsesTransitionFrame()) return cellDraw_.PresentToSurface(target, dx, interlace, all, dy);
    TSurfaceDesc surface;
    if (!target.LockBackSurface(surface)) return false;
    // The top transition path always writes the full height of the transition frame to the locked
    // surface.
    PresentRows(Held(transitionFrame_), surface, 0, height_, dx, dy, interlace);
    target.UnlockBackSurface();
    target.PresentBackSurface(true);
    return true;
}

void TVekGraphic::UpdateTransition(int32_t elapsedMs) {
    if (type_ == 0) return;
    const uint8_t before = type_;
    // Negative steps count as 0.
    elapsedMs = std::max(elapsedMs, 0);
    if (type_ == 9) {
        if (!TransitionAnimation) {
            type_ = 0;
        } else {
            const int32_t frames = TransitionAnimation->FrameCount();
            // For example, 30 frames over 1000 ms give a speed of 0.03. No frames or no duration
            // gives 1.0.
            const double speed = frames == 0 || duration_ == 0 ? 1.0 : static_cast<double>(frames) / duration_;
            TransitionAnimation->Update(elapsedMs, speed);
            if (TransitionAnimation->Finished()) type_ = 0;
        }
    } else {
        // The sum is taken in 64 bits and capped at the duration.
        elapsed_ = static_cast<int32_t>(std::min<int64_t>(int64_t{elapsed_} + elapsedMs, duration_));
        if (elapsed_ >= duration_) {
            switch (type_) {
                case 2:
                case 4:
                case 6: type_ = 0; break;
                case 3:
                case 5:
                // Fades out end frozen on their last picture. Type 1 is never ended here.
                case 7: type_ = 1; break;
                case 8:
                    // A colour fade ends only when its target is fully transparent; otherwise the
                    // colour stays over the screen.
                    if ((targetColor_ >> 24) == 0) type_ = 0;
                    break;
                default: break;
            }
        }
    }
    // A change of type redraws and presents the whole screen.
    if (type_ != before) {
        cellDraw_.MarkAllDirty();
        presentAll_ = true;
    }
}

// ---- starting and ending transitions -------------------------------------------

void TVekGraphic::Freeze(int32_t priority) {
    if (TransitionAnimation && type_ == 9) TransitionAnimation->Reset();
    // A graphic that is already frozen keeps its existing snapshot.
    if (type_ == 1) return;
    // The snapshot holds what lies below the frozen picture's own place
    // (60000 at most), so nothing drawn live above it appears twice.
    const int32_t below = std::min(priority, 60000);
    if (RedrawScene)
        RedrawScene(below);
    else
        Compose(false, below, 1, 1);
    TARGB8888& snapshot = Held(snapshot_);
    CopyPicture(cellDraw_.Screen(), snapshot);
    // Recomposes with all priorities, so the live screen again shows the whole scene after the
    // snapshot was taken from the partial one.
    if (below != kTopPriority) {
        if (RedrawScene)
            RedrawScene(kTopPriority);
        else
            Compose(false, kTopPriority, 1, 1);
    }
    // The snapshot is made fully opaque. For an odd width, the last column's alpha byte is also
    // set directly.
    snapshot.SetAlphaRect(0, 0, width_, height_, 255);
    if (width_ & 1)
        for (int32_t y = 0; y < height_; ++y) snapshot.ScanLine(y)[width_ - 1] |= 0xFF000000u;
    snapshot.Touch();
    type_ = 1;
    priority_ = priority;
    elapsed_ = duration_ = 0;
    targetColor_ = 0xFF000000u;
    colorMode_ = 0;
    presentAll_ = true;
}

// A negative duration becomes 0. The rule name is cleared, and callers set it again afterwards.
void TVekGraphic::StartTransition(uint8_t type, int32_t duration, int32_t priority) {
    if (TransitionAnimation) TransitionAnimation->Reset();
    ruleFile_.clear();
    type_ = type;
    priority_ = priority;
    elapsed_ = 0;
    duration_ = std::max(duration, 0);
    presentAll_ = true;
}

// Copies the rule picture's alpha into the snapshot. It returns false when there is no loader or
// name, or the picture does not load; the snapshot is then left as it was.
bool TVekGraphic::LoadRule() {
    if (!LoadPicture || ruleFile_.empty()) return false;
    TARGB8888 rule;
    if (!LoadPicture(ruleFile_, rule)) return false;
    TARGB8888& snapshot = Held(snapshot_);
    snapshot.CopyAlphaFrom(&rule);
    snapshot.UpdateAlphaFlag();
    snapshot.Touch();
    return true;
}

void TVekGraphic::FadeIn(int32_t duration, int32_t priority, int32_t vague, std::string_view fileName) {
    if (fileName.empty()) return StartTransition(2, duration, priority);
    const bool animation = LowerExtension(fileName) == ".b";
    StartTransition(animation ? 9 : 4, duration, priority);
    // Names are cut to kNameField - 1 characters.
    ruleFile_.assign(fileName.substr(0, kNameField - 1));
    if (!animation) {
        // A vague value outside 0..7 becomes 3. A rule that fails to load still leaves the wipe
        // running.
        vague_ = vague >= 0 && vague <= 7 ? vague : 3;
        LoadRule();
        return;
    }
    // Without a player the animation has nothing to show: end at once.
    if (!TransitionAnimation || !TransitionAnimation->Start(ruleFile_, Held(snapshot_), streamChannel_, effectChannel_)) {
        type_ = 0;
        priority_ = kTopPriority;
    }
}

void TVekGraphic::FadeOut(int32_t duration, int32_t priority, int32_t vague, std::string_view fileName) {
    if (fileName.empty()) return StartTransition(3, duration, priority);
    // A ".b" name starts no fade out at all; the current state stays.
    if (LowerExtension(fileName) == ".b") return;
    StartTransition(5, duration, priority);
    ruleFile_.assign(fileName.substr(0, kNameField - 1));
    vague_ = vague >= 0 && vague <= 7 ? vague : 3;
    LoadRule();
}

void TVekGraphic::ColorFade(int32_t duration, int32_t priority, int32_t mode, uint32_t color) {
    // Read before targetColor_ is overwritten: each colour fade starts from the previous fade's
    // target.
    const uint32_t start = targetColor_;
    StartTransition(8, duration, priority);
    startColor_ = start;
    targetColor_ = color;
    // The mode is truncated to a byte. After truncation, values above 6 draw nothing in Compose
    // and leave the screen unchanged at top priority.
    colorMode_ = static_cast<uint8_t>(mode);
}

void TVekGraphic::EndTransition() {
    // Copies the frozen picture, or the last picture of a top fade out, rule out or colour fade,
    // onto the screen. This way the final look outlasts the transition.
    if (type_ == 1)
        CopyPicture(Held(snapshot_), cellDraw_.Screen());
    else if ((type_ == 3 || type_ == 5 || type_ == 8) && UsesTransitionFrame())
        CopyPicture(Held(transitionFrame_), cellDraw_.Screen());
    cellDraw_.MarkAllDirty();
    if (TransitionAnimation) TransitionAnimation->Reset();
    type_ = 0;
    priority_ = kTopPriority;
    elapsed_ = duration_ = 0;
    targetColor_ = 0;
    colorMode_ = 0;
    smooth_ = false;
    presentAll_ = true;
    cellDraw_.ClearSmooth();
    LetGoOfTransitionPictures();
}

void TVekGraphic::Reset() {
    background_ = 0xFF000000u;
    smooth_ = false;
    ruleFile_.clear();
    // type_ is cleared before EndTransition, so that call copies no transition picture onto the
    // screen.
    type_ = 0;
    elapsed_ = duration_ = 0;
    targetColor_ = startColor_ = 0;
    colorMode_ = effectChannel_ = streamChannel_ = 0;
    priority_ = kTopPriority;
    vague_ = 0;
    EndTransition();
    cellDraw_.Reset();
    ClearPicture(cellDraw_.Screen(), 0xFF000000u);
}

// Saves the picture currently presented, made opaque in the same way as the snapshot, as a bitmap.
bool TVekGraphic::SaveScreenshot(TMemoryStream& stream) const {
    TARGB8888 copy;
    copy.Assign(PresentedImage());
    copy.SetAlphaRect(0, 0, copy.Width(), copy.Height(), 255);
    if (copy.Width() & 1)
        for (int32_t y = 0; y < copy.Height(); ++y) copy.ScanLine(y)[copy.Width() - 1] |= 0xFF000000u;
    return copy.SaveBitmapToStream(stream);
}

}  // namespace vek
