// TAnimationBMP: evaluating layers, drawing them into the compositor, and
// the collision pass that records hit areas.
//
// Evaluation reads the shared key arrays in place; the only per-frame state
// is the fixed group stack and a cached sine and cosine per angle, so a frame
// allocates nothing.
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

bool IsScaleType(uint8_t type) { return type == 4 || (type >= 7 && type <= 11); }
bool IsPictureType(uint8_t type) { return type == 2 || type == 3 || type == 4 || type >= 8; }

uint8_t ModeOf(uint8_t blend) {
    const uint8_t b = blend & 0x7F;
    return b >= 1 && b <= 8 ? static_cast<uint8_t>(b + 1) : 2;
}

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
        if (k1.Type == 0) return;
        if (collisionPass && k1.Type != 6 && k1.Type != 7 && k1.Type != 8) return;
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

    // Shaking curves draw from the root's random table.
    TRandomTable* const random = root_->random_;
    auto pts = [&](auto field) { return TCurvePoints{double(k0.*field), double(k1.*field), double(k2.*field), double(k3.*field)}; };

    const float pImage = CurveTension(k1.ImageTension);
    r.Image1 = ByteCurve(k1.ImageCurve, pImage, u, pts(&TABMPKey::Image1), random);
    r.Image2 = ByteCurve(k1.ImageCurve, pImage, u, pts(&TABMPKey::Image2), random);

    const uint32_t cs = k1.SrcCurve & 0x7F;
    const float ps = CurveTension(k1.SrcTension);
    r.Src1[0] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcX), random));
    r.Src1[1] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcY), random));
    r.Src1[2] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcW), random));
    r.Src1[3] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::SrcH), random));
    // Only the two-picture types read the second rectangle; a shaking curve
    // still draws for it, so the random table moves the same either way.
    if (k1.Type >= 9 || cs == 6) {
        r.Src2[0] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2X), random));
        r.Src2[1] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2Y), random));
        r.Src2[2] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2W), random));
        r.Src2[3] = static_cast<float>(CurveValue(cs, ps, u, pts(&TABMPKey::Src2H), random));
    }

    const uint32_t cf = k1.FrameCurve & 0x7F;
    const float pf = CurveTension(k1.FrameTension);
    r.FrameTime = RoundHalfAway(CurveValue(cf, pf, u, pts(&TABMPKey::FrameTime), random));
    r.FrameTime2 = RoundHalfAway(CurveValue(cf, pf, u, pts(&TABMPKey::FrameTime2), random));

    const uint32_t cg = k1.GeoCurve & 0x7F;
    const float pg = CurveTension(k1.GeoTension);
    const bool scale = IsScaleType(k1.Type);
    r.X = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::X), random));
    r.Y = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Y), random));
    const double w = CurveValue(cg, pg, u, pts(&TABMPKey::W), scale ? nullptr : random);
    const double h = CurveValue(cg, pg, u, pts(&TABMPKey::H), scale ? nullptr : random);
    r.W = static_cast<float>(scale ? w * 0.01 : w);
    r.H = static_cast<float>(scale ? h * 0.01 : h);
    r.Depth = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Depth), nullptr));
    r.Turns = static_cast<float>(CurveValue(cg, pg, u, pts(&TABMPKey::Rotation), nullptr) / 360.0);

    const uint32_t cc = k1.ColorCurve;
    const float pc = CurveTension(k1.ColorTension);
    r.AddColor = ColorCurve(cc, pc, u, k0.AddColor, k1.AddColor, k2.AddColor, k3.AddColor);
    r.Tint = ColorCurve(cc, pc, u, k0.Tint, k1.Tint, k2.Tint, k3.Tint);
    r.Opacity = ByteCurve(cc, pc, u, pts(&TABMPKey::Opacity), random);
    r.Progress = ByteCurve(cc, pc, u, pts(&TABMPKey::Progress), random);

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

void TAnimationBMP::RunPass(DrawPass& pass, int depth) {
    if (depth > kMaxNesting) return;
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return;
    if (pass.time != -1)
        for (int i = 0; i < kMaxLayers; ++i) LayerTime[i] = static_cast<float>(pass.time);
    keyStack_.Clear();

    const TAnimationPlacement& pl = pass.placement;
    Rotation animRot, layerRot;
    animRot.Set(pl.Rotation);
    const auto& layers = Data->Motions[static_cast<size_t>(Motion)].Layers;
    const size_t n = std::min<size_t>(layers.size(), kMaxLayers);

    TLayerState r;
    for (size_t i = 0; i < n; ++i) {
        const TABMPLayer10& layer = layers[i];
        Evaluate(layer, LayerTime[i], pass.collision, r);
        if (layer.Group == 1) {
            keyStack_.Push(r);
            keyStack_.Apply(r);
        } else if (layer.Group == 2) {
            keyStack_.Apply(r);
            keyStack_.Pop();
        } else {
            keyStack_.Apply(r);
        }
        if (r.Type == 0) continue;

        const TABMPImageData10* own1 =
            r.Image1 < static_cast<int32_t>(Pictures.size()) ? Pictures[static_cast<size_t>(r.Image1)].get() : nullptr;
        const TABMPImageData10* e1 = EntryAt(r.Image1);
        const TABMPImageData10* e2 = EntryAt(r.Image2);
        TARGB8888* p1 = EntryPicture(e1);
        TARGB8888* p2 = EntryPicture(e2);

        // The layer quad: a w x h box whose anchor point sits at (X, Y),
        // turned about that point, then placed by the animation transform.
        layerRot.Set(r.Turns);
        auto layerQuad = [&](double w, double h, float* qx, float* qy) {
            double ax, ay;
            AnchorOffset(r.DstAnchor, w, h, ax, ay);
            const double cx[4] = {-ax, w - ax, w - ax, -ax};
            const double cy[4] = {-ay, -ay, h - ay, h - ay};
            for (int c = 0; c < 4; ++c) {
                double x = cx[c], y = cy[c];
                layerRot.Apply(x, y);
                x = (x + r.X) * pl.ScaleX;
                y = (y + r.Y) * pl.ScaleY;
                animRot.Apply(x, y);
                qx[c] = static_cast<float>(x + pl.OffsetX);
                qy[c] = static_cast<float>(y + pl.OffsetY);
            }
        };
        auto sourceCorners = [&](const float* src, float* u, float* v) {
            double bx, by;
            AnchorOffset(r.SrcAnchor, src[2], src[3], bx, by);
            const double sx = double{src[0]} - bx, sy = double{src[1]} - by;
            u[0] = u[3] = static_cast<float>(sx);
            u[1] = u[2] = static_cast<float>(sx + src[2]);
            v[0] = v[1] = static_cast<float>(sy);
            v[2] = v[3] = static_cast<float>(sy + src[3]);
        };
        auto degenerate = [](const float* qx, const float* qy) {
            const int32_t x0 = RoundHalfAway(qx[0]), y0 = RoundHalfAway(qy[0]);
            bool sameX = true, sameY = true;
            for (int c = 1; c < 4; ++c) {
                sameX = sameX && RoundHalfAway(qx[c]) == x0;
                sameY = sameY && RoundHalfAway(qy[c]) == y0;
            }
            return sameX || sameY;
        };
        const double scaledW = double{r.W} * r.Src1[2], scaledH = double{r.H} * r.Src1[3];
        const float priority = static_cast<float>(pl.Priority + r.Depth);

        if (pass.collision) {
            TCollisionEntry e;
            e.Priority = priority;
            e.Motion = Motion;
            e.Layer = static_cast<int32_t>(i);
            e.Key = KeyAt(layer, LayerTime[i]);
            e.Animation = this;
            e.Root = pass.root;
            e.Tag = pass.tag;
            // Hit areas of nested animations go to the root's list, which
            // is the one HitTest asks.
            if (r.Type == 6) {
                layerQuad(r.W, r.H, e.X, e.Y);
                pass.root->CollisionList.Add(e);
            } else if (r.Type == 8 && p1) {
                layerQuad(scaledW, scaledH, e.X, e.Y);
                sourceCorners(r.Src1, e.U, e.V);
                e.Picture = p1;
                pass.root->CollisionList.Add(e);
            }
        }

        // Special names: message windows fade these with their opacity
        // setting or show their text picture here.
        bool surface = layer.LabelMessageSurface || (own1 && own1->NameMessageSurface);
        if (!pass.collision) {
            if (layer.LabelMessageAlpha) r.Opacity = r.Opacity * MessageAlpha() / 255;
            if (own1 && own1->NameMessageAlpha) r.Opacity = r.Opacity * MessageAlpha() / 255;
        }
        if (surface && MessageSurfaceOn && MessageSurface) p1 = MessageSurface;

        const uint32_t tint =
            pass.tint == 0xFFFFFF ? (r.Tint & 0xFFFFFF) : (MultiplyColors(pass.tint, r.Tint) & 0xFFFFFF);
        const uint32_t add =
            (pass.addColor != 0 ? AddColorsSaturated(pass.addColor, r.AddColor) : r.AddColor) & 0xFFFFFF;
        const int32_t opacity = pass.opacity == 255 ? r.Opacity : r.Opacity * pass.opacity / 255;
        const uint32_t u = pass.blend != 0 ? pass.blend : r.RawBlend;
        const uint32_t mode = u >= 1 && u <= 8 ? u + 1 : r.Mode;

        if (r.Type == 7) {
            TAnimationBMP* nested = e1 ? e1->Nested.get() : nullptr;
            if (!nested || depth + 1 > kMaxNesting) continue;
            if (nested->Motion != r.Image2) nested->PlayMotion(r.Image2);
            int32_t time = r.FrameTime;
            const int32_t length = nested->Data->Length, loop = nested->Data->LoopStart;
            if (length > 0) {
                int64_t span = int64_t{length} - loop;
                if (span <= 0) span = length;
                time = loop < time ? static_cast<int32_t>((int64_t{time} - loop) % span + loop)
                                   : static_cast<int32_t>(int64_t{time} % span);
            }
            float qx[4], qy[4];
            layerQuad(static_cast<double>(nested->Width()) * r.W, static_cast<double>(nested->Height()) * r.H, qx, qy);
            DrawPass inner = pass;
            inner.placement.Rotation = pl.Rotation + r.Turns;
            inner.placement.ScaleY = pl.ScaleY * r.H;
            inner.placement.ScaleX = pl.ScaleX * r.W;
            inner.placement.OffsetX = qx[0];
            inner.placement.OffsetY = qy[0];
            inner.placement.Priority = priority;
            inner.time = time;
            if (pass.collision) {
                inner.tint = 0xFFFFFF;
                inner.blend = 0;
                inner.opacity = 255;
                inner.addColor = 0;
            } else {
                inner.tint = tint;
                inner.addColor = add;
                inner.opacity = opacity;
                inner.blend = u;
            }
            nested->ShowCollision = ShowCollision;
            nested->RunPass(inner, depth + 1);
            continue;
        }
        if (pass.collision || !pass.draw) continue;

        TQuad q;
        switch (r.Type) {
        case 1:
            layerQuad(r.W, r.H, q.X, q.Y);
            if (!degenerate(q.X, q.Y)) pass.draw->AddQuad(q, nullptr, mode, tint, add, opacity, priority, 0);
            break;
        case 2:
        case 3:
        case 4:
            if (!p1) break;
            if (r.Type == 2) layerQuad(r.Src1[2], r.Src1[3], q.X, q.Y);
            else if (r.Type == 3) layerQuad(r.W, r.H, q.X, q.Y);
            else layerQuad(scaledW, scaledH, q.X, q.Y);
            if (degenerate(q.X, q.Y)) break;
            sourceCorners(r.Src1, q.U, q.V);
            pass.draw->AddQuad(q, p1, mode, tint, add, opacity, priority, r.FrameTime);
            break;
        case 5: pass.draw->SetSmoothRequest(); break;
        case 6:
            if (!ShowCollision) break;
            layerQuad(r.W, r.H, q.X, q.Y);
            if (!degenerate(q.X, q.Y)) pass.draw->AddQuad(q, nullptr, 2, 0, 0xFF0000, 96, 10000, 0);
            break;
        case 8:
            if (!ShowCollision || !p1) break;
            layerQuad(scaledW, scaledH, q.X, q.Y);
            if (degenerate(q.X, q.Y)) break;
            sourceCorners(r.Src1, q.U, q.V);
            pass.draw->AddQuad(q, p1, 2, 0, 0xFF0000, 96, 10000, r.FrameTime);
            break;
        case 9:
        case 10:
        case 11:
            if (!p1 || !p2) break;
            layerQuad(scaledW, scaledH, q.X, q.Y);
            if (degenerate(q.X, q.Y)) break;
            sourceCorners(r.Src1, q.U, q.V);
            sourceCorners(r.Src2, q.MU, q.MV);
            if (r.Type == 9)
                pass.draw->AddCrossFadeQuad(q, p1, p2, mode, tint, add, opacity, r.Progress, priority, r.FrameTime);
            else if (r.Type == 10)
                pass.draw->AddRuleQuad(q, p1, p2, mode, tint, add, opacity, r.Progress, r.Vague, priority,
                                       r.FrameTime);
            else
                pass.draw->AddAlphaMaskQuad(q, p1, p2, mode, tint, add, opacity, r.Progress, priority, r.FrameTime);
            break;
        default: break;
        }
    }
}

}  // namespace vek
