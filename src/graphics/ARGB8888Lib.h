// TARGB8888: the engine's only picture type, and its software raster
// operations.
//
// Pixels are 32-bit words 0xAARRGGBB (bytes B, G, R, A in memory), colour not
// premultiplied, alpha 255 opaque. Every loaded picture, animation frame,
// text canvas and the composed screen itself is one of these, and later
// frames are composed on top of earlier results, so every operation keeps
// its integer arithmetic exactly: the blend kernels work on four signed
// 16-bit lanes per pixel and pack back with unsigned saturation.
//
// The operations are spread over several files by purpose:
//   ARGB8888Lib.cpp         lifecycle, serials
//   ARGB8888Draw.cpp        1:1 and scaled draws, rule rectangle
//   ARGB8888Quad.cpp        spans and the free-form (four-corner) draws
//   ARGB8888Fill.cpp        fills, alpha operations, colour blend
//   ARGB8888Transition.cpp  average, cross fade, rule fade
//   ARGB8888Resample.cpp    bilinear zoom/stretch, blur, mirror, shrink
//   ARGB8888Tone.cpp        tone curves, colour operations, chroma
//   ARGB8888Convert.cpp     conversion into display surfaces, text
//   ARGB8888Load.cpp        loading by extension, saving as BMP and JPEG
//   ARGB8888Kernels*.cpp    the per-row blend kernels (scalar, SSE2, AVX2)
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/MemoryStream.h"
#include "graphics/ARGB8888Kernels.h"

namespace vek {

// Rounds halves away from zero (the engine's coordinate rounding). Values
// beyond the 32-bit range saturate and NaN gives 0, so hostile coordinates
// from scripts or files cannot overflow anything downstream.
int32_t RoundCoord(double x);
// Truncation towards zero with the same saturation.
int32_t TruncCoord(double x);

// A picture's pixel storage: top-down rows of 32-bit words, row 0 on top.
// `Is32Bit` false marks a picture decoded from a file of another depth,
// whose alpha bytes carry no meaning until it is widened.
class TBitmap {
public:
    TBitmap() = default;
    // A zeroed bitmap; check Empty() afterwards (sizes that are not
    // positive or exceed kMaxPixels give an empty one).
    TBitmap(int32_t width, int32_t height, bool is32Bit = true);

    // Pictures larger than this (8192 x 8192) are refused by every
    // allocation, so a file or script claiming an absurd size fails cleanly.
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;
    static constexpr int32_t kMaxSide = 32768;

    bool Empty() const { return pixels_.empty(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t* ScanLine(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* ScanLine(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }

    bool Is32Bit = true;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

// One row of the span table of the free-form draws: the left and right end
// of the row with their texture and mask coordinates.
struct TSpan {
    float XLeft = 16777215.0f, XRight = -1.0f;
    float ULeft = 0, URight = 0, VLeft = 0, VRight = 0;
    float MULeft = 0, MURight = 0, MVLeft = 0, MVRight = 0;
};

// The geometry of a free-form draw. Corner 0 is the source's top-left, 1
// top-right, 2 bottom-right, 3 bottom-left; source and mask coordinates are
// in pixels of their pictures.
struct TQuad {
    float X[4] = {};
    float Y[4] = {};
    float U[4] = {};
    float V[4] = {};
    float MU[4] = {};
    float MV[4] = {};
};

// The kernel a blend mode selects: its low 7 bits, values above 9 as 0.
uint8_t KernelMode(uint32_t mode);

// How a source picture is laid onto the destination: the blend mode and the
// colour modulation. Opacity 0..255 (0 draws nothing), Tint a 24-bit RGB
// colour (0xFFFFFF: none), AddColor a 24-bit RGB colour added to the source.
struct TDrawStyle {
    uint32_t Mode = kCopy;
    int32_t Opacity = 255;
    uint32_t Tint = 0xFFFFFF;
    uint32_t AddColor = 0;
};

// Interlaced drawing: while Active, an operation writes only the
// destination rows whose parity (y & 1) is Parity, so that a frame redraws
// every other row and the next frame the others. It travels with each draw
// like the clip window: the compositor hands the frame's state to what it
// draws and presents, and any other caller draws every row. A plain bool
// converts to it (parity 0), which is what callers that never alternate
// pass.
struct TInterlace {
    bool Active = false;
    int32_t Parity = 0;

    constexpr TInterlace(bool active = false, int32_t parity = 0) : Active(active), Parity(parity & 1) {}
    // True when row y may be written.
    constexpr bool Writes(int32_t y) const { return !Active || (y & 1) == Parity; }
};

// The destination rows [ClipTop, ClipBottom) an operation may write, and
// the interlace state it writes them under; the compositor passes one band.
// The default is the window callers use when they want none (rows at and
// below 1024 are never written then). Columns [ClipLeft, ClipRight) narrow
// it further: the compositor redraws only the columns of a band that
// changed. Every pixel inside gets exactly the value the whole draw would
// give it (row kernels that treat pixels in pairs still see the partner
// outside the columns), and no pixel outside is written.
struct TClipWindow {
    int32_t ClipTop = 0;
    int32_t ClipBottom = 1024;
    TInterlace Interlace = {};
    int32_t ClipLeft = 0;
    int32_t ClipRight = INT32_MAX;

    constexpr bool Writes(int32_t y) const { return Interlace.Writes(y); }
};

// A locked display surface that CopyToSurface converts into.
struct TSurfaceDesc {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Pitch = 0;  // bytes from one row to the next
    void* Pixels = nullptr;
    int32_t BitCount = 32;
    uint32_t GreenMask = 0x0000FF00;
};

struct TTextSize {
    int32_t W = 0;
    int32_t H = 0;
};

// Outcome of decoding a picture. `Message` is the user-facing Shift-JIS text
// (empty on success or when the failure is silent by design); `Detail`
// says what was wrong, for the log and for tests.
struct TImageLoadResult {
    bool Ok = true;
    std::string Message;
    std::string Detail;
    // A one-button notice the caller shows the player (Shift-JIS), for the
    // failures that are announced rather than reported as script errors.
    // The decoders never show dialogs themselves.
    std::string Notice;
};

// Takes the next value of the process-wide 24-bit change counter.
uint32_t NextSerial();
// How many serials have been taken so far, never wrapping: while it stands,
// no picture anywhere has changed (nor been made).
uint64_t SerialsGiven();

// Pixels [X1, X2) x [Y1, Y2) of a picture.
struct TPictureArea {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Empty() const { return X1 >= X2 || Y1 >= Y2; }
    void Add(const TPictureArea& a) {
        if (a.Empty()) return;
        if (Empty()) {
            *this = a;
            return;
        }
        X1 = std::min(X1, a.X1), Y1 = std::min(Y1, a.Y1), X2 = std::max(X2, a.X2), Y2 = std::max(Y2, a.Y2);
    }
};

class IFontTable;

class TARGB8888 {
public:
    TARGB8888();
    ~TARGB8888();
    TARGB8888(const TARGB8888&) = delete;
    TARGB8888& operator=(const TARGB8888&) = delete;

    // ---- lifecycle -------------------------------------------------------
    void Reset();
    // False (and no bitmap) for a size that is not positive or too large.
    bool SetSize(int32_t width, int32_t height);
    void Assign(const TARGB8888& source);
    void AssignBitmap(const TBitmap& source);
    // Takes a decoded bitmap without copying it (the loaders use this).
    void AdoptBitmap(std::unique_ptr<TBitmap> bitmap);
    void Attach(TBitmap* bitmap);
    int32_t Width() const { return bitmap_ ? bitmap_->Width() : 0; }
    int32_t Height() const { return bitmap_ ? bitmap_->Height() : 0; }
    bool HasAlpha() const;
    void UpdateAlphaFlag();
    // A change of any pixels: a new serial.
    void Touch() {
        Serial = NextSerial();
        changeCount_ = 0;
    }
    // A change of the pixels of `area` only (none outside it): a new serial,
    // and the area kept with it, so the compositor can redraw a typed
    // character rather than the whole text picture.
    void TouchArea(const TPictureArea& area);
    // The pixels that may have changed since the picture had `serial`, as
    // one area. False when not known: a plain Touch came between, or the
    // serial is older than the last few changes.
    bool ChangedSince(uint32_t serial, TPictureArea& area) const;
    // The whole picture as an area.
    TPictureArea Whole() const { return {0, 0, Width(), Height()}; }
    // For each row, the columns [first, last) from its first to its last
    // pixel with alpha (first == last: none). Worked out only for pixels
    // that have stood unchanged for kInkStill frames of the caller's count
    // (null before), so a picture that changes every few frames (a movie,
    // an animation, a typing window) is never scanned.
    static constexpr uint64_t kInkStill = 8;
    using TInkRow = std::pair<int32_t, int32_t>;
    const std::vector<TInkRow>* InkRows(uint64_t frame) const;
    uint32_t GetPixel(double x, double y) const;

    TBitmap* Bitmap() { return bitmap_; }
    const TBitmap* Bitmap() const { return bitmap_; }
    TBitmap* OwnBitmap() { return ownBitmap_.get(); }
    TBitmap* AttachedBitmap() { return attachedBitmap_; }
    uint32_t* ScanLine(int32_t y) { return bitmap_->ScanLine(y); }
    const uint32_t* ScanLine(int32_t y) const { return bitmap_->ScanLine(y); }

    // ---- files (ARGB8888Load.cpp) ------------------------------------------
    // Decodes by the extension of `name` (".bmp", ".jpg", ".png", ".argb";
    // anything else leaves the picture empty without an error).
    TImageLoadResult LoadFromStream(TMemoryStream& stream, std::string_view name);
    // The same for a file held in memory (every decoder reads from its start).
    TImageLoadResult LoadFromBytes(std::span<const uint8_t> file, std::string_view name);
    bool SaveBitmapToStream(TMemoryStream& stream) const;
    bool SaveJpegToStream(TMemoryStream& stream, int32_t quality) const;
    // Writes a ".bmp" or ".jpg" file (by extension) beside its final name
    // and renames it over, so no reader sees half a file.
    bool SaveToFile(const std::string& path, int32_t quality = 90) const;

    // ---- draws onto another picture (ARGB8888Draw.cpp, ARGB8888Quad.cpp) ---
    void DrawRect(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2,
                  const TDrawStyle& style, TClipWindow window = {}) const;
    void Copy(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2) const;
    // A plain 1:1 copy of this picture (opaque, unmodulated) and then a 1:1
    // `Blend` of `over`, drawn as DrawRect would draw them one after the
    // other, but in one pass where they overlap: the blend reads this
    // picture's pixels instead of the copied ones. False (nothing drawn)
    // when the pair is not of that kind or `over` reaches past the copy.
    struct TRectDraw {
        double dx = 0, dy = 0, sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
        TDrawStyle style;
    };
    bool DrawRectPair(TARGB8888* dest, const TRectDraw& below, const TARGB8888& over, const TRectDraw& above,
                      TClipWindow window) const;
    void DrawStretch(TARGB8888* dest, double dx1, double dy1, double dx2, double dy2, double sx1, double sy1,
                     double sx2, double sy2, const TDrawStyle& style, TClipWindow window = {}) const;
    void DrawQuad(TARGB8888* dest, const TQuad& quad, const TDrawStyle& style, TClipWindow window = {}) const;
    void DrawCrossFadeQuad(TARGB8888* dest, const TARGB8888* second, const TQuad& quad, int32_t progress,
                           const TDrawStyle& style, TClipWindow window = {}) const;
    void DrawRuleQuad(TARGB8888* dest, const TARGB8888* mask, const TQuad& quad, int32_t progress, int32_t vague,
                      const TDrawStyle& style, TClipWindow window = {}) const;
    void DrawAlphaMaskQuad(TARGB8888* dest, const TARGB8888* mask, const TQuad& quad, int32_t strength,
                           const TDrawStyle& style, TClipWindow window = {}) const;
    void DrawRuleRect(TARGB8888* dest, double dx, double dy, double sx1, double sy1, double sx2, double sy2,
                      int32_t progress, int32_t vague, TClipWindow window = {}) const;

    // ---- fills and alpha (ARGB8888Fill.cpp) ----------------------------------
    void Clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
    void FillRect(uint32_t color, uint32_t mode, TClipWindow window, double x1, double y1, double x2, double y2);
    void FillRectSum(uint32_t color1, uint32_t color2, int32_t alpha, uint32_t mode, TClipWindow window, double x1,
                     double y1, double x2, double y2);
    void FillQuad(const TQuad& quad, uint32_t color, uint32_t addColor, int32_t opacity, uint32_t mode,
                  TClipWindow window = {});
    void SetAlphaRect(double x1, double y1, double x2, double y2, int32_t alpha);
    void CopyAlphaFrom(const TARGB8888* source);
    void ColorBlend(TARGB8888* out, uint32_t mode, uint32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    TInterlace interlace = {}) const;

    // ---- two-picture transitions (ARGB8888Transition.cpp) --------------------
    void AverageOnto(TARGB8888* dest, int32_t dx, int32_t dy, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
                     TInterlace interlace = {}) const;
    void CrossFade(TARGB8888* out, const TARGB8888* to, int32_t alpha, int32_t sx1, int32_t sy1, int32_t sx2,
                   int32_t sy2, int32_t dx, int32_t dy, TInterlace interlace = {}) const;
    void RuleFade(TARGB8888* out, const TARGB8888* to, int32_t vague, int32_t progress, int32_t sx1, int32_t sy1,
                  int32_t sx2, int32_t sy2, int32_t dx, int32_t dy, TInterlace interlace = {}) const;

    // ---- effects, in place (ARGB8888Resample.cpp, ARGB8888Tone.cpp) ----------
    void Zoom(int32_t cx, int32_t cy, double scaleX, double scaleY);
    void Zoom2(int32_t cx, int32_t cy, double scaleX, double scaleY);
    void Stretch(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Blur(int32_t sizeX, int32_t sizeY);
    void Bright(double contrast, double brightness);
    void Gamma(double gamma);
    void Range(int32_t low, int32_t high);
    void ToneLine(int32_t inLow, int32_t outLow, int32_t inHigh, int32_t outHigh);
    void ColorEffect(uint32_t color, int32_t operation);
    void Chroma(double amount);
    void Mirror(bool horizontal, bool vertical);
    void Shrink(TARGB8888* dest, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t dx1, int32_t dy1,
                int32_t dx2, int32_t dy2) const;

    // ---- output (ARGB8888Convert.cpp) ----------------------------------------
    void CopyToSurface(const TSurfaceDesc& surface, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2, int32_t dx,
                       int32_t dy, TInterlace interlace = {}) const;
    // Text goes through the font table the picture's owner gave it (none:
    // text draws nothing and measures zero).
    void UseFonts(IFontTable* fonts) { fonts_ = fonts; }
    IFontTable* Fonts() const { return fonts_; }
    // Returns the area the characters may have written (the whole picture
    // when the font cannot tell).
    TPictureArea DrawText(int32_t x, int32_t y, bool vertical, int32_t fontNumber, uint32_t color, int32_t height,
                          int32_t width, std::string_view text);
    TTextSize MeasureText(std::string_view text, int32_t width, bool vertical, int32_t fontNumber,
                          int32_t height) const;

    // ---- state ---------------------------------------------------------------
    // 1 when some pixel may have alpha below 255; 0 when known opaque.
    bool AlphaFlag = true;
    // Movie images: called by the compositor with a draw command's frame
    // number before drawing, and asked instead of AlphaFlag.
    std::function<void(int32_t)> OnSelectFrame;
    std::function<bool()> OnQueryAlpha;
    // Change identity (24 bits); the compositor ORs it into draw commands.
    uint32_t Serial = 0;
    // Work table of the free-form draws that write this picture.
    int32_t SpanRows = 0;
    std::vector<TSpan> Spans;

private:
    void ApplyToneTable(const uint8_t table[256]);
    void ApplyChannelTables(const uint8_t tables[3][256]);
    void Resample(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t sx1, int32_t sy1, int32_t sx2,
                  int32_t sy2);

    std::unique_ptr<TBitmap> ownBitmap_;
    TBitmap* attachedBitmap_ = nullptr;
    TBitmap* bitmap_ = nullptr;
    IFontTable* fonts_ = nullptr;
    // The last changes made through TouchArea, oldest first: each with the
    // serials before and after it.
    struct TChange {
        uint32_t before = 0, after = 0;
        TPictureArea area;
    };
    static constexpr int32_t kKeptChanges = 8;
    std::array<TChange, kKeptChanges> changes_{};
    int32_t changeCount_ = 0;
    // InkRows' record: the pixels last asked about (serial, bitmap, size),
    // the frame they were first asked about in, and whether ink_ holds
    // their rows yet.
    mutable std::vector<TInkRow> ink_;
    mutable uint32_t inkSerial_ = 0;
    mutable const void* inkBitmap_ = nullptr;
    mutable int32_t inkWidth_ = -1, inkHeight_ = -1;
    mutable uint64_t inkSince_ = 0;
    mutable bool inkKnown_ = false;
};

}  // namespace vek
