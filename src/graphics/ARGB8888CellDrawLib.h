// The compositor: during a frame, scene objects add draw commands (a picture
// through a four-corner quad, a colour fill, a transition between two
// pictures), each with a priority. At the end of the frame the commands are
// sorted, spread over bands of 60 rows, compared with the previous frame's
// bands, and only the bands that changed are redrawn into the screen picture
// and copied to the display.
//
// Callers (the animation player, image objects, the graphic's transitions)
// only add commands; Render and the presents belong to TVekGraphic and the
// frame loop.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

// What a drawing object may ask of the compositor during a frame. The
// animation player and the image objects draw through this face, so their
// tests can record the commands without composing.
class IDrawCommands {
public:
    virtual ~IDrawCommands() = default;
    // A source rectangle (SX1, SY1)-(SX2, SY2) drawn unscaled at (DX, DY).
    virtual void AddImage(TARGB8888* image, int32_t imageFrame, uint32_t mode, uint32_t tint, uint32_t addColor,
                          int32_t opacity, float priority, float sx1, float sy1, float sx2, float sy2, float dx,
                          float dy) = 0;
    virtual void AddFill(uint32_t color, uint32_t mode, float priority, float x1, float y1, float x2, float y2) = 0;
    virtual void AddRule(TARGB8888* image, int32_t progress, int32_t vague, uint32_t mode, uint32_t tint,
                         uint32_t addColor, float priority, float sx1, float sy1, float sx2, float sy2, float dx,
                         float dy) = 0;
    virtual void AddQuad(const TQuad& quad, TARGB8888* image, uint32_t mode, uint32_t tint, uint32_t addColor,
                         int32_t opacity, float priority, int32_t imageFrame) = 0;
    virtual void AddCrossFadeQuad(const TQuad& quad, TARGB8888* image, TARGB8888* second, uint32_t mode,
                                  uint32_t tint, uint32_t addColor, int32_t opacity, int32_t progress, float priority,
                                  int32_t imageFrame) = 0;
    virtual void AddRuleQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint,
                             uint32_t addColor, int32_t opacity, int32_t progress, int32_t vague, float priority,
                             int32_t imageFrame) = 0;
    virtual void AddAlphaMaskQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode,
                                  uint32_t tint, uint32_t addColor, int32_t opacity, int32_t strength,
                                  float priority, int32_t imageFrame) = 0;
    // Afterimage for this frame.
    virtual void SetSmoothRequest() = 0;
    // Rows y1..y2 must be redrawn even when their commands did not change.
    virtual void MarkDirty(int32_t y1, int32_t y2) = 0;
};

// A rectangle [x1, x2) x [y1, y2) of a back surface.
struct TPresentRect {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Where a composed picture is presented: the display device's back surface.
// TDDDD7 implements it over the platform display; tests record calls.
class IPresentTarget {
public:
    virtual ~IPresentTarget() = default;
    // False when the surface cannot be locked (the frame is skipped).
    virtual bool LockBackSurface(TSurfaceDesc& surface) = 0;
    virtual void UnlockBackSurface() = 0;
    virtual void PresentBackSurface(bool allowFlip) = 0;
    // The same when only the rectangle [x1, x2) x [y1, y2) of the back
    // surface changed since the last present; a target may show it all.
    virtual void PresentBackSurfaceRect(bool allowFlip, int32_t /*x1*/, int32_t /*y1*/, int32_t /*x2*/,
                                        int32_t /*y2*/) {
        PresentBackSurface(allowFlip);
    }
    // The same when only these rectangles changed; a target may show the
    // box around them.
    virtual void PresentBackSurfaceRects(bool allowFlip, std::span<const TPresentRect> rects) {
        if (rects.empty()) return PresentBackSurface(allowFlip);
        TPresentRect box = rects.front();
        for (const TPresentRect& r : rects) {
            box.x1 = std::min(box.x1, r.x1), box.y1 = std::min(box.y1, r.y1);
            box.x2 = std::max(box.x2, r.x2), box.y2 = std::max(box.y2, r.y2);
        }
        PresentBackSurfaceRect(allowFlip, box.x1, box.y1, box.x2, box.y2);
    }
    // A rectangle of the locked surface that is final for the coming
    // PresentBackSurfaceRects, which names it again (perhaps joined with
    // others): a target may take it now, while it is in the processor's
    // cache, and need not take it again then.
    virtual void TakeBackSurfacePart(const TPresentRect& /*r*/) {}
};

// One draw command. Everything but the sort key is compared byte for byte
// between frames, so the record has no padding and unused fields are zero.
struct TDrawCommand {
    int32_t Kind = 0;  // 0 quad or fill, 1 rule rectangle, 2 cross-fade, 3 rule quad, 4 alpha-mask quad
    uint32_t Mode = 0;
    TARGB8888* Image = nullptr;
    TARGB8888* SecondImage = nullptr;
    TQuad Quad;
    uint32_t AddColor = 0;
    uint32_t Tint = 0;
    int32_t Opacity = 0;  // kind 1: the rule progress
    // Both pictures' serials, kept apart: ORing them would let two changes
    // cancel out.
    uint32_t Serial = 0;
    uint32_t SecondSerial = 0;
    int32_t Param1 = 0;  // kind 1: vague; kinds 2, 3: progress; kind 4: mask strength
    int32_t Param2 = 0;  // kind 3: vague
    int32_t ImageFrame = 0;
    int32_t SecondFrame = 0;
    int32_t Reserved = 0;
};
static_assert(sizeof(TDrawCommand) == 160, "draw commands are compared as raw bytes");

// RoundPriority: halves of positive values go up, and so do those of
// negative values (x < 0 gives RoundCoord(x + 65536) - 65536). Saturates at
// the 32-bit range; NaN gives 0.
int32_t RoundPriorityFull(double x);
inline int32_t RoundPriority(double x) {
    // Within this range both rules are floor(x + 0.5); a cast and a compare
    // make the floor (this runs for every corner of every command).
    if (x >= -65536.0 && x < 2147483647.0) {
        const double v = x + 0.5;
        auto t = static_cast<int64_t>(v);
        if (static_cast<double>(t) > v) --t;
        return static_cast<int32_t>(t);
    }
    return RoundPriorityFull(x);
}

// Converts rows [top, bottom) of a picture, every column, into a locked
// surface at (dx, dy + top). The surface conversion works on groups of
// columns (pairs, or fours for 16-bit 5-6-5 surfaces) and leaves a last
// partial group as it was; a screen whose width is not a multiple of the
// group would never show its last columns, so the last group is converted
// once more, ending at the right edge (converting a column twice writes the
// same value). Columns [left, right) narrow it, widened to whole groups.
void PresentRows(const TARGB8888& picture, const TSurfaceDesc& surface, int32_t top, int32_t bottom, int32_t dx,
                 int32_t dy, TInterlace interlace, int32_t left = 0, int32_t right = INT32_MAX);

class TARGB8888CellDraw final : public IDrawCommands {
public:
    static constexpr int32_t kBandRows = 60;
    static constexpr int32_t kMaxCommands = 256;
    static constexpr int32_t kBandCapacity = 64;
    // Slots kept free for the commands the graphic adds after the scene
    // (the transition) and for the background fill that Render adds itself.
    static constexpr int32_t kReservedCommands = 2;

    TARGB8888CellDraw();
    ~TARGB8888CellDraw();
    TARGB8888CellDraw(const TARGB8888CellDraw&) = delete;
    TARGB8888CellDraw& operator=(const TARGB8888CellDraw&) = delete;

    void SetSize(int32_t width, int32_t height);

    // ---- adding commands (any time during a frame) ----
    void AddImage(TARGB8888* image, int32_t imageFrame, uint32_t mode, uint32_t tint, uint32_t addColor,
                  int32_t opacity, float priority, float sx1, float sy1, float sx2, float sy2, float dx, float dy) override;
    void AddFill(uint32_t color, uint32_t mode, float priority, float x1, float y1, float x2, float y2) override;
    void AddRule(TARGB8888* image, int32_t progress, int32_t vague, uint32_t mode, uint32_t tint, uint32_t addColor,
                 float priority, float sx1, float sy1, float sx2, float sy2, float dx, float dy) override;
    void AddQuad(const TQuad& quad, TARGB8888* image, uint32_t mode, uint32_t tint, uint32_t addColor,
                 int32_t opacity, float priority, int32_t imageFrame) override;
    void AddCrossFadeQuad(const TQuad& quad, TARGB8888* image, TARGB8888* second, uint32_t mode, uint32_t tint,
                          uint32_t addColor, int32_t opacity, int32_t progress, float priority, int32_t imageFrame) override;
    void AddRuleQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint,
                     uint32_t addColor, int32_t opacity, int32_t progress, int32_t vague, float priority,
                     int32_t imageFrame) override;
    void AddAlphaMaskQuad(const TQuad& quad, TARGB8888* image, TARGB8888* mask, uint32_t mode, uint32_t tint,
                          uint32_t addColor, int32_t opacity, int32_t strength, float priority, int32_t imageFrame) override;
    // Afterimage for this frame.
    void SetSmoothRequest() override;
    // While set, the scene's objects have used up their share of the command
    // slots; the graphic's own commands still fit (see kReservedCommands).
    void SetReservedOpen(bool open) { reservedOpen_ = open; }

    // ---- composing and presenting ----
    // Composes the frame: sorts this frame's commands, spreads them over the
    // bands, redraws the bands that changed (only the rows of the interlace
    // field when it is active). Commands at or above maxPriority are left
    // out; commands below `ZoomLimit` are zoomed about the screen centre.
    void Render(uint32_t background, TInterlace interlace, int32_t maxPriority, double zoomX, double zoomY);
    // Converts the pending bands (or all of them when forced) into the
    // target's back surface at (dx, dy) and presents it. A forced present
    // writes every row whatever the interlace field. False when the surface
    // could not be locked.
    bool PresentToSurface(IPresentTarget& target, int32_t dx, TInterlace interlace, bool force, int32_t dy);
    // A frame whose caller knows that it would add the same commands as for
    // the last Render: true, with nothing drawn, when the last Render's
    // result stands as it is (no command added since, the same background
    // and priority limit, no zoom, nothing marked, pending or smoothing);
    // false when the caller must add its commands and Render.
    bool RenderUnchanged(uint32_t background, int32_t maxPriority);
    // A stamp of the last Render, unique among all compositors, so that a
    // caller can tell whether anyone composed into this since its own last
    // Render (0: none yet).
    uint64_t RenderStamp() const { return renderStamp_; }
    // Whether the last Render was handed the same commands as the one
    // before it (what a caller may take as a sign that its scene holds).
    bool CommandsRepeated() const { return commandsRepeated_; }

    // ---- changed-band bookkeeping ----
    void MarkDirty(int32_t y1, int32_t y2) override;
    void MarkAllDirty();
    void ClearSmooth();
    void Reset();
    // The screen with alpha 255, as a 32-bit bitmap file.
    bool SaveScreen(TMemoryStream& stream);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BandCount() const { return bandCount_; }
    TARGB8888& Screen() { return *screen_; }
    const TARGB8888& Screen() const { return *screen_; }
    int32_t CommandCount() const { return commandCount_; }
    const TDrawCommand& Command(int32_t i) const { return commands_[static_cast<size_t>(i)]; }
    int32_t PresentCount(int32_t band) const { return presentCount_[static_cast<size_t>(band)]; }
    int32_t SmoothCount(int32_t band) const { return smoothCount_[static_cast<size_t>(band)]; }
    // Commands of a band in the last composed frame, in drawing order.
    int32_t BandListCount(int32_t band) const { return previous_[static_cast<size_t>(band)].count; }
    const TDrawCommand& BandEntry(int32_t band, int32_t i) const {
        return previous_[static_cast<size_t>(band)].entries[static_cast<size_t>(i)];
    }
    // Bands redrawn by the last Render (for tests and the debug marker).
    int32_t BandsRedrawn() const { return bandsRedrawn_; }
    // The part of a band that changed, was redrawn or is to be converted:
    // columns [left, right) of screen rows [top, bottom).
    struct TBandArea {
        int32_t left = 0, right = 0, top = 0, bottom = 0;
        bool Empty() const { return left >= right || top >= bottom; }
        void Add(const TBandArea& a) {
            if (a.Empty()) return;
            if (Empty()) {
                *this = a;
                return;
            }
            left = std::min(left, a.left), right = std::max(right, a.right);
            top = std::min(top, a.top), bottom = std::max(bottom, a.bottom);
        }
    };
    // A band's change as at most two boxes: a change far from the rest (a
    // typed character beside a moving figure) is kept apart, so that the
    // columns between them are not redrawn, converted or shown. Boxes fewer
    // than kApart columns apart are joined, and a third joins the box it
    // grows least; the boxes never share a column.
    struct TBandAreas {
        static constexpr int32_t kApart = 16;
        std::array<TBandArea, 2> box;
        bool Empty() const { return box[0].Empty() && box[1].Empty(); }
        TBandArea Union() const {
            TBandArea u = box[0];
            u.Add(box[1]);
            return u;
        }
        void Add(const TBandArea& a);
        void Add(const TBandAreas& a) {
            Add(a.box[0]);
            Add(a.box[1]);
        }
    };
    // The part of a band that the last Render redrew and the next present
    // converts (empty when the band is not pending): the box around it,
    // and its boxes.
    TBandArea PendingArea(int32_t band) const { return pending_[static_cast<size_t>(band)].Union(); }
    const TBandAreas& PendingAreas(int32_t band) const { return pending_[static_cast<size_t>(band)]; }

    // Commands of priority at or above this are never zoomed.
    int32_t ZoomLimit = 70000;
    // Debug: redrawn bands go through the band buffer and get a marker.
    bool DebugBands = false;
    // Milliseconds since start for the debug marker's blink.
    std::function<int64_t()> DebugClock;

private:
    struct TBandList {
        int32_t count = 0;
        bool changed = false;
        std::array<TDrawCommand, kBandCapacity> entries;
    };

    // A new command is made in a scratch record and kept by Commit, which
    // notes whether it is the one kept at its place in the last frame.
    TDrawCommand* NewCommand(float priority, int32_t limit);
    void Commit();
    bool NothingPending() const;
    void AddTwoPictureQuad(int32_t kind, const TQuad& quad, TARGB8888* image, TARGB8888* second, uint32_t mode,
                           uint32_t tint, uint32_t addColor, int32_t opacity, int32_t param1, int32_t param2,
                           float priority, int32_t imageFrame);
    int32_t SceneLimit() const;
    void RoundCommand(TDrawCommand& c, int corners);
    bool IsOpaque(const TDrawCommand& c) const;
    void DrawCommand(const TDrawCommand& c, TARGB8888* target, int32_t shift, TClipWindow window);
    static bool RectDraw(const TDrawCommand& c, TARGB8888::TRectDraw& rect);
    void DrawBand(int32_t band, bool throughBuffer, TInterlace interlace, const TBandAreas& area);
    void DrawArea(int32_t band, TInterlace interlace, TBandArea area);
    TBandArea WholeBand(int32_t band) const;
    TBandArea AreaOf(const TDrawCommand& c, int32_t band) const;
    TBandArea InkAreaOf(const TDrawCommand& c, int32_t band) const;
    TBandAreas ChangedArea(const TBandList& before, const TBandList& now, int32_t band) const;
    bool PictureChange(const TDrawCommand& before, const TDrawCommand& now, int32_t band, TBandArea& area) const;

    int32_t width_ = 128;
    int32_t height_ = 128;
    int32_t bandCount_ = 0;
    std::unique_ptr<TARGB8888> screen_;
    std::unique_ptr<TARGB8888> bandBuffer_;
    std::vector<TBandList> previous_, current_;
    std::vector<uint8_t> forcedDirty_;
    std::vector<int32_t> smoothCount_;
    std::vector<int32_t> presentCount_;
    // Per band, the area changed in each of the last three frames (the
    // frames in which a change is still redrawn and presented), newest
    // first, and their union for the present.
    std::vector<std::array<TBandAreas, 3>> changed_;
    std::vector<TBandAreas> pending_;
    // The rectangles of the last present, kept to spare an allocation.
    std::vector<TPresentRect> presented_;
    bool smoothRequest_ = false;
    bool reservedOpen_ = false;
    int32_t commandCount_ = 0;
    std::array<TDrawCommand, kMaxCommands> commands_;
    std::array<int64_t, kMaxCommands> sortKeys_{};
    TDrawCommand incoming_;
    int64_t incomingKey_ = 0;
    // A still scene: every command so far is the last frame's at its place.
    // With the same count, no zoom, the same priority limit and nothing
    // pending, Render has nothing to spread, compare or draw.
    bool sameAsLast_ = false;
    int32_t lastCount_ = -1;
    int32_t lastMaxPriority_ = 0;
    uint32_t lastBackground_ = 0;
    uint64_t renderStamp_ = 0;
    bool commandsRepeated_ = false;
    bool lastZoomed_ = true;
    int32_t bandsRedrawn_ = 0;
};

}  // namespace vek
