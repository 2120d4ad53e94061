// Key records, default layers and key moves of the motion data.
#include "animation/AnimationData.h"

#include <algorithm>

#include "base/Names.h"

namespace vek {

// Fields not set here keep their default of 0: type 0 shows nothing, and curve 0 holds for source,
// geometry, colour and image. Only FrameCurve starts at 1.
TABMPKey TABMPKey::NewKey(int32_t time) {
    TABMPKey k;
    k.Time = time;
    k.W = k.H = 100;
    k.AddColor = 0;
    k.Tint = 0xFFFFFF;
    k.Opacity = 255;
    k.SrcTension = k.GeoTension = k.ColorTension = 100;
    k.Progress = 255;
    k.FrameCurve = 1;
    k.FrameTension = 100;
    k.ImageTension = 100;
    return k;
}

TABMPKey TABMPKey::Read(ByteReader& r, size_t size) {
    TABMPKey k;
    k.Time = r.I32();
    k.Type = r.U8();
    k.Blend = r.U8();
    k.Image1 = r.U8();
    k.Image2 = r.U8();
    k.SrcX = r.I16();
    k.SrcY = r.I16();
    k.SrcW = r.I16();
    k.SrcH = r.I16();
    k.FrameTime = r.I32();
    k.FrameTime2 = r.I32();
    k.X = r.I16();
    k.Y = r.I16();
    k.W = r.I16();
    k.H = r.I16();
    k.Depth = r.I16();
    k.Rotation = r.I16();
    k.AddColor = r.U32();
    k.Tint = r.U32();
    k.Opacity = r.U8();
    k.SrcCurve = r.U8();
    k.SrcTension = r.U8();
    k.SrcAnchor = r.U8();
    k.GeoCurve = r.U8();
    k.GeoTension = r.U8();
    k.DstAnchor = r.U8();
    k.ColorCurve = r.U8();
    k.Event = r.U8();
    for (uint8_t& a : k.Arg) a = r.U8();
    // A 57-byte key ends after Arg. Src2 and Reserved then stay 0, and the other later fields get
    // the same values NewKey gives them.
    if (size < kSize) {
        k.Progress = 255;
        k.Vague = 0;
        k.ColorTension = 100;
        k.FrameCurve = 1;
        k.FrameTension = 100;
        k.ImageCurve = 0;
        k.ImageTension = 100;
        return k;
    }
    k.Progress = r.U8();
    k.Vague = r.U8();
    k.ColorTension = r.U8();
    k.FrameCurve = r.U8();
    k.FrameTension = r.U8();
    k.ImageCurve = r.U8();
    k.ImageTension = r.U8();
    k.Src2X = r.I16();
    k.Src2Y = r.I16();
    k.Src2W = r.I16();
    k.Src2H = r.I16();
    r.Bytes(k.Reserved, sizeof k.Reserved);
    return k;
}

// Writes in the same order and widths as Read. Below kSize only the 57-byte head is written, so
// Progress, the later curves and Src2 are dropped.
void TABMPKey::Write(ByteWriter& w, size_t size) const {
    w.I32(Time);
    w.U8(Type);
    w.U8(Blend);
    w.U8(Image1);
    w.U8(Image2);
    w.I16(SrcX);
    w.I16(SrcY);
    w.I16(SrcW);
    w.I16(SrcH);
    w.I32(FrameTime);
    w.I32(FrameTime2);
    w.I16(X);
    w.I16(Y);
    w.I16(W);
    w.I16(H);
    w.I16(Depth);
    w.I16(Rotation);
    w.U32(AddColor);
    w.U32(Tint);
    w.U8(Opacity);
    w.U8(SrcCurve);
    w.U8(SrcTension);
    w.U8(SrcAnchor);
    w.U8(GeoCurve);
    w.U8(GeoTension);
    w.U8(DstAnchor);
    w.U8(ColorCurve);
    w.U8(Event);
    for (uint8_t a : Arg) w.U8(a);
    if (size < kSize) return;
    w.U8(Progress);
    w.U8(Vague);
    w.U8(ColorTension);
    w.U8(FrameCurve);
    w.U8(FrameTension);
    w.U8(ImageCurve);
    w.U8(ImageTension);
    w.I16(Src2X);
    w.I16(Src2Y);
    w.I16(Src2W);
    w.I16(Src2H);
    w.Bytes(Reserved, sizeof Reserved);
}

// The name must start with '*' and lie inside the keyword, not the other way round: "*mes" lies
// within "*message" but "*messages" does not. An empty name never matches.
bool NameWithinKeyword(std::string_view name, std::string_view keyword) {
    return !name.empty() && name.front() == '*' && keyword.find(name) != std::string_view::npos;
}

void TABMPData10::Prepare() {
    for (TABMPMotion10& m : Motions) {
        for (TABMPLayer10& l : m.Layers) {
            // The comparison is strict less-than, so keys with equal times still count as sorted.
            l.KeysSorted = std::is_sorted(l.Keys.begin(), l.Keys.end(),
                                          [](const TABMPKey& a, const TABMPKey& b) { return a.Time < b.Time; });
            const std::string label = FoldCase(l.Label);
            l.LabelMessageAlpha = NameWithinKeyword(label, "*message") || NameWithinKeyword(label, "*mesalpha");
            l.LabelMessageSurface = NameWithinKeyword(label, "*messurface");
            l.HasClockEvent = std::any_of(l.Keys.begin(), l.Keys.end(), [](const TABMPKey& k) { return k.Event == 2; });
        }
    }
}

// Every key counts at the 57-byte short size, whatever its layer version: two layers of four keys
// give 8 x 57 = 456.
uint64_t TABMPData10::EstimatedSize() const {
    uint64_t keys = 0;
    for (const TABMPMotion10& m : Motions)
        for (const TABMPLayer10& l : m.Layers) keys += l.Keys.size();
    return keys * TABMPKey::kShortSize;
}

TABMPLayer10 DefaultLayer() {
    TABMPLayer10 layer;
    for (int i = 0; i < 4; ++i) layer.Keys.push_back(TABMPKey::NewKey(i * 1000));
    return layer;
}

void AppendKeys(TABMPLayer10& layer, int count) {
    // An empty layer starts from -1000 so its first new key lands at 0. After a last key at 2500,
    // count 2 adds keys at 3500 and 4500.
    const int32_t last = layer.Keys.empty() ? -1000 : layer.Keys.back().Time;
    for (int i = 1; i <= count; ++i) layer.Keys.push_back(TABMPKey::NewKey(last + 1000 * i));
}

void MoveKey(TABMPLayer10& layer, int index, int32_t delta, bool withFollowing) {
    auto& keys = layer.Keys;
    if (index < 0 || index >= static_cast<int>(keys.size())) return;
    // Worked in 64 bits so the bounds and sums below cannot overflow 32 bits. Only backward moves
    // are bounded here. With keys 0, 1000, 2000, moving key 2 by -1500 gives d = max(-1500, 1001 -
    // 2000) = -999, so it lands at 1001.
    int64_t d = delta;
    if (index == 0)
        d = std::max<int64_t>(d, -int64_t{keys[0].Time});
    else
        d = std::max<int64_t>(d, int64_t{keys[index - 1].Time} + 1 - keys[index].Time);
    // A forward move past the next key is left to the repair pass, which pushes later keys ahead
    // rather than reordering them. Moving key 1 of 0, 1000, 2000 alone by +1500 gives 2500, and
    // key 2 then becomes 2501.
    const size_t end = withFollowing ? keys.size() : static_cast<size_t>(index) + 1;
    for (size_t i = static_cast<size_t>(index); i < end; ++i)
        keys[i].Time = static_cast<int32_t>(std::clamp<int64_t>(keys[i].Time + d, INT32_MIN, INT32_MAX));
    // Raises each key to at least its predecessor + 1. It skips keys whose predecessor is already
    // at INT32_MAX, where + 1 would overflow.
    for (size_t i = 1; i < keys.size(); ++i)
        if (int64_t{keys[i].Time} < int64_t{keys[i - 1].Time} + 1 && keys[i - 1].Time < INT32_MAX)
            keys[i].Time = keys[i - 1].Time + 1;
}

}  // namespace vek
