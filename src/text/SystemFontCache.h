// The glyph cache shared by every system font: 256 entries replaced round
// robin, a ring of the 4 most recently used entries tried first, and a key
// checksum that makes the full scan cheap.
//
// A miss rasterises the character bilevel at F times the cell size through
// the platform rasteriser and averages each F x F block into one coverage
// value, so a factor F gives F * F + 1 coverage levels whatever the
// platform's own anti-aliasing would do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/ARGB8888Lib.h"

namespace vek {

class TFontFaces;

// Largest supersampled side: the factor is lowered until F * max(W, H) fits,
// and a cell whose side alone is larger draws nothing (cell sizes come from
// scripts and message tags).
inline constexpr int32_t kMaxRasterSide = 2048;

// Zero margin of a glyph's padded coverage: kGlyphPad rows above and below,
// kGlyphPad columns on the left and kGlyphPad + 16 on the right, so layers
// drawn at offsets of up to kGlyphPad from each other read sixteen columns
// at a time without bounds checks.
inline constexpr int32_t kGlyphPad = 8;
// Cells wider or taller than this keep no padded copy (a script may ask for
// cells up to kMaxRasterSide: three copies of 256 of those would not fit);
// their layers are blended one after another.
inline constexpr int32_t kMaxLayeredSide = 256;

struct TGlyph {
    const uint8_t* Coverage = nullptr;  // Width x Height, row-major; null: nothing to draw
    int32_t Width = 0;
    int32_t Height = 0;
    TTextSize Advance;
    // Fetched `layered` only: the same coverage inside its zero margin, and
    // beside it each value v as -(v >> 1) (the blend's weight, negated),
    // both pointing at the glyph's first pixel; rows are PaddedStride apart.
    const uint8_t* Padded = nullptr;
    const int8_t* PaddedWeight = nullptr;
    int32_t PaddedStride = 0;
    // Fetched `layered` only: the box around the inked pixels, in glyph
    // pixels (empty: no ink).
    int32_t InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
};

struct TGlyphKey {
    std::string_view Face;   // the whole face name: two faces never share glyphs
    int32_t FaceIndex = -1;  // the installed face it resolved to
    uint32_t Code = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Factor = 0;
    int32_t Weight = 0;  // weight step x 100
};

class TSystemFontCache {
public:
    static constexpr int kEntries = 256;
    static constexpr int kRecent = 4;

    explicit TSystemFontCache(TFontFaces* faces) : faces_(faces) {}

    // `layered`: the caller draws several layers of the glyph at once and
    // needs its padded copy, made on the first such fetch (none for cells
    // past kMaxLayeredSide).
    TGlyph Fetch(const TGlyphKey& key, bool layered = false);

    // For tests and benchmarks.
    int32_t NextSlot() const { return nextSlot_; }
    uint32_t Misses() const { return misses_; }
    uint32_t RecentHits() const { return recentHits_; }
    int32_t SlotOf(const TGlyphKey& key) const;

private:
    struct TEntry {
        bool used = false;
        std::string face;
        int32_t faceIndex = -1;
        uint32_t code = 0;
        int32_t width = 0, height = 0, factor = 0, weight = 0;
        uint32_t checksum = 0;
        std::vector<uint8_t> coverage;
        std::vector<uint8_t> padded;
        std::vector<int8_t> weights;
        int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
        int32_t glyphWidth = 0, glyphHeight = 0;
        TTextSize advance;
    };
    static uint32_t Checksum(const TGlyphKey& key);
    static bool Matches(const TEntry& e, const TGlyphKey& key) {
        return e.used && e.code == key.Code && e.width == key.Width && e.height == key.Height &&
               e.factor == key.Factor && e.weight == key.Weight && e.faceIndex == key.FaceIndex && e.face == key.Face;
    }
    TGlyph Result(TEntry& e, bool layered);
    void Rasterize(TEntry& e);
    static void Summarize(TEntry& e);
    void Remember(int32_t index) {
        recent_[recentPos_] = index;
        recentPos_ = (recentPos_ + 1) % kRecent;
    }

    TFontFaces* faces_;
    std::array<TEntry, kEntries> entries_;
    std::array<int32_t, kRecent> recent_{};
    int32_t recentPos_ = 0;
    int32_t nextSlot_ = 0;
    uint32_t misses_ = 0;
    uint32_t recentHits_ = 0;
    // Work buffers of a miss, kept between misses: the supersampled bilevel
    // canvas, set pixels per column of a block row, block sums.
    std::vector<uint8_t> raster_;
    std::vector<uint8_t> counts_;
    std::vector<uint32_t> blocks_;
};

}  // namespace vek
