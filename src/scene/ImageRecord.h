// The saved part of an image object: one fixed 4,776-byte block that a save
// file carries per picture, written field by field in offset order. The
// fields hold their plain values in memory; the "stored as" rules of older
// saves (a 0 that marks a field written before it existed, a -1 that marks
// a real 0) are applied only by Write and Read.
#pragma once

#include <cstdint>
#include <string>

#include "base/ByteStream.h"

namespace vek {

struct TImageRecord {
    static constexpr size_t kSize = 4776;
    static constexpr int kNames = 8;
    static constexpr int kLayers = 256;

    uint8_t Visible = 0;  // drawn and animated
    uint8_t Enabled = 0;  // reacts to the pointer, navigation target
    int32_t Volume = 255;
    int32_t CurrentMotion = 0;
    int32_t LayerTimes[kLayers] = {};  // copied from the animation at a save
    int32_t LayerWaits[kLayers] = {};
    int32_t X = 0, Y = 0, Z = 0;
    int32_t Alpha = 255;
    int32_t StreamChannel = 0;  // the animation's lip channel and sync clock
    int32_t CueChannel = 0;     // first static channel of the sound cues
    // [0] the loaded file, [1..7] replacements of the animation's pictures 0..6.
    std::string PictureNames[kNames];
    int32_t HitRect[4] = {};   // scene coordinates
    int32_t PointerX = -10000, PointerY = -10000;
    int32_t ViewRect[4] = {};  // relative to the top-left edge
    int32_t StartX = 0, StartY = 0, StartZ = 0;
    int32_t TargetX = 0, TargetY = 0, TargetZ = 0;
    int32_t MoveRemaining = 0, MoveDuration = 0;
    int32_t FadeStart = 255, FadeTarget = 255, FadeRemaining = 0, FadeDuration = 0;
    uint8_t EaseType = 1;
    int32_t UserInts[4] = {};
    std::string UserTexts[4];  // up to 63 bytes each
    int32_t AlignX = 0, AlignY = 0;  // 0 left/top, 1 centre, 2 right/bottom
    uint32_t InputGroups = 255, DisplayGroups = 255;
    int32_t AnchorDX = 0, AnchorDY = 0;  // (0, 0): not a navigation target
    int32_t LastMotion = 0;
    uint8_t Paused = 0;
    uint8_t KeptFlags[kNames] = {};  // written by a save only
    int32_t Speed = 100;             // percent, copied from the animation at a save
    uint8_t SoundSync = 0;
    int32_t SoundSyncLength = 0, SoundSyncStart = 0;
    int32_t LevelGain = 100;
    uint8_t Blocking = 0;
    int32_t NavOrder = 0;
    int32_t CueGroup = 2;
    int32_t EaseStrength = 0;  // hundredths, 0..200
    int32_t ScaleX = 2000, StartScaleX = 2000, TargetScaleX = 2000;  // 1/2000 units
    int32_t ScaleY = 2000, StartScaleY = 2000, TargetScaleY = 2000;

    // Writes the 4,776 bytes with the stored-as rules applied.
    void Write(ByteWriter& out) const;
    // Reads 4,776 bytes and repairs the stored-as values. False when the
    // stream is short; the record then holds what was read, zeros after.
    bool Read(ByteReader& in);
};

// `text` cut to at most `maxBytes` bytes without splitting a two-byte
// character.
std::string CutSjis(std::string_view text, size_t maxBytes);

}  // namespace vek
