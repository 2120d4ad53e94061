// Glyph cache look-up and the supersampled rasterisation of a miss.
#include "text/SystemFontCache.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/GlyphRasterizer.h"
#include "text/FontFaces.h"

namespace vek {
namespace {

// counts[i] += 1 where row[i] is not 0.
void CountSetPixels(const uint8_t* row, uint8_t* counts, int64_t n) {
    // In the SSE2 path, comparing against zero gives 0xFF for zero bytes, and andnot with 1 turns
    // that into 1 for each nonzero byte, which is then added bytewise. Counts wrap past 255, but
    // Rasterize adds at most 16 rows.
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i set = _mm_andnot_si128(_mm_cmpeq_epi8(v, zero), one);
        __m128i* c = reinterpret_cast<__m128i*>(counts + i);
        _mm_storeu_si128(c, _mm_add_epi8(_mm_loadu_si128(c), set));
    }
#endif
    for (; i < n; ++i) counts[i] = static_cast<uint8_t>(counts[i] + (row[i] != 0));
}

}  // namespace

// Each byte is weighted by its running position starting at 0, so the face's first byte adds
// nothing. For example, face "ab" gives 'a'x0 + 'b'x1 = 98, and the code's low byte then takes
// position 2. Different keys can share a sum, so Fetch still checks Matches.
uint32_t TSystemFontCache::Checksum(const TGlyphKey& key) {
    // Sum of byte x position over the key: the face name, then the numbers.
    uint32_t sum = 0, i = 0;
    for (char c : key.Face) sum += static_cast<uint8_t>(c) * i++;
    for (int32_t v : {static_cast<int32_t>(key.Code), key.Width, key.Height, key.Factor, key.Weight, key.FaceIndex})
        for (int b = 0; b < 4; ++b) sum += static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)) * i++;
    return sum;
}

// The returned pointers point into the entry's vectors and stay valid only until a later miss
// rasterises that slot again.
TGlyph TSystemFontCache::Result(TEntry& e, bool layered) {
    TGlyph g;
    g.Coverage = e.coverage.empty() ? nullptr : e.coverage.data();
    g.Width = e.glyphWidth;
    g.Height = e.glyphHeight;
    g.Advance = e.advance;
    // The padded view is built only for layered fetches of glyphs whose longer side is at most
    // kMaxLayeredSide. Rasterize clears padded, so Summarize runs once per rasterisation.
    if (g.Coverage && layered && std::max(g.Width, g.Height) <= kMaxLayeredSide) {
        if (e.padded.empty()) Summarize(e);
        g.PaddedStride = e.glyphWidth + 2 * kGlyphPad + 16;
        // The offset skips kGlyphPad padded rows and kGlyphPad columns, so Padded[0] is the
        // glyph's top-left pixel, and PaddedWeight is aligned the same way.
        const size_t first = static_cast<size_t>(kGlyphPad) * static_cast<size_t>(g.PaddedStride) + kGlyphPad;
        g.Padded = e.padded.data() + first;
        g.PaddedWeight = e.weights.data() + first;
        g.InkLeft = e.inkLeft;
        g.InkTop = e.inkTop;
        g.InkRight = e.inkRight;
        g.InkBottom = e.inkBottom;
    }
    return g;
}

// This is a plain linear scan without the checksum filter, returning -1 when no entry matches.
int32_t TSystemFontCache::SlotOf(const TGlyphKey& key) const {
    for (int32_t i = 0; i < kEntries; ++i)
        if (Matches(entries_[i], key)) return i;
    return -1;
}

// Recently used slots are checked first and counted as hits. Then a full scan runs, filtered by
// checksum. A miss overwrites the slot at nextSlot_ whatever it holds, so a glyph returned earlier
// can be replaced.
TGlyph TSystemFontCache::Fetch(const TGlyphKey& key, bool layered) {
    for (int32_t index : recent_)
        if (Matches(entries_[index], key)) {
            ++recentHits_;
            return Result(entries_[index], layered);
        }
    const uint32_t sum = Checksum(key);
    for (int32_t i = 0; i < kEntries; ++i) {
        const TEntry& e = entries_[i];
        if (e.used && e.checksum == sum && Matches(e, key)) {
            Remember(i);
            return Result(entries_[i], layered);
        }
    }
    ++misses_;
    const int32_t slot = nextSlot_;
    TEntry& e = entries_[slot];
    e.used = true;
    e.face.assign(key.Face);
    e.faceIndex = key.FaceIndex;
    e.code = key.Code;
    e.width = key.Width;
    e.height = key.Height;
    e.factor = key.Factor;
    e.weight = key.Weight;
    e.checksum = sum;
    Rasterize(e);
    Remember(slot);
    // Slots are reused round-robin, so a newly rasterised entry survives kEntries - 1 further
    // misses, however often it is fetched.
    nextSlot_ = (nextSlot_ + 1) % kEntries;
    return Result(e, layered);
}

// Every output is cleared first, so an early return leaves an empty glyph that Result reports with
// null coverage.
void TSystemFontCache::Rasterize(TEntry& e) {
    e.coverage.clear();
    e.padded.clear();
    e.weights.clear();
    e.glyphWidth = e.glyphHeight = 0;
    e.advance = {};
    const int64_t w = e.width, h = e.height;
    // Sizes from scripts: nothing for an empty or absurd cell; the factor
    // drops until the supersampled canvas stays within kMaxRasterSide.
    if (w <= 0 || h <= 0 || std::max(w, h) > kMaxRasterSide) return;
    int64_t f = std::clamp(e.factor, 1, 16);
    while (f > 1 && f * std::max(w, h) > kMaxRasterSide) --f;
    const int64_t cw = f * w, ch = f * h;
    raster_.assign(static_cast<size_t>(cw * ch), 0);
    IGlyphRasterizer* r = faces_ ? faces_->Rasterizer() : nullptr;
    const char32_t c = GlyphCharacter(e.code);
    // Without a rasterizer or a resolved face, the raster stays zero. The glyph then gets all-zero
    // coverage of the cell size and an advance width of 0.
    if (r && e.faceIndex >= 0) {
        TGlyphRequest q;
        q.EmWidth = static_cast<int32_t>(cw);
        q.EmHeight = static_cast<int32_t>(ch);
        q.Width = static_cast<int32_t>(cw);
        q.Height = static_cast<int32_t>(ch);
        // The key weight is the step x 100, so step 3 asks for 700. The result is clamped to
        // 0..1000.
        q.Weight = std::clamp(400 + e.weight, 0, 1000);
        r->Render(e.faceIndex, c, q, raster_.data());
        // The advance is measured at the supersampled em width and divided by the factor back to
        // cell pixels, truncating.
        e.advance.W = static_cast<int32_t>(r->Advance(e.faceIndex, c, q.EmWidth) / f);
    }
    e.advance.H = static_cast<int32_t>(h);
    e.glyphWidth = static_cast<int32_t>(w);
    e.glyphHeight = static_cast<int32_t>(h);
    e.coverage.assign(static_cast<size_t>(w * h), 0);
    const uint8_t* src = raster_.data();
    uint8_t* out = e.coverage.data();
    // Binarised (any set pixel counts as full) and averaged: each block's
    // count of set pixels n gives n x 255 / (F x F); F = 2 and 4 divide by
    // shifting. The F rows of a block row are counted column by column
    // first (at most 16, so a byte holds the count), then F columns at a
    // time.
    counts_.resize(static_cast<size_t>(cw));
    blocks_.resize(static_cast<size_t>(w));
    uint8_t* counts = counts_.data();
    const uint32_t area = static_cast<uint32_t>(f * f);
    // Example: with factor 2, a block with 3 of its 4 pixels set gives 765 >> 2 = 191. With factor
    // 3, 5 set pixels give 1275 / 9 = 141. With factor 1, each pixel is 0 or 255.
    for (int64_t by = 0; by < h; ++by) {
        std::fill(counts, counts + cw, uint8_t{0});
        for (int64_t k = 0; k < f; ++k) CountSetPixels(src + (by * f + k) * cw, counts, cw);
        uint8_t* o = out + by * w;
        if (f == 1) {
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(counts[bx] * 255);
            continue;
        }
        for (int64_t bx = 0; bx < w; ++bx) {
            uint32_t n = 0;
            for (int64_t j = 0; j < f; ++j) n += counts[bx * f + j];
            blocks_[bx] = n * 255;
        }
        if (f == 2)
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(blocks_[bx] >> 2);
        else if (f == 4)
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(blocks_[bx] >> 4);
        else
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(blocks_[bx] / area);
    }
}

void TSystemFontCache::Summarize(TEntry& e) {
    const size_t w = static_cast<size_t>(e.glyphWidth), h = static_cast<size_t>(e.glyphHeight);
    // Rows carry kGlyphPad zero columns on each side plus 16 more bytes, the same stride that
    // Result reports.
    const size_t stride = w + 2 * kGlyphPad + 16;
    e.padded.assign(stride * (h + 2 * kGlyphPad), 0);
    size_t left = w, right = 0, top = h, bottom = 0;
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = e.coverage.data() + y * w;
        std::memcpy(e.padded.data() + (y + kGlyphPad) * stride + kGlyphPad, row, w);
        size_t first = 0, last = w;
        while (first < w && row[first] == 0) ++first;
        if (first == w) continue;
        while (row[last - 1] == 0) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y + 1;
    }
    // A glyph with no ink gets the box 0,0,0,0.
    if (right == 0) left = top = 0;
    e.inkLeft = static_cast<int32_t>(left);
    e.inkTop = static_cast<int32_t>(top);
    e.inkRight = static_cast<int32_t>(right);
    e.inkBottom = static_cast<int32_t>(bottom);
    e.weights.resize(e.padded.size());
    // Weights are the negated half coverage, so 255 becomes -127, which always fits an int8.
    for (size_t i = 0; i < e.padded.size(); ++i) e.weights[i] = static_cast<int8_t>(-(e.padded[i] >> 1));
}

}  // namespace vek
