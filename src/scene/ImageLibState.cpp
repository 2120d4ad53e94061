// TImageLib: saving and restoring (see ImageLib.h). A save holds the fixed
// record, the sixteen filter texts and, for each kept "$$$" picture, its
// name and a JPEG of it, since generated pictures exist only in memory.
#include <cmath>

#include "base/Names.h"
#include "scene/ImageLib.h"

namespace vek {
namespace {

// NaN fails the self-comparison and becomes 0. Other values are rounded half away from zero, so
// 2.5 gives 3, and then clamped to the int32 range, so 3e9 gives INT32_MAX.
int32_t RoundToInt(double v) {
    if (!(v == v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Replaces the extension of the last path component, or appends one if there is none: "$$$a.png"
// gives "$$$a.jpg", while "d.x/pic" keeps its folder dot and gives "d.x/pic.jpg".
std::string WithExtension(std::string_view name, std::string_view extension) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    const bool has = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(has ? name.substr(0, dot) : name) + std::string(extension);
}

// The text is cut to 65535 so that its length fits the 16-bit prefix that LoadState's
// CountedString reads back.
void WriteCounted(ByteWriter& out, std::string_view text) {
    const std::string cut = CutSjis(text, 65535);
    out.U16(static_cast<uint16_t>(cut.size()));
    out.Bytes(cut);
}

}  // namespace

// The live animation values are copied into the record fields first, so the record written matches
// what is playing now. Speed is kept in hundredths, so a speed of 1.25 is saved as 125.
void TImageLib::SaveState(ByteWriter& out) {
    StreamChannel = animation_->LipChannel;
    CueChannel = animation_->SoundBase;
    CurrentMotion = animation_->CurrentMotion();
    Speed = RoundToInt(animation_->Speed * 100.0);
    for (int i = 0; i < kLayers; ++i) {
        LayerTimes[i] = RoundToInt(animation_->LayerTime[i]);
        LayerWaits[i] = RoundToInt(animation_->LayerWait[i]);
    }

    // Only this copy's KeptFlags are changed, so the live object is untouched. Each flag says
    // whether a picture block follows for that slot.
    TImageRecord copy = *this;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures;
    for (size_t i = 0; i < kept_.size(); ++i) {
        copy.KeptFlags[i] = 0;
        const TKept& k = kept_[i];
        if (k.data.Size() == 0 || k.name.empty()) continue;
        // A kept picture that does not decode is saved as absent; the rest
        // of the save goes on.
        TARGB8888 picture;
        // The kept bytes are decoded by the extension of their name. A slot that fails here or in
        // the JPEG encoding keeps flag 0, and no block is written for it.
        if (!picture.LoadFromBytes(k.data.Bytes(), k.name).Ok || picture.Width() == 0) continue;
        TMemoryStream jpeg;
        if (!picture.SaveJpegToStream(jpeg, 90)) continue;
        copy.KeptFlags[i] = 1;
        pictures.emplace_back(WithExtension(k.name, ".jpg"), std::move(jpeg.Buffer()));
    }
    // The order is the record, then the 16 filter texts, then the flagged pictures in slot order.
    // LoadState reads them in exactly this order.
    copy.Write(out);
    for (const std::string& t : filterTexts_) WriteCounted(out, t);
    for (const auto& [name, bytes] : pictures) {
        WriteCounted(out, name);
        out.U32(static_cast<uint32_t>(bytes.size()));
        out.Bytes(bytes.data(), bytes.size());
    }
}

// Everything is read into locals and applied only once the whole save has read correctly. A failed
// read leaves the object reset.
bool TImageLib::LoadState(ByteReader& in) {
    Reset();
    TImageRecord copy;
    std::array<std::string, 16> texts;
    std::array<TKept, 8> kept;
    bool ok = copy.Read(in);
    for (std::string& t : texts) t = in.CountedString();
    for (size_t i = 0; i < 8 && ok && in.Ok(); ++i) {
        if (copy.KeptFlags[i] != 1) continue;
        const std::string name = in.CountedString();
        const uint32_t count = in.U32();
        // View consumes the bytes even when decoding fails below, so the next flagged slot still
        // starts at the right place.
        const std::span<const uint8_t> bytes = in.View(count);
        if (!in.Ok()) break;
        TARGB8888 picture;
        if (!picture.LoadFromBytes(bytes, name).Ok || picture.Width() == 0) continue;
        if (!picture.SaveBitmapToStream(kept[i].data)) {
            kept[i].data.Clear();
            continue;
        }
        // The picture is kept as a BMP under a ".bmp" name. Load's kept-picture match compares
        // names without extension, so it still stands in for the original name.
        kept[i].name = WithExtension(name, ".bmp");
    }
    if (!ok || !in.Ok()) {
        Reset();
        return false;
    }

    filterTexts_ = texts;
    for (size_t i = 0; i < 8; ++i) kept_[i] = std::move(kept[i]);
    // The load is forced and marked as from a save, so the kept copies stand in for generated
    // files and ClearPicture leaves kept_ alone.
    if (!copy.PictureNames[0].empty()) {
        std::array<std::string, 8> names;
        for (int i = 0; i < 8; ++i) names[static_cast<size_t>(i)] = copy.PictureNames[i];
        Load(names, true, true);
    }
    // These settings come after Load, because Load resets the animation and would undo them.
    SetVolume(copy.Volume);
    SetCueGroup(copy.CueGroup);
    animation_->LipChannel = copy.StreamChannel;
    animation_->SoundBase = copy.CueChannel;
    // The hundredths are turned back into the speed, so 125 gives 1.25.
    animation_->Speed = static_cast<float>(copy.Speed / 100.0);
    SetLevelGain(copy.LevelGain);
    animation_->PlayMotion(copy.CurrentMotion);
    SetHitRect(copy.HitRect[0], copy.HitRect[1], copy.HitRect[2], copy.HitRect[3]);
    for (int i = 0; i < kLayers; ++i) {
        animation_->LayerTime[i] = static_cast<float>(copy.LayerTimes[i]);
        animation_->LayerWait[i] = static_cast<float>(copy.LayerWaits[i]);
    }
    animation_->MarkKeysEntered();
    if (copy.Visible == 1) Show();
    // Every field, Enabled included, ends with the saved value.
    static_cast<TImageRecord&>(*this) = copy;
    return true;
}

}  // namespace vek
