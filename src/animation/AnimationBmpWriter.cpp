// Writing ".b" files (see AnimationBmpWriter.h).
#include "animation/AnimationBmpWriter.h"

#include <algorithm>

#include "animation/MotionDataManager.h"
#include "storage/BpeLib.h"

namespace vek {

namespace {

// Linear search of a brace-enclosed list, enough for the handful of key types it is given.
bool OneOf(uint8_t t, std::initializer_list<uint8_t> set) { return std::find(set.begin(), set.end(), t) != set.end(); }

// Adds in 32 bits and narrows back to 16, so a sum past 32767 wraps instead of being computed in
// int16_t; for example 30000 + 10000 gives -25536.
int16_t Add16(int16_t a, int16_t b) { return static_cast<int16_t>(int32_t{a} + int32_t{b}); }

// Stores the reason only when the caller passed somewhere to put it, and returns false so a check
// can end with `return Refuse(...)`.
bool Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Writes a one-byte count, then one tagged record per entry: name, file name (only in the tag11
// form), kind byte, a 32-bit byte count and the bytes themselves.
void WriteEntries(ByteWriter& w, const std::vector<TAnimationFileEntry>& entries, std::string_view tag10,
                  std::string_view tag11, bool fileNames) {
    // WriteAnimationFile refuses more than 255 pictures or sounds before calling this, so the
    // count fits the byte.
    w.U8(static_cast<uint8_t>(entries.size()));
    for (const TAnimationFileEntry& e : entries) {
        WriteTag(w, fileNames ? tag11 : tag10);
        w.CountedString(e.Name);
        if (fileNames) w.CountedString(e.FileName);
        w.U8(e.Kind);
        w.U32(static_cast<uint32_t>(e.Bytes.size()));
        w.Bytes(e.Bytes.data(), e.Bytes.size());
    }
}

}  // namespace

// Turns sizes back into right and bottom corners by adding the left or top coordinate, e.g. SrcX
// 10 with SrcW 30 becomes SrcW 40. The case table matches CornersToSizes in AnimationConvert.cpp,
// so writing and reading a key gives back the same numbers.
void SizesToCorners(std::vector<TABMPKey>& keys) {
    // Walk backwards so every key still sees its predecessor's own type and
    // curves (those are not changed here).
    for (size_t i = keys.size(); i-- > 0;) {
        TABMPKey& k = keys[i];
        const TABMPKey* prev = i > 0 ? &keys[i - 1] : nullptr;
        auto src = [&] {
            k.SrcW = Add16(k.SrcW, k.SrcX);
            k.SrcH = Add16(k.SrcH, k.SrcY);
        };
        auto geo = [&] {
            k.W = Add16(k.W, k.X);
            k.H = Add16(k.H, k.Y);
        };
        // Types outside 0, 1, 2, 3, 4, 6 and 8 keep their numbers unchanged.
        switch (k.Type) {
        // A type-0 key takes corners only where the key before it moves along a curve: source and
        // geometry separately after types 1, 2, 3, 6 and 8, the source only after type 4.
        case 0:
            if (prev && OneOf(prev->Type, {1, 2, 3, 6, 8})) {
                if (prev->SrcCurve != 0) src();
                if (prev->GeoCurve != 0) geo();
            } else if (prev && prev->Type == 4 && prev->SrcCurve != 0) {
                src();
            }
            break;
        // Type 2 always has a corner source; its geometry is converted only after a geometry curve
        // from a key of type 1, 3, 6 or 8.
        case 2:
            src();
            if (prev && OneOf(prev->Type, {1, 3, 6, 8}) && prev->GeoCurve != 0) geo();
            break;
        // Type 4 converts only its source; its W and H are left as they are.
        case 4: src(); break;
        case 1:
        case 3:
        case 6:
        case 8:
            src();
            geo();
            break;
        default: break;
        }
    }
}

// Packs the key's type and blend into one old type byte, which ConvertOldKey maps back. Type 1
// becomes 15, 16 or 17 for blends 2 to 4 and 8 otherwise, type 3 becomes 10 to 12 or 9, type 5
// becomes 18 and type 6 becomes 19.
void WriteOldKey(ByteWriter& w, const TABMPKey& k) {
    uint8_t old = 0;
    // White is written whenever the old type gives the colour no meaning.
    uint32_t rgb = 0xFFFFFF;
    switch (k.Type) {
    case 1:
        old = k.Blend == 2 ? 15 : k.Blend == 3 ? 16 : k.Blend == 4 ? 17 : 8;
        rgb = k.Tint;
        break;
    case 2:
        // For type 2, blends 2 to 4 are the old type itself and drop the colour; otherwise an
        // added colour wins over a tint, and a plain key with neither becomes old type 1.
        if (k.Blend >= 2 && k.Blend <= 4) {
            old = k.Blend;
        } else if (k.AddColor & 0xFFFFFF) {
            old = 5;
            rgb = k.AddColor;
        } else if ((k.Tint & 0xFFFFFF) != 0xFFFFFF) {
            old = 6;
            rgb = k.Tint;
        } else {
            old = 1;
        }
        break;
    case 3: old = k.Blend == 2 ? 10 : k.Blend == 3 ? 11 : k.Blend == 4 ? 12 : 9; break;
    case 5: old = 18; break;
    case 6: old = 19; break;
    default: old = 0; break;
    }
    // 32 bytes in all: time, nine 16-bit values, the colour word, then five bytes and one argument
    // byte. This puts the old type at offset 26 and the colour curve at 29, where ConvertOldKey
    // reads them in the previous key.
    w.U32(static_cast<uint32_t>(k.Time));
    w.I16(k.SrcX);
    w.I16(k.SrcY);
    w.I16(k.SrcW);
    w.I16(k.SrcH);
    w.I16(k.X);
    w.I16(k.Y);
    w.I16(k.W);
    w.I16(k.H);
    w.I16(k.Depth);
    // Opacity goes in the top byte; the colour chosen above fills the low 24 bits.
    w.U32((uint32_t{k.Opacity} << 24) | (rgb & 0xFFFFFF));
    w.U8(old);
    w.U8(k.SrcCurve);
    w.U8(k.GeoCurve);
    w.U8(k.ColorCurve);
    w.U8(k.Event);
    w.U8(k.Arg[0]);
}

// Checks every limit before writing anything, so `out` is assigned only when the whole file can be
// written.
bool WriteAnimationFile(const TAnimationFile& file, const TAnimationWriteOptions& options, std::vector<uint8_t>& out,
                        std::string* error) {
    const TABMPData10& data = file.Data;
    const int version = options.Version;
    if (version != 7 && version != 10 && version != 11 && version != 12)
        return Refuse(error, "unknown version " + std::to_string(version));
    if (data.Motions.size() > TABMPData10::kMaxMotions) return Refuse(error, "more than 255 motions");
    if (file.Pictures.size() > 255 || file.Sounds.size() > 255) return Refuse(error, "more than 255 entries");
    for (const TABMPMotion10& m : data.Motions) {
        if (m.Layers.size() > TABMPData10::kMaxLayers) return Refuse(error, "motion " + m.Label + ": more than 255 layers");
        // An "ABMP7" layer holds exactly 32 keys, so no more can be stored; the shorter layers are
        // filled up below.
        for (const TABMPLayer10& l : m.Layers)
            if (l.Keys.size() > (version == 7 ? 32u : 255u))
                return Refuse(error, "layer " + l.Label + ": too many keys for this version");
    }
    // A layer version of 0 follows the file version: 12 gives 14, 11 gives 13 and 10 gives 12.
    int layerVersion = options.LayerVersion;
    if (layerVersion == 0) layerVersion = version == 12 ? 14 : version == 11 ? 13 : 12;
    // Layers before "ablayer12" have no scaled key (their type 4 is the
    // afterimage).
    if (version != 7 && layerVersion <= 11)
        for (const TABMPMotion10& m : data.Motions)
            for (const TABMPLayer10& l : m.Layers)
                for (const TABMPKey& k : l.Keys)
                    if (k.Type == 4 || k.Type > 6)
                        return Refuse(error, "layer " + l.Label + ": key type " + std::to_string(k.Type) +
                                                 " needs a newer layer version");
    // "ABMP7" has no layer tags, so its layer version is never checked or written.
    if (version != 7 && (layerVersion < 10 || layerVersion > 14)) return Refuse(error, "unknown layer version");
    // Corners are needed where the reader will convert them back: in "ABMP7" and in layers before
    // "ablayer13". The blend is lowered only together with corners in "abmp10" and "abmp11", since
    // ConvertKeys raises it only in that case.
    const bool corners = !options.RawKeys && (version == 7 || layerVersion < 13);
    const bool lowerBlend = corners && (version == 10 || version == 11);

    ByteWriter w;
    // Header: 5 magic bytes, 3 zero bytes, motion count, a zero byte, the picture's kind (2 when
    // there is no picture) and the sound count.
    if (version == 7) {
        if (file.Pictures.size() > 1) return Refuse(error, "ABMP7 holds one picture");
        w.Bytes("ABMP7", 5);
        w.Zeros(3);
        w.U8(static_cast<uint8_t>(data.Motions.size()));
        w.U8(0);
        w.U8(file.Pictures.empty() ? 2 : file.Pictures[0].Kind);
        w.U8(static_cast<uint8_t>(file.Sounds.size()));
        ByteWriter body;
        for (const TABMPMotion10& m : data.Motions) {
            body.ShortString(m.Label, 32);
            // The layer count is 32 bits here, as DecodeAbmp7Data reads it.
            body.U32(static_cast<uint32_t>(m.Layers.size()));
            for (const TABMPLayer10& l : m.Layers) {
                body.ShortString(l.Label, 32);
                std::vector<TABMPKey> keys = l.Keys;
                // Every old layer has 32 keys; the missing ones repeat the
                // last key a second apart, with no event.
                while (keys.size() < 32) {
                    // An empty layer starts from NewKey(0) at its own time; each later copy is
                    // 1000 after the last key, so a layer holding one key at 500 gets copies at
                    // 1500, 2500 and so on.
                    TABMPKey k = keys.empty() ? TABMPKey::NewKey(0) : keys.back();
                    if (!keys.empty()) k.Time += 1000;
                    k.Event = 0;
                    keys.push_back(k);
                }
                // Runs after the padding, so the copies are converted too, each judged by the copy
                // before it.
                if (corners) SizesToCorners(keys);
                for (const TABMPKey& k : keys) WriteOldKey(body, k);
            }
        }
        // The compressed key data, then the single picture, each after a 32-bit size; with no
        // picture the size is 0.
        const std::vector<uint8_t> packed = BpeCompress(body.Data());
        w.U32(static_cast<uint32_t>(packed.size()));
        w.Bytes(packed.data(), packed.size());
        const std::vector<uint8_t> none;
        const std::vector<uint8_t>& picture = file.Pictures.empty() ? none : file.Pictures[0].Bytes;
        w.U32(static_cast<uint32_t>(picture.size()));
        w.Bytes(picture.data(), picture.size());
        // Sounds have a 32-byte name and a size but no kind byte in this version.
        for (const TAnimationFileEntry& s : file.Sounds) {
            w.ShortString(s.Name, 32);
            w.U32(static_cast<uint32_t>(s.Bytes.size()));
            w.Bytes(s.Bytes.data(), s.Bytes.size());
        }
        out = w.Take();
        return true;
    }

    // The data is compressed as one block and written after its "abdata" tag with a 32-bit size,
    // followed by the picture and sound lists.
    WriteTag(w, "abmp" + std::to_string(version));
    ByteWriter body;
    body.CountedString(data.Name);
    body.I32(data.Width);
    body.I32(data.Height);
    // Length and Memo exist from version 11 on, LoopStart from 12 on.
    if (version >= 11) body.I32(data.Length);
    if (version >= 12) body.I32(data.LoopStart);
    if (version >= 11) body.CountedString(data.Memo);
    body.U8(static_cast<uint8_t>(data.Motions.size()));
    // Only "ablayer14" keys use the full size; older layers use the short form.
    const size_t keySize = layerVersion >= 14 ? TABMPKey::kSize : TABMPKey::kShortSize;
    for (const TABMPMotion10& m : data.Motions) {
        WriteTag(body, "abmotion10");
        body.CountedString(m.Label);
        body.U8(static_cast<uint8_t>(m.Layers.size()));
        for (const TABMPLayer10& l : m.Layers) {
            WriteTag(body, "ablayer" + std::to_string(layerVersion));
            body.CountedString(l.Label);
            body.U8(static_cast<uint8_t>(l.Keys.size()));
            // The group byte exists only from "ablayer11" on.
            if (layerVersion >= 11) body.U8(l.Group);
            std::vector<TABMPKey> keys = l.Keys;
            if (corners) SizesToCorners(keys);
            for (TABMPKey k : keys) {
                // Undoes the +1 that ConvertKeys adds to the blend when reading "abmp10" and
                // "abmp11".
                if (lowerBlend) k.Blend = static_cast<uint8_t>(k.Blend - 1);
                // The oldest layers numbered the afterimage and hit rectangle 4 and 5.
                if (layerVersion <= 11 && (k.Type == 5 || k.Type == 6)) --k.Type;
                k.Write(body, keySize);
            }
        }
    }
    const std::vector<uint8_t> packed = BpeCompress(body.Data());
    WriteTag(w, "abdata" + std::to_string(version));
    w.U32(static_cast<uint32_t>(packed.size()));
    w.Bytes(packed.data(), packed.size());
    WriteTag(w, "abimage10");
    WriteEntries(w, file.Pictures, "abimgdat10", "abimgdat11", options.EntryFileNames);
    WriteTag(w, "absound10");
    WriteEntries(w, file.Sounds, "absnddat10", "absnddat11", options.EntryFileNames);
    out = w.Take();
    return true;
}

}  // namespace vek
