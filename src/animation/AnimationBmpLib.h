// TAnimationBMP: the animation player behind every picture a game shows.
//
// A player holds shared motion data (motions of layers of keys, decoded once
// per file and shared through TMotionDataManager), its own picture and sound
// entries, and the clocks of the current motion's layers. Per frame its owner
// calls Advance (clocks, key events, hit areas) and Draw (one compositor
// command per visible layer). Plain pictures and colour fills load as
// one-layer animations, so every image object is an animation.
//
// The file's unit is split by purpose:
//   AnimationBmpLib.cpp      lifecycle, entries, default motions
//   AnimationBmpFile.cpp     reading the four file versions
//   AnimationConvert.cpp     bringing older key semantics to the current ones
//   AnimationBmpPlay.cpp     clocks and key events
//   AnimationBmpDraw.cpp     evaluation, drawing and the collision pass
//   AnimationCurves.cpp      key search and the seven curves
//
// Players are used by the game thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationCurves.h"
#include "animation/AnimationData.h"
#include "animation/AnimationSound.h"
#include "animation/CollusionStack.h"
#include "animation/MotionMovie.h"
#include "base/MemoryStream.h"
#include "graphics/ARGB8888Lib.h"

namespace vek {

class IDrawCommands;
class TAnimationBMP;
class TLayerPass;
class TARGB8888Manager;
class TMotionDataManager;

// A picture entry: a cached picture, a motion movie, a nested animation, or
// nothing.
struct TABMPImageData10 {
    std::string Name;
    std::string FileName;
    uint8_t Kind = 0;  // 0 bmp, 1 jpg, 2/3 png, 4 movie, 5 argb, 6 nested animation
    std::shared_ptr<TARGB8888> Image;
    TARGB8888Manager* Cache = nullptr;  // the image cache Image came from
    std::unique_ptr<TAnimationBMP> Nested;
    std::unique_ptr<TARGB8888Movie> Movie;

    // Worked out when the entry is named.
    bool NameMessageAlpha = false;    // name lies within "*mesalpha"
    bool NameMessageSurface = false;  // name lies within "*messurface"
    bool IsLinkTarget = false;        // name begins with "@"
    std::string FoldedName;
    std::string LinkTo;               // "*link,N": folded N (empty: not a link)
    TABMPImageData10* Link = nullptr; // resolved target of a link

    TABMPImageData10();
    ~TABMPImageData10();
    // Releases the picture to the image cache and frees a movie or a nested
    // animation.
    void Clear();
    void SetName(std::string name);
    // The movie's current frame, else the cached picture.
    TARGB8888* Picture() const { return Movie ? Movie->Picture() : Image.get(); }
    int32_t Width() const;
    int32_t Height() const;
    int32_t FrameCount() const;
};

struct TABMPSoundData10 {
    std::string Name;
    std::string FileName;
    uint8_t Kind = 1;  // 0 wav, 1 ogg
    // The embedded file, kept so that a sound system attached later (or a
    // re-save) can still use it.
    std::shared_ptr<const std::vector<uint8_t>> File;
    std::shared_ptr<void> Pcm;  // from the wave-data cache; none: cues are silent
};

// Where a drawing or collision pass puts the animation: rotation (turns),
// scale, base priority and offset.
struct TAnimationPlacement {
    double Rotation = 0;
    double ScaleY = 1;
    double ScaleX = 1;
    double Priority = 0;
    double OffsetY = 0;
    double OffsetX = 0;
};

// What a drawing pass of a motion that holds still follows from, besides
// the placement, opacity and colours its owner hands Draw: the motion data,
// per layer the key in force and the pictures it shows. Two equal records
// of the same motion data draw the same commands (see
// TAnimationBMP::StillInputs). The motion data is compared by address: the
// holder of a record keeps the data alive (SharedData), so the address
// cannot be reused, and loaded motion data is never changed in place.
struct TAnimationStill {
    static constexpr int kLayers = 4;
    struct TPicture {
        const TARGB8888* picture = nullptr;
        uint32_t serial = 0;
        int32_t width = 0, height = 0;
        bool operator==(const TPicture&) const = default;
    };
    struct TLayer {
        int32_t key = -1;  // the key in force; -1: the layer shows nothing yet
        // The clock's whole milliseconds for which that key stays in force:
        // [from, until).
        int32_t from = 0, until = 0;
        // The key's pictures and the layer's "*mesalpha" label.
        uint8_t image1 = 0, image2 = 0;
        bool labelMessageAlpha = false;
        bool messageAlpha = false;
        TPicture first, second;
        bool operator==(const TLayer&) const = default;
    };
    const void* data = nullptr;
    int32_t motion = -1;
    int32_t messageAlpha = 255;
    int32_t layerCount = 0;
    TLayer layers[kLayers];
    bool operator==(const TAnimationStill&) const = default;
};

class TAnimationBMP {
public:
    static constexpr int kMaxLayers = 256;
    // Nested animations deeper than this are neither loaded nor drawn, so a
    // file or a chain of links that contains itself cannot recurse forever.
    static constexpr int kMaxNesting = 8;
    // Pixels one load (with its nested animations) may decode: a small file
    // of many highly compressed pictures cannot claim unbounded memory. A
    // variable so that tests can lower it.
    static inline int64_t MaxLoadPixels = int64_t{1} << 28;

    explicit TAnimationBMP(IAnimationSound* sound = nullptr);
    ~TAnimationBMP();
    TAnimationBMP(const TAnimationBMP&) = delete;
    TAnimationBMP& operator=(const TAnimationBMP&) = delete;

    // ---- loading (AnimationBmpLib.cpp, AnimationBmpFile.cpp) ----
    // By the name's extension: ".b" animations of every version, pictures as
    // a one-layer animation. The stream is read from its position.
    bool Load(TMemoryStream& stream, std::string_view fileName);
    bool LoadPicture(TMemoryStream& stream, std::string_view fileName);
    void Reset();
    bool LoadEmbeddedPicture(int entry, TMemoryStream& stream, std::string_view fileName);
    void SetFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    // Why the last Load failed ("" when it did not).
    const std::string& LastError() const { return lastError_; }

    // ---- playback (AnimationBmpPlay.cpp) ----
    void PlayMotion(int32_t motion);
    int32_t FindMotion(std::string_view label) const;
    // The motion's label, or `fallback` when out of range.
    std::string MotionLabel(int32_t motion, std::string_view fallback = {}) const;
    int32_t CurrentMotion() const { return Motion; }
    void SetLayerTime(int32_t layer, double ms);
    void SetLayerWait(int32_t layer, double ms);
    void Advance(double ms, bool seek, intptr_t tag, const TAnimationPlacement& placement);
    bool Finished() const;
    void SetMessageSurface(TARGB8888* surface) { MessageSurface = surface; }
    void MarkKeysEntered();
    int32_t LipLevel() const;

    // ---- drawing (AnimationBmpDraw.cpp) ----
    // `time` -1 keeps the clocks; any other value sets every layer to it.
    void Draw(IDrawCommands* draw, int32_t opacity, uint32_t blendOverride, const TAnimationPlacement& placement,
              uint32_t addColor, uint32_t tint, int32_t time);
    bool HitTest(double x, double y) { return CollisionList.HitTest(x, y); }
    // Fills `out` with what a drawing pass now follows from, when the
    // current motion draws without the clock: a few plain layers whose keys
    // in force hold their values (no curve that moves with time or draws at
    // random), showing still pictures (no movie, no nested animation, no
    // message text picture, no afterimage, hit areas hidden). False when it
    // cannot vouch for that; the owner then draws every frame.
    bool StillInputs(TAnimationStill& out) const;
    // Whether a drawing pass now follows from what `still` (filled by
    // StillInputs over this player's present motion data) records: the
    // same motion, each layer's clock within its key's span, the same
    // pictures. Reads no motion data, so it costs little each frame.
    bool StillAsRecorded(const TAnimationStill& still) const;
    // The part of StillAsRecorded that a step can change: the motion and
    // each layer's clock within its key's span (the pictures are not read).
    bool ClockAsRecorded(const TAnimationStill& still) const;
    // The motion data, for the holder of a still record to keep alive.
    std::shared_ptr<const void> SharedData() const { return Data; }

    // Evaluates layer `layer` of the current motion at `time` without the
    // group stack (editors, tests).
    TLayerState EvaluateLayer(int32_t layer, double time) const;
    // Key search: the last key at or before round(t) (-1 before the first).
    static int KeyAt(const TABMPLayer10& layer, double t);

    // The player's name: the loaded file's name without its extension.
    const std::string& FullName() const { return Name; }
    const TABMPData10& MotionData() const { return *Data; }
    int32_t Width() const { return Data->Width; }
    int32_t Height() const { return Data->Height; }
    int32_t Length() const { return Data->Length; }
    // Whether the motion data came from the cache at the last load.
    bool DataWasShared() const { return dataShared_; }

    // The message windows' opacity setting (MessageAlpha, 0..255), applied
    // to layers and pictures with the "*message"/"*mesalpha" names; lent by
    // the owner, nested players follow their root. None: opaque.
    void FollowMessageAlpha(const int32_t* alpha) { messageAlpha_ = alpha; }
    int32_t MessageAlpha() const { return root_->messageAlpha_ ? *root_->messageAlpha_ : 255; }

    // The engine's random table that random waits and shaking curves draw
    // from, lent by the owner before loading; nested players follow their
    // root. None: random waits are 0 and shaking curves are plain ease out.
    void UseRandom(TRandomTable* random) { random_ = random; }
    // The caches motion data and pictures are shared through, lent by the
    // owner before loading; nested players take their parent's. None: the
    // player keeps a cache of its own, shared with nobody else.
    void UseCaches(TMotionDataManager* motions, TARGB8888Manager* images) {
        motions_ = motions;
        images_ = images;
    }

    // ---- state (fields owners may set directly) ----
    int32_t Version = 11;
    int32_t LastMotion = -1;
    int32_t LayerKey[kMaxLayers];
    int32_t Volume = 255;
    int32_t LipChannel = 0;
    int32_t SoundBase = 0;
    int32_t SoundGroup = 2;
    IAnimationSound* Sound = nullptr;
    TARGB8888* MessageSurface = nullptr;
    float Speed = 1.0f;
    float LipGain = 1.0f;
    std::string Name = "none";
    std::vector<std::unique_ptr<TABMPImageData10>> Pictures;
    std::vector<std::unique_ptr<TABMPSoundData10>> Sounds;
    TCollusionStack CollisionList;
    bool ShowCollision = false;
    bool MessageSurfaceOn = false;
    int32_t Motion = 0;
    float LayerTime[kMaxLayers];
    float LayerWait[kMaxLayers];

private:
    // A drawing or collision pass over the layers (AnimationBmpDraw.cpp).
    friend class TLayerPass;

    // One drawing or collision pass: what the caller gave Draw or Advance.
    struct DrawPass {
        IDrawCommands* draw = nullptr;
        bool collision = false;
        int32_t opacity = 255;
        uint32_t blend = 0;
        TAnimationPlacement placement;
        uint32_t addColor = 0;
        uint32_t tint = 0xFFFFFF;
        int32_t time = -1;
        intptr_t tag = 0;
        TAnimationBMP* root = nullptr;
    };

    // Loading helpers.
    bool LoadCurrent(TMemoryStream& stream, std::string_view fileName);
    bool LoadAbmp7(TMemoryStream& stream, std::string_view fileName);
    bool LoadPictureEntry(TABMPImageData10& entry, int index, TMemoryStream& stream, size_t length,
                          std::string_view fileName);
    bool LoadSoundEntry(TABMPSoundData10& entry, int index, std::span<const uint8_t> bytes);
    bool LoadMovie(TABMPImageData10& entry, std::span<const uint8_t> bytes);
    void ReleaseData();
    void ClearEntries();
    void BuildPictureMotion(int motion);
    void ResolveLinks();
    void SetNesting(int depth);
    bool Fail(std::string message);

    // Playback helpers.
    void Step(double ms);
    void SoundCue(const TABMPKey& key);
    void ResetClocks();
    // 0..n-1 from the root's random table; 0 without one.
    int32_t DrawRandom(int32_t n) const;
    // The lent caches, or the player's own.
    TMotionDataManager& Motions();
    TARGB8888Manager& Images();

    // The still record's pictures (AnimationBmpStill.cpp).
    bool StillPicture(int32_t index, TAnimationStill::TPicture& p) const;
    // The pictures of a layer whose image1, image2 and label are set.
    bool StillLayerPictures(TAnimationStill::TLayer& l) const;

    // Drawing helpers.
    void Evaluate(const TABMPLayer10& layer, double time, bool collisionPass, TLayerState& r) const;
    void RunPass(DrawPass& pass, int depth);
    const TABMPImageData10* EntryAt(int32_t index) const;
    TARGB8888* EntryPicture(const TABMPImageData10* entry) const;

    std::shared_ptr<TABMPData10> Data;
    TKeyStack keyStack_;
    bool dataShared_ = false;
    int nesting_ = 0;          // 0 for a root player
    int64_t loadedPixels_ = 0;  // pixels decoded by the current load
    int64_t* pixelBudget_ = &loadedPixels_;  // the counter of the load's root player
    TAnimationBMP* root_ = this;
    TRandomTable* random_ = nullptr;
    const int32_t* messageAlpha_ = nullptr;
    TMotionDataManager* motions_ = nullptr;
    TARGB8888Manager* images_ = nullptr;
    std::unique_ptr<TMotionDataManager> ownMotions_;
    std::unique_ptr<TARGB8888Manager> ownImages_;
    std::string lastError_;
};

// Inline: every layer of every animation searches its key on every frame.
inline int TAnimationBMP::KeyAt(const TABMPLayer10& layer, double t) {
    const auto& keys = layer.Keys;
    if (keys.empty()) return -1;
    const int32_t when = RoundHalfAway(t);
    size_t count;
    if (layer.KeysSorted) {
        count = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), when,
                                                     [](int32_t v, const TABMPKey& k) { return v < k.Time; }) -
                                    keys.begin());
    } else {
        // Unsorted keys: the leading run of keys at or before the time.
        count = 0;
        while (count < keys.size() && keys[count].Time <= when) ++count;
    }
    return static_cast<int>(std::min(count, keys.size())) - 1;
}

}  // namespace vek
