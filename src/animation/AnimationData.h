// The motion data of an animation: motions, each a stack of layers, each a
// timeline of keys. One decoded TABMPData10 is shared by every player of the
// same file through TMotionDataManager, so players only read it; what the
// player needs on every frame (sorted-keys flag, special layer names) is
// worked out once by Prepare when the data is built.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/ByteStream.h"

namespace vek {

// What a key shows: its Type byte. Types 4 and 7 to 11 take W and H as
// scales in hundredths of their source size; the others as pixels.
enum class LayerType : uint8_t {
    None = 0,           // nothing
    Fill = 1,           // a colour fill of W x H pixels
    Picture = 2,        // the first picture at its source size
    SizedPicture = 3,   // the first picture stretched to W x H pixels
    ScaledPicture = 4,  // the first picture scaled
    Afterimage = 5,     // an afterimage over the whole screen this frame
    HitRect = 6,        // a hit area of W x H pixels
    Nested = 7,         // a nested animation, scaled
    HitPicture = 8,     // a hit area shaped by the first picture's alpha, scaled
    CrossFade = 9,      // the first picture cross-faded with the second, scaled
    Rule = 10,          // the first picture revealed through the second, scaled
    AlphaMask = 11,     // the first picture's alpha scaled by the second, scaled
};

// One key record: 92 bytes on disk (older layers keep only the first 57).
struct TABMPKey {
    static constexpr size_t kSize = 92;
    static constexpr size_t kShortSize = 57;

    int32_t Time = 0;
    uint8_t Type = 0;  // a LayerType; other values show nothing
    uint8_t Blend = 0;
    uint8_t Image1 = 0;
    uint8_t Image2 = 0;
    int16_t SrcX = 0, SrcY = 0, SrcW = 0, SrcH = 0;
    int32_t FrameTime = 0;
    int32_t FrameTime2 = 0;
    int16_t X = 0, Y = 0, W = 0, H = 0;
    int16_t Depth = 0;
    int16_t Rotation = 0;  // degrees, clockwise
    uint32_t AddColor = 0;
    uint32_t Tint = 0;
    uint8_t Opacity = 0;
    uint8_t SrcCurve = 0, SrcTension = 0, SrcAnchor = 0;
    uint8_t GeoCurve = 0, GeoTension = 0, DstAnchor = 0;
    uint8_t ColorCurve = 0;
    uint8_t Event = 0;
    uint8_t Arg[4] = {};
    uint8_t Progress = 0;
    uint8_t Vague = 0;
    uint8_t ColorTension = 0;
    uint8_t FrameCurve = 0, FrameTension = 0;
    uint8_t ImageCurve = 0, ImageTension = 0;
    int16_t Src2X = 0, Src2Y = 0, Src2W = 0, Src2H = 0;
    uint8_t Reserved[20] = {};

    // A key as an editor adds it: W = H = 100 %, no tint, opaque, neutral
    // tensions, full progress.
    static TABMPKey NewKey(int32_t time);
    // From 57 or 92 bytes; a 57-byte key gets the values later fields had
    // before they existed (full progress, neutral tensions, frame curve 1).
    static TABMPKey Read(ByteReader& reader, size_t size);
    void Write(ByteWriter& writer, size_t size) const;
};

struct TABMPLayer10 {
    int32_t Version = 14;  // the layer tag it was read from (7 for the oldest files)
    std::string Label = "NoName";
    uint8_t Group = 0;     // 0 plain, 1 opens a group, 2 closes one
    std::vector<TABMPKey> Keys;

    // Worked out by Prepare.
    bool KeysSorted = true;
    bool LabelMessageAlpha = false;  // label lies within "*message" or "*mesalpha"
    bool LabelMessageSurface = false;  // label lies within "*messurface"
    bool HasClockEvent = false;  // a key with event 2

    int32_t LastTime() const { return Keys.empty() ? 0 : Keys.back().Time; }
};

struct TABMPMotion10 {
    int32_t Version = 10;
    std::string Label = "NoName";
    std::vector<TABMPLayer10> Layers;
};

struct TABMPData10 {
    static constexpr size_t kMaxLayers = 255;
    static constexpr size_t kMaxMotions = 255;

    int32_t Version = 12;
    std::string Name;
    int32_t Width = 0, Height = 0;
    int32_t Length = 0, LoopStart = 0;
    std::string Memo;
    std::vector<TABMPMotion10> Motions;

    // Recomputes the per-layer flags; call after any change to labels or keys.
    void Prepare();
    // Key estimate of the motion-data cache: 57 bytes per key.
    uint64_t EstimatedSize() const;
};

// A layer with four new keys at 0, 1000, 2000 and 3000 ms.
TABMPLayer10 DefaultLayer();
// Appends `count` new keys 1000 ms apart after the layer's last key.
void AppendKeys(TABMPLayer10& layer, int count);
// Moves key `index` by `delta` ms (with every later key when `withFollowing`),
// keeping times at or above 0 and each key at least 1 ms after the one before.
void MoveKey(TABMPLayer10& layer, int index, int32_t delta, bool withFollowing);

// Whether the folded name `name` lies within `keyword` (the test of the
// engine's special layer and picture names, which all begin with "*").
bool NameWithinKeyword(std::string_view name, std::string_view keyword);

}  // namespace vek
