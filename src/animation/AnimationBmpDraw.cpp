// TAnimationBMP: evaluating layers, drawing them into the compositor, and
// the collision pass that records hit areas.
//
// Evaluation reads the shared key arrays in place; the only per-frame state
// is the fixed group stack and a cached sine and cosine per angle, so a frame
// allocates nothing. A pass (TLayerPass) evaluates each layer of the current
// motion, applies the group stack, and hands the layer to the function of
// its type: a compositor command, a hit area, or a nested animation's own
// pass.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/AnimationBmpLib.h"
#include "animation/AnimationCurves.h"
#include "graphics/ARGB8888CellDrawLib.h"

namespace vek {

namespace {

// A rotation by a number of turns; whole turns are no rotation at all.
struct Rotation {
    double turns = 0;
    double s = 0, c = 1;
    bool none = true;

    void Set(double t) {
        if (t == turns) return;
        turns = t;
        none = t == std::floor(t);
        if (none) {
            s = 0;
            c = 1;
            return;
        }
        const double a = 2 * std::numbers::pi * t;
        s = std::sin(a);
        c = std::cos(a);
    }
    void Apply(double& x, double& y) const {
        if (none) return;
        const double nx = x * c - y * s;
        const double ny = x * s + y * c;
        x = nx;
        y = ny;
    }
};

// Types whose W and H are scales (hundredths of the source size).
bool IsScaleType(uint8_t type) {
    return type == static_cast<uint8_t>(LayerType::ScaledPicture) ||
           (type >= static_cast<uint8_t>(LayerType::Nested) && type <= static_cast<uint8_t>(LayerType::AlphaMask));
}
// Types that show a picture entry (unknown types above the last count too:
// their whole-picture source rectangle is filled in, though nothing draws
// them).
bool IsPictureType(uint8_t type) {
    const auto t = static_cast<LayerType>(type);
    return t == LayerType::Picture || t == LayerType::SizedPicture || t == LayerType::ScaledPicture ||
           type >= static_cast<uint8_t>(LayerType::HitPicture);
}

uint8_t ModeOf(uint8_t blend) {
    const uint8_t b = blend & 0x7F;
    return b >= 1 && b <= 8 ? static_cast<uint8_t>(b + 1) : 2;
}

// Hit areas are drawn only while they are shown, as a translucent red
// above the scene.
constexpr uint32_t kHitAdd = 0xFF0000;
constexpr int32_t kHitOpacity = 96;
constexpr float kHitPriority = 10000;

// The offset of anchor point `a` in a w x h box.
void AnchorOffset(int32_t a, double w, double h, double& ax, double& ay) {
    ax = w / 2 * (a % 3);
    ay = h / 2 * (a / 3);
}

}  // namespace

const TABMPImageData10* TAnimationBMP::EntryAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(Pictures.size())) return nullptr;
    const TABMPImageData10* e = Pictures[static_cast<size_t>(index)].get();
    return e->Link ? e->Link : e;
}

TARGB8888* TAnimationBMP::EntryPicture(const TABMPImageData10* entry) const {
    return entry ? entry->Picture() : nullptr;
}

void TAnimationBMP::Evaluate(const TABMPLayer10& layer, double time, bool collisionPass, TLayerState& r) const {
    r = TLayerState{};
    const int k = KeyAt(layer, time);
    if (k < 0) return;
    const auto& keys = layer.Keys;
    const TABMPKey& k1 = keys[static_cast<size_t>(k)];
    if (layer.Group == 0) {
        const auto type = static_cast<LayerType>(k1.Type);
        if (type == LayerType::None) return;
        // The collision pass needs only the layers that hold hit areas.
        if (collisionPass && type != LayerType::HitRect && type != LayerType::Nested && type != LayerType::HitPicture)
            return;
    }
    const int last = static_cast<int>(keys.size()) - 1;
    const TABMPKey& k0 = keys[static_cast<size_t>(std::max(k - 1, 0))];
    const TABMPKey& k2 = keys[static_cast<size_t>(std::min(k + 1, last))];
    const TABMPKey& k3 = keys[static_cast<size_t>(std::min(k + 2, last))];
    // The clock to a thousandth of a millisecond.
    const double t = std::abs(time) < 1e12 ? static_cast<double>(static_cast<int64_t>(time * 1000 + (time >= 0 ? 0.5 : -0.5))) / 1000 : time;
    double u = 0;
    if (k2.Time != k1.Time) u = std::clamp((t - k1.Time) / (static_cast<double>(k2.Time) - k1.Time), 0.0, 1.0);

    r.Type = k1.Type;
    r.RawBlend = k1.Blend;
    r.Mode = ModeOf(k1.Blend);
    r.Event = k1.Event;
    r.SrcAnchor = k1.SrcAnchor;
    r.DstAnchor = k1.DstAnchor;
    r.Vague = k1.Vague;
    for (int i = 0; i < 4; ++i) r.Args[i] = k1.Arg[i];

    auto pts = [&](auto field) { return TCurvePoints{double(k0.*field), double(k1.*field), double(k2.*field), double(k3.*field)}; };

    const float pImage = CurveTension(k1.ImageTension);
    r.Image1 = ByteCurve(k1.ImageCurve, pImage, u, pts(&TABMPKey::Image1));
    r.Image2 = ByteCurve(k1.ImageCurve, pImage, u, pts(&TABMPKey::Image2));

    const uint32_t cs = k1.SrcCurve & 0x7F;
    const float ps = CurveTension(k1.SrcTension);
    r.Src1[0] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcX), true));
    r.Src1[1] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcY), true));
    r.Src1[2] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcW), true));
    r.Src1[3] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcH), true));
    // Only the two-picture types read the second rectangle; a shaking curve
    // still draws for it, so the random table moves the same either way.
    if (k1.Type >= static_cast<uint8_t>(LayerType::CrossFade) || cs == 6) {
        r.Src2[0] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2X), true));
        r.Src2[1] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2Y), true));
        r.Src2[2] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2W), true));
        r.Src2[3] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2H), true));
    }

    const uint32_t cf = k1.FrameCurve & 0x7F;
    const float pf = CurveTension(k1.FrameTension);
    r.FrameTime = RoundHalfAway(CurveValue(cf, pf, u, pts(&TABMPKey::FrameTime), true));
    r.FrameTime2 = RoundHalfAway(CurveValue(cf, pf, u, pts(&TABMPKey::FrameTime2), true));

    const uint32_t cg = k1.GeoCurve & 0x7F;
    const float pg = CurveTension(k1.GeoTension);
    const bool scale = IsScaleType(k1.Type);
    r.X = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::X), true));
    r.Y = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Y), true));
    const double w = CurveValue(cg, pg, u, pts(&TABMPKey::W), !scale);
    const double h = CurveValue(cg, pg, u, pts(&TABMPKey::H), !scale);
    r.W = static_cast<float>(scale ? w * 0.01 : w);
    r.H = static_cast<float>(scale ? h * 0.01 : h);
    r.Depth = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Depth), false));
    r.Turns = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Rotation), false) / 360.0);

    const uint32_t cc = k1.ColorCurve;
    const float pc = CurveTension(k1.ColorTension);
    r.AddColor = ColorCurve(cc, pc, u, k0.AddColor, k1.AddColor, k2.AddColor, k3.AddColor);
    r.Tint = ColorCurve(cc, pc, u, k0.Tint, k1.Tint, k2.Tint, k3.Tint);
    r.Opacity = ByteCurve(cc, pc, u, pts(&TABMPKey::Opacity));
    r.Progress = ByteCurve(cc, pc, u, pts(&TABMPKey::Progress));

    if (IsPictureType(r.Type)) {
        auto whole = [&](float* src, int32_t index) {
            if (src[0] != 0 || src[1] != 0 || src[2] != 0 || src[3] != 0) return;
            const TABMPImageData10* e = EntryAt(index);
            if (!e) return;
            const TABMPImageData10* own = Pictures[static_cast<size_t>(index)].get();
            if (own->NameMessageSurface && MessageSurfaceOn && MessageSurface) {
                src[2] = static_cast<float>(MessageSurface->Width());
                src[3] = static_cast<float>(MessageSurface->Height());
                return;
            }
            src[2] = static_cast<float>(e->Width());
            src[3] = static_cast<float>(e->Height());
        };
        whole(r.Src1, r.Image1);
        whole(r.Src2, r.Image2);
    }
}

TLayerState TAnimationBMP::EvaluateLayer(int32_t layer, double time) const {
    TLayerState r;
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return r;
    const auto& layers = Data->Motions[static_cast<size_t>(Motion)].Layers;
    if (layer < 0 || layer >= static_cast<int32_t>(layers.size())) return r;
    Evaluate(layers[static_cast<size_t>(layer)], time, false, r);
    return r;
}

void TAnimationBMP::Draw(IDrawCommands* draw, int32_t opacity, uint32_t blendOverride,
                         const TAnimationPlacement& placement, uint32_t addColor, uint32_t tint, int32_t time) {
    DrawPass pass;
    pass.draw = draw;
    pass.opacity = opacity;
    pass.blend = blendOverride;
    pass.placement = placement;
    pass.addColor = addColor;
    pass.tint = tint;
    pass.time = time;
    pass.root = root_;
    RunPass(pass, 0);
}

// One drawing or collision pass over the layers of one animation's current
// motion. Per layer it holds the evaluated state, the layer's pictures, and
// how it is blended; each layer type is one function below.
class TLayerPass {
public:
    TLayerPass(TAnimationBMP& animation, const TAnimationBMP::DrawPass& pass, int depth)
        : anim_(animation), pass_(pass), depth_(depth) {}
    void Run();

private:
    void Layer(size_t index, const TABMPLayer10& layer);
    void ApplySpecialNames(const TABMPLayer10& layer, const TABMPImageData10* own);
    void SetLook();

    // The collision pass.
    TCollisionEntry HitEntry(size_t index, const TABMPLayer10& layer) const;
    void AddHitRect(size_t index, const TABMPLayer10& layer);
    void AddHitPicture(size_t index, const TABMPLayer10& layer);

    // The drawing pass, one function per layer type.
    void DrawFill();
    void DrawPicture(double w, double h);
    void DrawHitRect();
    void DrawHitPicture();
    void DrawCrossFade();
    void DrawRule();
    void DrawAlphaMask();
    // Both passes: the nested animation of a picture entry.
    void DrawNested(const TABMPImageData10* entry);

    // Geometry.
    void Corners(double w, double h, float* qx, float* qy) const;
    void SourceCorners(const float* src, float* u, float* v) const;
    bool PlaceQuad(double w, double h, int pictures, TQuad& q) const;
    double ScaledW() const { return double{r_.W} * r_.Src1[2]; }
    double ScaledH() const { return double{r_.H} * r_.Src1[3]; }

    TAnimationBMP& anim_;
    const TAnimationBMP::DrawPass& pass_;
    const int depth_;
    Rotation animRot_, layerRot_;

    // The layer at hand.
    TLayerState r_;
    TARGB8888* p1_ = nullptr;
    TARGB8888* p2_ = nullptr;
    float priority_ = 0;
    // How a drawn layer is blended, the pass's colours and opacity applied;
    // blend_ is the override handed on to a nested animation.
    uint32_t tint_ = 0xFFFFFF, add_ = 0, blend_ = 0, mode_ = 2;
    int32_t opacity_ = 255;
};

void TLayerPass::Run() {
    TAnimationBMP& a = anim_;
    if (depth_ > TAnimationBMP::kMaxNesting) return;
    if (a.Motion < 0 || a.Motion >= static_cast<int32_t>(a.Data->Motions.size())) return;
    if (pass_.time != -1)
        for (int i = 0; i < TAnimationBMP::kMaxLayers; ++i) a.LayerTime[i] = static_cast<float>(pass_.time);
    a.keyStack_.Clear();
    animRot_.Set(pass_.placement.Rotation);
    const auto& layers = a.Data->Motions[static_cast<size_t>(a.Motion)].Layers;
    const size_t n = std::min<size_t>(layers.size(), TAnimationBMP::kMaxLayers);
    for (size_t i = 0; i < n; ++i) Layer(i, layers[i]);
}

void TLayerPass::Layer(size_t index, const TABMPLayer10& layer) {
    TAnimationBMP& a = anim_;
    a.Evaluate(layer, a.LayerTime[index], pass_.collision, r_);
    if (layer.Group == 1) {
        a.keyStack_.Push(r_);
        a.keyStack_.Apply(r_);
    } else if (layer.Group == 2) {
        a.keyStack_.Apply(r_);
        a.keyStack_.Pop();
    } else {
        a.keyStack_.Apply(r_);
    }
    const auto type = static_cast<LayerType>(r_.Type);
    if (type == LayerType::None) return;

    const TABMPImageData10* own = r_.Image1 < static_cast<int32_t>(a.Pictures.size())
                                      ? a.Pictures[static_cast<size_t>(r_.Image1)].get()
                                      : nullptr;
    const TABMPImageData10* e1 = a.EntryAt(r_.Image1);
    p1_ = a.EntryPicture(e1);
    p2_ = a.EntryPicture(a.EntryAt(r_.Image2));
    layerRot_.Set(r_.Turns);
    priority_ = static_cast<float>(pass_.placement.Priority + r_.Depth);

    if (pass_.collision) {
        if (type == LayerType::HitRect) AddHitRect(index, layer);
        if (type == LayerType::HitPicture && p1_) AddHitPicture(index, layer);
        if (type == LayerType::Nested) DrawNested(e1);
        return;
    }
    ApplySpecialNames(layer, own);
    SetLook();
    if (type == LayerType::Nested) return DrawNested(e1);
    if (!pass_.draw) return;
    switch (type) {
        case LayerType::Fill: DrawFill(); break;
        case LayerType::Picture: DrawPicture(r_.Src1[2], r_.Src1[3]); break;
        case LayerType::SizedPicture: DrawPicture(r_.W, r_.H); break;
        case LayerType::ScaledPicture: DrawPicture(ScaledW(), ScaledH()); break;
        case LayerType::Afterimage: pass_.draw->SetSmoothRequest(); break;
        case LayerType::HitRect: DrawHitRect(); break;
        case LayerType::HitPicture: DrawHitPicture(); break;
        case LayerType::CrossFade: DrawCrossFade(); break;
        case LayerType::Rule: DrawRule(); break;
        case LayerType::AlphaMask: DrawAlphaMask(); break;
        default: break;
    }
}

// Special names: message windows fade these with their opacity setting or
// show their text picture here.
void TLayerPass::ApplySpecialNames(const TABMPLayer10& layer, const TABMPImageData10* own) {
    TAnimationBMP& a = anim_;
    if (layer.LabelMessageAlpha) r_.Opacity = r_.Opacity * TAnimationBMP::MessageAlpha() / 255;
    if (own && own->NameMessageAlpha) r_.Opacity = r_.Opacity * TAnimationBMP::MessageAlpha() / 255;
    const bool surface = layer.LabelMessageSurface || (own && own->NameMessageSurface);
    if (surface && a.MessageSurfaceOn && a.MessageSurface) p1_ = a.MessageSurface;
}

// The layer's colours and opacity under the pass's, and its blend mode
// (the pass's override wins).
void TLayerPass::SetLook() {
    tint_ = pass_.tint == 0xFFFFFF ? (r_.Tint & 0xFFFFFF) : (MultiplyColors(pass_.tint, r_.Tint) & 0xFFFFFF);
    add_ = (pass_.addColor != 0 ? AddColorsSaturated(pass_.addColor, r_.AddColor) : r_.AddColor) & 0xFFFFFF;
    opacity_ = pass_.opacity == 255 ? r_.Opacity : r_.Opacity * pass_.opacity / 255;
    blend_ = pass_.blend != 0 ? pass_.blend : r_.RawBlend;
    mode_ = blend_ >= 1 && blend_ <= 8 ? blend_ + 1 : r_.Mode;
}

// ---- geometry ----------------------------------------------------------------

// The layer box: w x h with its point at the destination anchor placed at
// (X, Y), turned about that point, then placed by the animation transform.
void TLayerPass::Corners(double w, double h, float* qx, float* qy) const {
    const TAnimationPlacement& pl = pass_.placement;
    double ax, ay;
    AnchorOffset(r_.DstAnchor, w, h, ax, ay);
    const double cx[4] = {-ax, w - ax, w - ax, -ax};
    const double cy[4] = {-ay, -ay, h - ay, h - ay};
    for (int c = 0; c < 4; ++c) {
        double x = cx[c], y = cy[c];
        layerRot_.Apply(x, y);
        x = (x + r_.X) * pl.ScaleX;
        y = (y + r_.Y) * pl.ScaleY;
        animRot_.Apply(x, y);
        qx[c] = static_cast<float>(x + pl.OffsetX);
        qy[c] = static_cast<float>(y + pl.OffsetY);
    }
}

// The corners of a source rectangle (x, y, w, h), placed by the source
// anchor.
void TLayerPass::SourceCorners(const float* src, float* u, float* v) const {
    double bx, by;
    AnchorOffset(r_.SrcAnchor, src[2], src[3], bx, by);
    const double sx = double{src[0]} - bx, sy = double{src[1]} - by;
    u[0] = u[3] = static_cast<float>(sx);
    u[1] = u[2] = static_cast<float>(sx + src[2]);
    v[0] = v[1] = static_cast<float>(sy);
    v[2] = v[3] = static_cast<float>(sy + src[3]);
}

// The quad a drawn layer hands the compositor: the w x h layer box with the
// source corners of its first `pictures` pictures (0, 1 or 2). False when
// its corners round to a single column or row: such a quad has no area and
// is never sent.
bool TLayerPass::PlaceQuad(double w, double h, int pictures, TQuad& q) const {
    Corners(w, h, q.X, q.Y);
    const int32_t x0 = RoundHalfAway(q.X[0]), y0 = RoundHalfAway(q.Y[0]);
    bool sameX = true, sameY = true;
    for (int c = 1; c < 4; ++c) {
        sameX = sameX && RoundHalfAway(q.X[c]) == x0;
        sameY = sameY && RoundHalfAway(q.Y[c]) == y0;
    }
    if (sameX || sameY) return false;
    if (pictures >= 1) SourceCorners(r_.Src1, q.U, q.V);
    if (pictures >= 2) SourceCorners(r_.Src2, q.MU, q.MV);
    return true;
}

// ---- the collision pass --------------------------------------------------------

// Hit areas of nested animations go to the root's list, which is the one
// HitTest asks.
TCollisionEntry TLayerPass::HitEntry(size_t index, const TABMPLayer10& layer) const {
    TCollisionEntry e;
    e.Priority = priority_;
    e.Motion = anim_.Motion;
    e.Layer = static_cast<int32_t>(index);
    e.Key = TAnimationBMP::KeyAt(layer, anim_.LayerTime[index]);
    e.Animation = &anim_;
    e.Root = pass_.root;
    e.Tag = pass_.tag;
    return e;
}

void TLayerPass::AddHitRect(size_t index, const TABMPLayer10& layer) {
    TCollisionEntry e = HitEntry(index, layer);
    Corners(r_.W, r_.H, e.X, e.Y);
    pass_.root->CollisionList.Add(e);
}

void TLayerPass::AddHitPicture(size_t index, const TABMPLayer10& layer) {
    TCollisionEntry e = HitEntry(index, layer);
    Corners(ScaledW(), ScaledH(), e.X, e.Y);
    SourceCorners(r_.Src1, e.U, e.V);
    e.Picture = p1_;
    pass_.root->CollisionList.Add(e);
}

// ---- the drawing pass ------------------------------------------------------------

void TLayerPass::DrawFill() {
    TQuad q;
    if (PlaceQuad(r_.W, r_.H, 0, q)) pass_.draw->AddQuad(q, nullptr, mode_, tint_, add_, opacity_, priority_, 0);
}

// Picture, SizedPicture and ScaledPicture differ only in the box size.
void TLayerPass::DrawPicture(double w, double h) {
    TQuad q;
    if (p1_ && PlaceQuad(w, h, 1, q))
        pass_.draw->AddQuad(q, p1_, mode_, tint_, add_, opacity_, priority_, r_.FrameTime);
}

void TLayerPass::DrawHitRect() {
    TQuad q;
    if (anim_.ShowCollision && PlaceQuad(r_.W, r_.H, 0, q))
        pass_.draw->AddQuad(q, nullptr, 2, 0, kHitAdd, kHitOpacity, kHitPriority, 0);
}

void TLayerPass::DrawHitPicture() {
    TQuad q;
    if (anim_.ShowCollision && p1_ && PlaceQuad(ScaledW(), ScaledH(), 1, q))
        pass_.draw->AddQuad(q, p1_, 2, 0, kHitAdd, kHitOpacity, kHitPriority, r_.FrameTime);
}

void TLayerPass::DrawCrossFade() {
    TQuad q;
    if (p1_ && p2_ && PlaceQuad(ScaledW(), ScaledH(), 2, q))
        pass_.draw->AddCrossFadeQuad(q, p1_, p2_, mode_, tint_, add_, opacity_, r_.Progress, priority_,
                                     r_.FrameTime);
}

void TLayerPass::DrawRule() {
    TQuad q;
    if (p1_ && p2_ && PlaceQuad(ScaledW(), ScaledH(), 2, q))
        pass_.draw->AddRuleQuad(q, p1_, p2_, mode_, tint_, add_, opacity_, r_.Progress, r_.Vague, priority_,
                                r_.FrameTime);
}

void TLayerPass::DrawAlphaMask() {
    TQuad q;
    if (p1_ && p2_ && PlaceQuad(ScaledW(), ScaledH(), 2, q))
        pass_.draw->AddAlphaMaskQuad(q, p1_, p2_, mode_, tint_, add_, opacity_, r_.Progress, priority_,
                                     r_.FrameTime);
}

// The nested animation plays motion Image2 at the layer's frame time,
// wrapped into its loop, placed where the layer's first corner lies, turned
// and scaled by the layer, and drawn (or searched for hit areas) by its own
// pass. The drawing pass hands on the layer's colours, opacity and blend
// override; the collision pass none of them.
void TLayerPass::DrawNested(const TABMPImageData10* entry) {
    TAnimationBMP* nested = entry ? entry->Nested.get() : nullptr;
    if (!nested || depth_ + 1 > TAnimationBMP::kMaxNesting) return;
    if (nested->Motion != r_.Image2) nested->PlayMotion(r_.Image2);
    int32_t time = r_.FrameTime;
    const int32_t length = nested->Data->Length, loop = nested->Data->LoopStart;
    if (length > 0) {
        int64_t span = int64_t{length} - loop;
        if (span <= 0) span = length;
        time = loop < time ? static_cast<int32_t>((int64_t{time} - loop) % span + loop)
                           : static_cast<int32_t>(int64_t{time} % span);
    }
    float qx[4], qy[4];
    Corners(static_cast<double>(nested->Width()) * r_.W, static_cast<double>(nested->Height()) * r_.H, qx, qy);
    const TAnimationPlacement& pl = pass_.placement;
    TAnimationBMP::DrawPass inner = pass_;
    inner.placement.Rotation = pl.Rotation + r_.Turns;
    inner.placement.ScaleY = pl.ScaleY * r_.H;
    inner.placement.ScaleX = pl.ScaleX * r_.W;
    inner.placement.OffsetX = qx[0];
    inner.placement.OffsetY = qy[0];
    inner.placement.Priority = priority_;
    inner.time = time;
    if (pass_.collision) {
        inner.tint = 0xFFFFFF;
        inner.blend = 0;
        inner.opacity = 255;
        inner.addColor = 0;
    } else {
        inner.tint = tint_;
        inner.addColor = add_;
        inner.opacity = opacity_;
        inner.blend = blend_;
    }
    nested->ShowCollision = anim_.ShowCollision;
    nested->RunPass(inner, depth_ + 1);
}

void TAnimationBMP::RunPass(DrawPass& pass, int depth) { TLayerPass(*this, pass, depth).Run(); }

}  // namespace vek
