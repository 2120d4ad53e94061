// TImageScrollBar: the engine's slider. A track picture and a thumb picture,
// each an image object, and an integer position from 0 to a maximum; the
// thumb's centre sits along the track in proportion to the position, and a
// press or drag anywhere on the track moves the position to the pointer.
// The bar as a whole glides to a new place and fades its opacity with the
// image objects' easing curves.
//
// It is the worker of the scene's "bar" objects and the backlog screen's
// scroll bar. Its saved state is one fixed 706-byte record followed by the
// thumb's and the track's own states.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/ByteStream.h"
#include "scene/ImageLib.h"

namespace vek {

class TRandomTable;

class TImageScrollBar {
public:
    static constexpr size_t kRecordSize = 706;

    explicit TImageScrollBar(IAnimationSound* sound = nullptr, IStreamClock* streams = nullptr);
    ~TImageScrollBar();
    TImageScrollBar(const TImageScrollBar&) = delete;
    TImageScrollBar& operator=(const TImageScrollBar&) = delete;

    // The engine whose settings both pictures follow and whose random table
    // shakes ease type 6 (none: no shake).
    void SetEngine(const TEngineContext* engine);

    void Reset();
    // Always true: a picture that does not load leaves the bar without
    // sizes, so games that ran with missing pictures keep running.
    bool Load(const std::string& thumbFile, const std::string& trackFile, bool vertical);
    void Update(uint32_t inputMask, int32_t step);
    void Draw(IDrawCommands& draw, uint32_t showMask, float offsetX, float offsetY, float scaleX, float scaleY,
              float rotation);
    // The pointer over the bar; with the left button held (8) and the input
    // groups met, the position follows the pointer.
    void PointerEvent(uint32_t inputMask, uint32_t buttons, int32_t x, int32_t y);
    // A click at a point: the position follows it as a held button would.
    void Click(uint32_t inputMask, int32_t x, int32_t y);
    bool HitTest(uint32_t inputMask, int32_t x, int32_t y);

    void SetPosition(int32_t v);
    // The same without the change notification.
    void SetPositionQuiet(int32_t v);
    // Ignored for 0 and less, so the maximum never divides by zero.
    void SetMax(int32_t v);
    void MoveTo(int32_t x, int32_t y, int32_t time, int32_t z);
    void FadeTo(int32_t alpha, int32_t time);
    void SetEaseType(uint8_t type) { EaseType = type; }
    void SetInputMask(uint32_t bits);
    void SetDisplayMask(uint32_t bits);
    void FadeIn();
    void FadeOut();
    void Show();
    void Remember();
    void Reload();
    bool IsEnabled() const { return thumb_->IsEnabled(); }

    // True once for each change the player made by pressing or dragging
    // since the last claim (the input object's "gsc"); not saved.
    bool ClaimChange();

    void SaveState(ByteWriter& out);
    // False, with the bar reset, when the data is short or damaged.
    bool LoadState(ByteReader& in);

    TImageLib& Thumb() { return *thumb_; }
    TImageLib& Track() { return *track_; }
    const TImageLib& Thumb() const { return *thumb_; }

    // Called when the position changes through SetPosition.
    std::function<void()> OnChange;

    // Range of the thumb's centre along the axis, relative to the bar's origin.
    int32_t Start = 0, End = 1;
    int32_t ThumbW = 0, ThumbH = 0, TrackW = 0, TrackH = 0;

    // ---- the saved record ----
    int32_t X = 0, Y = 0, Z = 0;
    uint32_t Alpha = 255;
    uint32_t Vertical = 0;
    std::string ThumbFile, TrackFile;  // up to 127 bytes each
    int32_t Position = 0;
    int32_t Max = 100;
    std::array<std::string, 4> UserTexts;  // up to 64 bytes each
    std::array<int32_t, 4> UserInts{};
    uint32_t InputMask = 255, DisplayMask = 255;
    uint8_t Blocking = 0;
    int32_t FromX = 0, FromY = 0, FromZ = 0;
    int32_t ToX = 0, ToY = 0, ToZ = 0;
    int32_t MoveRemaining = 0, MoveDuration = 0;
    uint32_t FromAlpha = 0, ToAlpha = 255;
    int32_t FadeRemaining = 0, FadeDuration = 0;
    uint8_t EaseType = 1;

private:
    static bool TrackHit(void* self, uint32_t inputMask, int32_t x, int32_t y);
    void Geometry();
    void Placement();
    void Drag(uint32_t inputMask, int32_t x, int32_t y);
    void FadePictures();
    void WriteRecord(ByteWriter& out) const;
    bool ReadRecord(ByteReader& in);

    std::unique_ptr<TImageLib> thumb_, track_;
    TRandomTable* shake_ = nullptr;
    bool changed_ = false;  // a player's change not yet claimed
};

// The bar's curves at tension 1: 1 linear, 2 B-spline blend, 3 ease-out,
// 4 ease-in, 5 Hermite, 6 ease-out shaken by (RandomInt(40) - 20) x (1 - t)
// drawn from `shake` (none: no shake), 0 and others the target at once.
// Progress below 0 gives `a`, 1024 and above `b`; rounded, halves to even.
int32_t ScrollBarEase(int32_t a, int32_t b, uint8_t type, int32_t progress, TRandomTable* shake);

}  // namespace vek
