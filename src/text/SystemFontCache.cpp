// Glyph cache look-up and the supersampled rasterisation of a miss.
#include "text/SystemFontCache.h"

#include <algorithm>
#include <cstring>

#include "platform/GlyphRasterizer.h"
#include "text/FontFaces.h"

namespace vek {

uint32_t TSystemFontCache::Checksum(const TGlyphKey& key) {
    // Sum of byte x position over the key: the face name, then the numbers.
    uint32_t sum = 0, i = 0;
    for (char c : key.Face) sum += static_cast<uint8_t>(c) * i++;
    for (int32_t v : {static_cast<int32_t>(key.Code), key.Width, key.Height, key.Factor, key.Weight, key.FaceIndex})
        for (int b = 0; b < 4; ++b) sum += static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)) * i++;
    return sum;
}

TGlyph TSystemFontCache::Result(const TEntry& e) const {
    TGlyph g;
    g.Coverage = e.coverage.empty() ? nullptr : e.coverage.data();
    g.Width = e.glyphWidth;
    g.Height = e.glyphHeight;
    g.Advance = e.advance;
    return g;
}

int32_t TSystemFontCache::SlotOf(const TGlyphKey& key) const {
    for (int32_t i = 0; i < kEntries; ++i)
        if (Matches(entries_[i], key)) return i;
    return -1;
}

TGlyph TSystemFontCache::Fetch(const TGlyphKey& key) {
    for (int32_t index : recent_)
        if (Matches(entries_[index], key)) {
            ++recentHits_;
            return Result(entries_[index]);
        }
    const uint32_t sum = Checksum(key);
    for (int32_t i = 0; i < kEntries; ++i) {
        const TEntry& e = entries_[i];
        if (e.used && e.checksum == sum && Matches(e, key)) {
            Remember(i);
            return Result(e);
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
    nextSlot_ = (nextSlot_ + 1) % kEntries;
    return Result(e);
}

void TSystemFontCache::Rasterize(TEntry& e) {
    e.coverage.clear();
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
    if (r && e.faceIndex >= 0) {
        TGlyphRequest q;
        q.EmWidth = static_cast<int32_t>(cw);
        q.EmHeight = static_cast<int32_t>(ch);
        q.Width = static_cast<int32_t>(cw);
        q.Height = static_cast<int32_t>(ch);
        q.Weight = std::clamp(400 + e.weight, 0, 1000);
        r->Render(e.faceIndex, c, q, raster_.data());
        e.advance.W = static_cast<int32_t>(r->Advance(e.faceIndex, c, q.EmWidth) / f);
    }
    e.advance.H = static_cast<int32_t>(h);
    e.glyphWidth = static_cast<int32_t>(w);
    e.glyphHeight = static_cast<int32_t>(h);
    e.coverage.assign(static_cast<size_t>(w * h), 0);
    const uint8_t* src = raster_.data();
    uint8_t* out = e.coverage.data();
    if (f == 1) {
        // Binarised: any set pixel is full coverage.
        for (int64_t i = 0; i < w * h; ++i) out[i] = src[i] ? 255 : 0;
        return;
    }
    // Block sums, one block row at a time; F = 2 and 4 divide by shifting,
    // other factors by F * F.
    std::vector<uint32_t> sums(static_cast<size_t>(w));
    const uint32_t area = static_cast<uint32_t>(f * f);
    for (int64_t by = 0; by < h; ++by) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int64_t k = 0; k < f; ++k) {
            const uint8_t* row = src + (by * f + k) * cw;
            for (int64_t bx = 0; bx < w; ++bx) {
                uint32_t s = 0;
                for (int64_t j = 0; j < f; ++j) s += row[bx * f + j] ? 255u : 0u;
                sums[bx] += s;
            }
        }
        uint8_t* o = out + by * w;
        if (f == 2)
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(sums[bx] >> 2);
        else if (f == 4)
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(sums[bx] >> 4);
        else
            for (int64_t bx = 0; bx < w; ++bx) o[bx] = static_cast<uint8_t>(sums[bx] / area);
    }
}

}  // namespace vek

