// Conversions of older ".b" key semantics (see AnimationConvert.h).
#include "animation/AnimationConvert.h"

#include <algorithm>
#include <cstdlib>

#include "animation/AnimationBmpLib.h"
#include "base/ByteStream.h"
#include "base/Names.h"
#include "storage/BpeLib.h"

namespace vek {

namespace {

// Subtracts in 32 bits and narrows back, the inverse of Add16 in the writer.
int16_t Sub16(int16_t a, int16_t b) { return static_cast<int16_t>(int32_t{a} - int32_t{b}); }

// Right and bottom edges become width and height, e.g. SrcX 10 with SrcW 40 becomes SrcW 30.
void SubtractSource(TABMPKey& k) {
    k.SrcW = Sub16(k.SrcW, k.SrcX);
    k.SrcH = Sub16(k.SrcH, k.SrcY);
}

void SubtractGeometry(TABMPKey& k) {
    k.W = Sub16(k.W, k.X);
    k.H = Sub16(k.H, k.Y);
}

bool OneOf(uint8_t t, std::initializer_list<uint8_t> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

// Conversion 1: corners to anchor and size.
void CornersToSizes(std::vector<TABMPKey>& keys) {
    // Decisions read only the previous key's Type and curves, which this loop never changes, so
    // converting in forward order is safe.
    for (size_t i = 0; i < keys.size(); ++i) {
        TABMPKey& k = keys[i];
        const TABMPKey* prev = i > 0 ? &keys[i - 1] : nullptr;
        // Every key of a layer older than "ablayer13" gets tensions of 100.
        k.SrcTension = 100;
        k.GeoTension = 100;
        switch (k.Type) {
        case 0:
            if (prev && OneOf(prev->Type, {1, 2, 3, 6, 8})) {
                if (prev->SrcCurve != 0) SubtractSource(k);
                if (prev->GeoCurve != 0) SubtractGeometry(k);
            } else if (prev && prev->Type == 4) {
                if (prev->SrcCurve != 0) SubtractSource(k);
            }
            break;
        case 2:
            SubtractSource(k);
            if (prev && OneOf(prev->Type, {1, 3, 6, 8}) && prev->GeoCurve != 0) SubtractGeometry(k);
            break;
        case 4:
            SubtractSource(k);
            // Anchor 4 is the middle cell of the 3 by 3 grid that Reanchor reads (column = anchor
            // % 3, row = anchor / 3).
            k.DstAnchor = 4;
            break;
        case 1:
        case 3:
        case 6:
        case 8:
            SubtractSource(k);
            SubtractGeometry(k);
            break;
        default:
            break;
        }
        // A corner left of or above its anchor gives a negative size, which is clamped to 0.
        k.SrcW = std::max<int16_t>(k.SrcW, 0);
        k.SrcH = std::max<int16_t>(k.SrcH, 0);
        k.W = std::max<int16_t>(k.W, 0);
        k.H = std::max<int16_t>(k.H, 0);
    }
}

// Conversion 2: scaled keys are re-anchored to the centre of their picture.
void Reanchor(TABMPKey& k, const TABMPKey& ref, const TAnimationBMP& player) {
    // Moves X and Y from the reference key's anchor to the picture's centre. For example, anchor 0
    // (top left) with a 64 x 32 picture adds 32 to X and 16 to Y. With no picture behind Image1,
    // the sizes stay 0 and only the anchor changes.
    int32_t w = 0, h = 0;
    if (ref.Image1 < player.Pictures.size()) {
        const TABMPImageData10& e = *player.Pictures[ref.Image1];
        w = e.Width();
        h = e.Height();
        // Old files were made with this: a width scale without a height
        // scale scales the picture (to a height of 0).
        if (ref.W != 0 && ref.H == 0) {
            // With a width of 200 and ref.W 50, the shift uses a width of 100 (rounded by
            // RoundCoord) and a height of 0.
            w = RoundCoord(w * (ref.W / 100.0));
            h = 0;
        }
    }
    const int c = ref.DstAnchor % 3, r = ref.DstAnchor / 3;
    int32_t x = k.X, y = k.Y;
    if (c == 0) x += w / 2;
    if (c == 2) x -= w / 2;
    if (r == 0) y += h / 2;
    if (r == 2) y -= h / 2;
    k.X = static_cast<int16_t>(x);
    k.Y = static_cast<int16_t>(y);
    k.DstAnchor = 4;
}

void CentreScaledKeys(std::vector<TABMPKey>& keys, const TAnimationBMP& player) {
    // Walks backwards because Reanchor sets DstAnchor to 4; going forwards, a key would read a
    // previous key whose anchor had already been replaced.
    for (size_t i = keys.size(); i-- > 0;) {
        TABMPKey& k = keys[i];
        const TABMPKey* prev = i > 0 ? &keys[i - 1] : nullptr;
        if (k.Type == 4) {
            // The previous scaled key supplies the anchor and picture size only when it curves
            // into this key and shows a different picture.
            const bool usePrev = prev && prev->Type == 4 && prev->GeoCurve != 0 && prev->Image1 != k.Image1;
            const TABMPKey ref = usePrev ? *prev : k;
            Reanchor(k, ref, player);
        } else if (k.Type == 0 && prev && prev->Type == 4 && prev->GeoCurve != 0) {
            const TABMPKey ref = *prev;
            Reanchor(k, ref, player);
        }
    }
}

// Conversion 3: scales of 0 x 0 mean 100 %.
void FullScales(std::vector<TABMPKey>& keys) {
    // The test reads only the previous key's Type and GeoCurve, never its scales, so setting
    // earlier keys to 100 cannot change later decisions.
    for (size_t i = 0; i < keys.size(); ++i) {
        TABMPKey& k = keys[i];
        const TABMPKey* prev = i > 0 ? &keys[i - 1] : nullptr;
        if ((k.Type == 4 || k.Type == 7) && k.W == 0 && k.H == 0) {
            k.W = k.H = 100;
        } else if ((k.Type == 0 || k.Type == 2) && prev && (prev->Type == 4 || prev->Type == 7) &&
                   prev->GeoCurve != 0) {
            // Any type-0 or type-2 key reached by a geometry curve from a scaled key becomes 100 x
            // 100, whatever scales it held.
            k.W = k.H = 100;
        }
    }
}

bool IsDecimal(std::string_view s) {
    // At most 9 digits, so atoi cannot overflow: 999999999 fits in an int.
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Conversion 5: "*rep,motion,layer" layers become copies of another layer.
void ReplaceLayers(TABMPData10& data) {
    for (TABMPMotion10& motion : data.Motions) {
        for (TABMPLayer10& layer : motion.Layers) {
            // Labels are folded once and compared with folded labels, so the match ignores case.
            const std::string label = FoldCase(layer.Label);
            const size_t at = label.find("*rep");
            if (at == std::string::npos) continue;
            std::vector<std::string> items;
            // Splits from "*rep" on at commas: "x*rep,walk,2" gives "*rep", "walk" and "2";
            // anything after the third item is ignored.
            size_t from = at;
            for (;;) {
                const size_t comma = label.find(',', from);
                items.push_back(label.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                if (comma == std::string::npos) break;
                from = comma + 1;
            }
            if (items.size() < 3) continue;
            int mi = -1;
            if (IsDecimal(items[1])) {
                mi = std::atoi(items[1].c_str());
            } else {
                // A name picks the first motion with that label; a number is an index and is
                // range-checked below.
                for (size_t i = 0; i < data.Motions.size() && mi < 0; ++i)
                    if (FoldCase(data.Motions[i].Label) == items[1]) mi = static_cast<int>(i);
            }
            if (mi < 0 || mi >= static_cast<int>(data.Motions.size())) continue;
            const TABMPMotion10& source = data.Motions[static_cast<size_t>(mi)];
            int li = -1;
            if (IsDecimal(items[2])) {
                li = std::atoi(items[2].c_str());
            } else {
                for (size_t i = 0; i < source.Layers.size() && li < 0; ++i)
                    if (FoldCase(source.Layers[i].Label) == items[2]) li = static_cast<int>(i);
            }
            if (li < 0 || li >= static_cast<int>(source.Layers.size())) continue;
            const TABMPLayer10& other = source.Layers[static_cast<size_t>(li)];
            // A layer that names itself is left as it is.
            if (&other == &layer) continue;
            // Layers are changed in place in order, so a "*rep" layer copying an earlier "*rep"
            // layer gets that layer's copied keys. The layer keeps its own label.
            std::vector<TABMPKey> keys = other.Keys;
            layer.Group = other.Group;
            layer.Version = other.Version;
            layer.Keys = std::move(keys);
        }
    }
}

}  // namespace

void ConvertKeys(TABMPData10& data, const TAnimationBMP& player, int fileVersion, bool abmp7) {
    // Only the first layer of the first motion tells the layer version; a
    // file without one has nothing to convert.
    const bool hasFirst = !data.Motions.empty() && !data.Motions[0].Layers.empty();
    // A first layer older than "ablayer13" makes every layer of the file convert its corners.
    if (hasFirst && data.Motions[0].Layers[0].Version < 13) {
        for (TABMPMotion10& m : data.Motions)
            for (TABMPLayer10& l : m.Layers) {
                CornersToSizes(l.Keys);
                if (!abmp7 && (fileVersion == 10 || fileVersion == 11))
                    for (TABMPKey& k : l.Keys) k.Blend = static_cast<uint8_t>(k.Blend + 1);
            }
    }
    // Re-anchoring runs before FullScales because it reads a width scale with a zero height as
    // width-only, and FullScales would first turn a 0 x 0 scale into 100 x 100.
    if (abmp7 || fileVersion == 10 || fileVersion == 11) {
        for (TABMPMotion10& m : data.Motions)
            for (TABMPLayer10& l : m.Layers) CentreScaledKeys(l.Keys, player);
        for (TABMPMotion10& m : data.Motions)
            for (TABMPLayer10& l : m.Layers) FullScales(l.Keys);
    }
    // "*rep" copies run last, so they copy keys that are already converted.
    if (!abmp7 && data.Version >= 11) ReplaceLayers(data);
}

void MarkGroupOpeners(TABMPData10& data) {
    for (TABMPMotion10& m : data.Motions)
        if (!m.Layers.empty()) m.Layers[0].Group = 1;
}

TABMPKey ConvertOldKey(std::span<const uint8_t> raw, std::span<const uint8_t> previous) {
    ByteReader r(raw);
    // Starts from NewKey(0), so fields the old key lacks keep their defaults.
    TABMPKey k = TABMPKey::NewKey(0);
    k.Time = static_cast<int32_t>(r.U32());
    k.SrcX = r.I16();
    k.SrcY = r.I16();
    k.SrcW = r.I16();
    k.SrcH = r.I16();
    k.X = r.I16();
    k.Y = r.I16();
    k.W = r.I16();
    k.H = r.I16();
    k.Depth = r.I16();
    const uint32_t color = r.U32();
    const uint8_t oldType = r.U8();
    k.SrcCurve = r.U8();
    k.GeoCurve = r.U8();
    k.ColorCurve = r.U8();
    k.Event = r.U8();
    k.Arg[0] = r.U8();

    // Maps the old type byte to type and blend. Old types 18 and 19 keep NewKey's blend, and
    // unknown values become type 0 with blend 0.
    auto map = [](uint8_t t, uint8_t& type, uint8_t& blend) {
        switch (t) {
        case 0: case 20: type = 0; blend = 1; break;
        case 2: type = 2; blend = 2; break;
        case 3: type = 2; blend = 3; break;
        case 4: type = 2; blend = 4; break;
        case 8: case 14: type = 1; blend = 1; break;
        case 15: type = 1; blend = 2; break;
        case 16: type = 1; blend = 3; break;
        case 17: type = 1; blend = 4; break;
        case 9: case 13: type = 3; blend = 1; break;
        case 10: type = 3; blend = 2; break;
        case 11: type = 3; blend = 3; break;
        case 12: type = 3; blend = 4; break;
        case 18: type = 5; break;
        case 19: type = 6; break;
        case 1: case 5: case 6: case 7: type = 2; blend = 1; break;
        default: type = 0; blend = 0; break;
        }
    };
    map(oldType, k.Type, k.Blend);

    k.Opacity = static_cast<uint8_t>(color >> 24);
    // The colour's meaning comes from the previous key's old type when that key has a colour curve
    // and a type outside 5, 6, 8 and 14 to 17. Key 0 is its own previous key.
    uint8_t t = oldType;
    if (previous.size() >= 32) {
        const uint8_t prevType = previous[26];
        const uint8_t prevColorCurve = previous[29];
        if (prevColorCurve != 0 && !OneOf(prevType, {5, 6, 8, 14, 15, 16, 17})) t = prevType;
    }
    // Old type 5 is an added colour; 6, 8 and 14 to 17 are a tint; any other type gives white with
    // nothing added.
    if (t == 5) {
        k.AddColor = color & 0xFFFFFF;
        k.Tint = 0xFFFFFF;
    } else if (OneOf(t, {6, 8, 14, 15, 16, 17})) {
        k.AddColor = 0;
        k.Tint = color & 0xFFFFFF;
    } else {
        k.AddColor = 0;
        k.Tint = 0xFFFFFF;
    }
    return k;
}

std::shared_ptr<TABMPData10> DecodeAbmp7Data(std::span<const uint8_t> compressed, size_t motions, std::string* error) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!BpeExpand(compressed, bytes, &why)) {
        if (error) *error = "data does not expand: " + why;
        return nullptr;
    }
    // 32 bytes of label plus 32 keys of 32 bytes each.
    constexpr size_t kLayerSize = 1056;
    ByteReader r(bytes);
    auto data = std::make_shared<TABMPData10>();
    data->Version = 7;
    for (size_t m = 0; m < motions; ++m) {
        TABMPMotion10& motion = data->Motions.emplace_back();
        motion.Version = 7;
        motion.Label = r.ShortString(32);
        const uint32_t layers = r.U32();
        // The per-layer tables of a player hold 256 entries; a count beyond
        // 255 or beyond the bytes present is a damaged file.
        if (!r.Ok() || layers > TABMPData10::kMaxLayers || uint64_t{layers} * kLayerSize > r.Remaining()) {
            if (error) *error = "motion " + std::to_string(m) + ": bad layer count " + std::to_string(layers);
            return nullptr;
        }
        motion.Layers.resize(layers);
        for (size_t li = 0; li < layers; ++li) {
            TABMPLayer10& layer = motion.Layers[li];
            layer.Version = 7;
            layer.Label = r.ShortString(32);
            layer.Group = li == 0 ? 1 : 0;
            auto raw = r.View(32 * 32);
            layer.Keys.reserve(32);
            for (size_t k = 0; k < 32; ++k) {
                auto key = raw.subspan(k * 32, 32);
                // Key 0 passes itself as its previous key.
                auto prev = raw.subspan((k == 0 ? 0 : k - 1) * 32, 32);
                layer.Keys.push_back(ConvertOldKey(key, prev));
            }
        }
    }
    // Catches a read past the end of the expanded data, such as a cut-off motion label.
    if (!r.Ok()) {
        if (error) *error = "data is cut off";
        return nullptr;
    }
    data->Prepare();
    return data;
}

}  // namespace vek
