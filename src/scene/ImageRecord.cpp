// The image object's saved block (see ImageRecord.h). Offsets are fixed by
// the save files games already have; the layout is written out field by
// field so that it reads like the table it must match.
#include "scene/ImageRecord.h"

#include <cstring>

#include "base/ShiftJis.h"

namespace vek {
namespace {

// A 0 marks data written before the field existed; a real 0 is stored as -1.
int32_t StoreNonZero(int32_t v) { return v == 0 ? -1 : v; }
// Reverses StoreNonZero. A stored 0 comes from a save older than the field and yields
// defaultValue, a stored -1 is a real 0, and anything else passes through; for Speed, 0 reads as
// 100, -1 as 0 and 150 as 150.
int32_t RepairNonZero(int32_t v, int32_t defaultValue) {
    if (v == 0) return defaultValue;
    if (v == -1) return 0;
    return v;
}

// Writes exactly `field` bytes: a length byte, then the text cut to field - 1 bytes so that the
// length byte still fits, then zeros. For field 128 and a 10-byte name that is 1 + 10 + 117 bytes.
void WriteText(ByteWriter& out, const std::string& text, size_t field) {
    const std::string cut = CutSjis(text, field - 1);
    out.U8(static_cast<uint8_t>(cut.size()));
    out.Bytes(cut);
    for (size_t i = cut.size() + 1; i < field; ++i) out.U8(0);
}

void WriteZeros(ByteWriter& out, size_t n) {
    for (size_t i = 0; i < n; ++i) out.U8(0);
}

}  // namespace

// Steps one byte at a time, or two from a lead byte that has a byte after it, and stops before any
// step that would pass maxBytes. With maxBytes 3 and "ab" followed by a two-byte character, the
// character would end at 4, so the result is "ab".
std::string CutSjis(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t i = 0;
    while (i < maxBytes) {
        const size_t step = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return std::string(text.substr(0, i));
}

void TImageRecord::Write(ByteWriter& out) const {
    // Remembers the writer's size so the final padding counts only this record's bytes. The fields
    // end at byte 3570, and the padding adds 1206 zeros to reach kSize.
    const size_t start = out.Size();
    out.U8(Visible);
    out.U8(Enabled);
    out.I32(Volume);
    out.I32(CurrentMotion);
    for (int32_t v : LayerTimes) out.I32(v);
    for (int32_t v : LayerWaits) out.I32(v);
    out.I32(X);
    out.I32(Y);
    out.I32(Z);
    out.I32(Alpha);
    out.I32(StreamChannel);
    out.I32(CueChannel);
    WriteText(out, PictureNames[0], 128);
    WriteText(out, PictureNames[1], 128);
    for (int32_t v : HitRect) out.I32(v);
    out.I32(PointerX);
    out.I32(PointerY);
    for (int32_t v : ViewRect) out.I32(v);
    for (int32_t v : {StartX, StartY, StartZ, TargetX, TargetY, TargetZ, MoveRemaining, MoveDuration}) out.I32(v);
    for (int32_t v : {FadeStart, FadeTarget, FadeRemaining, FadeDuration}) out.I32(v);
    out.U8(EaseType);
    for (int32_t v : UserInts) out.I32(v);
    for (const std::string& t : UserTexts) WriteText(out, t, 64);
    out.I32(AlignX);
    out.I32(AlignY);
    out.U32(InputGroups);
    out.U32(DisplayGroups);
    out.I32(AnchorDX);
    out.I32(AnchorDY);
    out.I32(LastMotion);
    out.U8(Paused);
    for (int i = 2; i <= 4; ++i) WriteText(out, PictureNames[i], 128);
    for (uint8_t f : KeptFlags) out.U8(f);
    out.I32(StoreNonZero(Speed));
    out.U8(SoundSync);
    out.I32(SoundSyncLength);
    out.I32(SoundSyncStart);
    out.I32(LevelGain);
    out.U8(Blocking);
    out.I32(NavOrder);
    // CueGroup is stored one higher so that a 0 in the file can mark a save older than the field
    // (see Read).
    out.I32(CueGroup + 1);
    out.I32(StoreNonZero(EaseStrength));
    for (int32_t v : {ScaleX, StartScaleX, TargetScaleX, ScaleY, StartScaleY, TargetScaleY}) out.I32(StoreNonZero(v));
    // Twelve reserved bytes, which Read skips.
    WriteZeros(out, 12);
    for (int i = 5; i <= 7; ++i) WriteText(out, PictureNames[i], 128);
    WriteZeros(out, kSize - (out.Size() - start));
}

bool TImageRecord::Read(ByteReader& in) {
    // A record that ends early reads as zeros after the end, like a record
    // written before the later fields existed; the caller decides whether
    // a short record is acceptable.
    *this = TImageRecord{};
    const size_t start = in.Position();
    Visible = in.U8();
    Enabled = in.U8();
    Volume = in.I32();
    CurrentMotion = in.I32();
    for (int32_t& v : LayerTimes) v = in.I32();
    for (int32_t& v : LayerWaits) v = in.I32();
    X = in.I32();
    Y = in.I32();
    Z = in.I32();
    Alpha = in.I32();
    StreamChannel = in.I32();
    CueChannel = in.I32();
    PictureNames[0] = in.ShortString(128);
    PictureNames[1] = in.ShortString(128);
    for (int32_t& v : HitRect) v = in.I32();
    PointerX = in.I32();
    PointerY = in.I32();
    for (int32_t& v : ViewRect) v = in.I32();
    for (int32_t* v : {&StartX, &StartY, &StartZ, &TargetX, &TargetY, &TargetZ, &MoveRemaining, &MoveDuration})
        *v = in.I32();
    for (int32_t* v : {&FadeStart, &FadeTarget, &FadeRemaining, &FadeDuration}) *v = in.I32();
    EaseType = in.U8();
    for (int32_t& v : UserInts) v = in.I32();
    for (std::string& t : UserTexts) t = in.ShortString(64);
    AlignX = in.I32();
    AlignY = in.I32();
    InputGroups = in.U32();
    DisplayGroups = in.U32();
    AnchorDX = in.I32();
    AnchorDY = in.I32();
    LastMotion = in.I32();
    Paused = in.U8();
    for (int i = 2; i <= 4; ++i) PictureNames[i] = in.ShortString(128);
    for (uint8_t& f : KeptFlags) f = in.U8();
    Speed = in.I32();
    SoundSync = in.U8();
    SoundSyncLength = in.I32();
    SoundSyncStart = in.I32();
    LevelGain = in.I32();
    Blocking = in.U8();
    NavOrder = in.I32();
    CueGroup = in.I32();
    EaseStrength = in.I32();
    for (int32_t* v : {&ScaleX, &StartScaleX, &TargetScaleX, &ScaleY, &StartScaleY, &TargetScaleY}) *v = in.I32();
    in.Skip(12);
    for (int i = 5; i <= 7; ++i) PictureNames[i] = in.ShortString(128);
    // Skips the padding after the last name so that the next read starts kSize bytes after start,
    // at the following record.
    const size_t used = in.Position() - start;
    if (used < kSize) in.Skip(kSize - used);
    const bool ok = in.Ok();
    if (!ok) {
        // Fields past the end read as zeros; the picture names too, so a cut
        // record never loads a half-read name.
        for (std::string& n : PictureNames) n.clear();
    }

    // The repairs run even for a short record, so fields that read as zeros become their defaults:
    // Speed and EaseStrength 100, and the scales 2000.
    Speed = RepairNonZero(Speed, 100);
    EaseStrength = RepairNonZero(EaseStrength, 100);
    for (int32_t* v : {&ScaleX, &StartScaleX, &TargetScaleX, &ScaleY, &StartScaleY, &TargetScaleY})
        *v = RepairNonZero(*v, 2000);
    // Undoes the +1 of Write. A 0 from an older save becomes 3 first and so ends as the default 2,
    // the same as a stored 3.
    if (CueGroup == 0) CueGroup = 3;
    CueGroup -= 1;
    return ok;
}

}  // namespace vek
