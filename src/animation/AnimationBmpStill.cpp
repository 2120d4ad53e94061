// TAnimationBMP: what a drawing pass of a motion that holds still follows
// from, so that its owner can tell a frame that would draw the same
// commands as the last one without drawing it.
//
// Evaluation takes every value from the key in force when its curves hold
// (curve 0, or above 6): the clock then only picks the key. So the motion
// data, each layer's key in force and the pictures it shows stand for the
// pass. A curve that moves with the clock, or shakes (and so draws from the
// engine's random table on every pass), cannot be vouched for.
#include <algorithm>

#include "animation/AnimationBmpLib.h"

namespace vek {
namespace {

bool Holds(uint32_t curve) { return curve == 0 || curve > 6; }

// Layer types whose drawing is a plain function of the key and pictures.
bool StillType(uint8_t type) {
    switch (static_cast<LayerType>(type)) {
        case LayerType::None:
        case LayerType::Fill:
        case LayerType::Picture:
        case LayerType::SizedPicture:
        case LayerType::ScaledPicture:
        case LayerType::HitRect:
        case LayerType::HitPicture:
        case LayerType::CrossFade:
        case LayerType::Rule:
        case LayerType::AlphaMask: return true;
        default: return false;
    }
}

// The whole milliseconds [from, until) of a layer's clock for which KeyAt
// answers `k`: the leading keys up to k have begun, the next has not.
void KeySpan(const TABMPLayer10& layer, int k, int32_t& from, int32_t& until) {
    const auto& keys = layer.Keys;
    from = INT32_MIN;
    for (int i = 0; i <= k; ++i) from = std::max(from, keys[static_cast<size_t>(i)].Time);
    until = static_cast<size_t>(k + 1) < keys.size() ? keys[static_cast<size_t>(k + 1)].Time : INT32_MAX;
}

}  // namespace

bool TAnimationBMP::StillPicture(int32_t index, TAnimationStill::TPicture& p) const {
    const TABMPImageData10* e = EntryAt(index);
    p = {};
    if (!e) return true;
    if (e->Movie || e->Nested) return false;
    const TARGB8888* image = e->Picture();
    if (image && image->OnSelectFrame) return false;
    p = {image, image ? image->Serial : 0, e->Width(), e->Height()};
    return true;
}

bool TAnimationBMP::StillLayerPictures(TAnimationStill::TLayer& l) const {
    l.messageAlpha = l.labelMessageAlpha;
    if (l.image1 < Pictures.size()) {
        const TABMPImageData10& own = *Pictures[l.image1];
        if (own.NameMessageSurface) return false;
        l.messageAlpha = l.messageAlpha || own.NameMessageAlpha;
    }
    return StillPicture(l.image1, l.first) && StillPicture(l.image2, l.second);
}

bool TAnimationBMP::StillInputs(TAnimationStill& out) const {
    if (ShowCollision || !Data) return false;
    out = TAnimationStill{};
    out.data = Data.get();
    out.motion = Motion;
    out.messageAlpha = MessageAlpha();
    if (Motion < 0 || Motion >= static_cast<int32_t>(Data->Motions.size())) return true;
    const auto& layers = Data->Motions[static_cast<size_t>(Motion)].Layers;
    if (layers.size() > TAnimationStill::kLayers) return false;
    out.layerCount = static_cast<int32_t>(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const TABMPLayer10& layer = layers[i];
        if (layer.Group != 0 || layer.LabelMessageSurface) return false;
        TAnimationStill::TLayer& l = out.layers[i];
        l.key = KeyAt(layer, LayerTime[i]);
        KeySpan(layer, l.key, l.from, l.until);
        if (l.key < 0) continue;
        const TABMPKey& key = layer.Keys[static_cast<size_t>(l.key)];
        if (!StillType(key.Type)) return false;
        if (!Holds(key.SrcCurve & 0x7F) || !Holds(key.GeoCurve & 0x7F) || !Holds(key.ColorCurve) ||
            !Holds(key.ImageCurve) || (key.FrameCurve & 0x7F) == 6)
            return false;
        l.image1 = key.Image1;
        l.image2 = key.Image2;
        l.labelMessageAlpha = layer.LabelMessageAlpha;
        if (!StillLayerPictures(l)) return false;
    }
    return true;
}

bool TAnimationBMP::ClockAsRecorded(const TAnimationStill& still) const {
    if (ShowCollision || Data.get() != still.data || Motion != still.motion || MessageAlpha() != still.messageAlpha)
        return false;
    // The same motion data and motion: the same layers, and each layer's
    // key is found again while its clock stays within the key's span.
    for (int32_t i = 0; i < still.layerCount; ++i) {
        const TAnimationStill::TLayer& l = still.layers[i];
        const int32_t when = RoundHalfAway(LayerTime[i]);
        if (when < l.from || when >= l.until) return false;
    }
    return true;
}

bool TAnimationBMP::StillAsRecorded(const TAnimationStill& still) const {
    if (!ClockAsRecorded(still)) return false;
    for (int32_t i = 0; i < still.layerCount; ++i) {
        const TAnimationStill::TLayer& l = still.layers[i];
        if (l.key < 0) continue;
        TAnimationStill::TLayer now = l;
        if (!StillLayerPictures(now) || now != l) return false;
    }
    return true;
}

}  // namespace vek
