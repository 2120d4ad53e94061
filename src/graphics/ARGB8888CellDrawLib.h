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

#include <cstdint>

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

class TARGB8888CellDraw final : public IDrawCommands {
public:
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

    // ---- changed-band bookkeeping ----
    void MarkDirty(int32_t y1, int32_t y2) override;
    void MarkAllDirty();
    void ClearSmooth();
    void Reset();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    int32_t width_ = 128;
    int32_t height_ = 128;
};

}  // namespace vek
