// A bilevel rasteriser for font tests: three faces with hand-made glyphs.
// Every glyph fills the columns x < EmWidth / 2 of the whole canvas (so a
// cell at factor 1 is covered in its left half); 'T' fills only the
// triangle x + y < EmWidth, which gives partial blocks when supersampled.
// Advances: half the em for single-byte characters, the whole em otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/GlyphRasterizer.h"

namespace vek::test {

struct FakeGlyphs : IGlyphRasterizer {
    std::vector<TFaceInfo> faces;
    int renders = 0;
    TGlyphRequest last;
    char32_t lastChar = 0;

    FakeGlyphs() {
        faces.push_back({{"IPAGothic", "IPAゴシック"}, {"IPAGothic", "IPAゴシック"}, "IPAゴシック", true, "", 0});
        faces.push_back(
            {{"IPAPGothic", "IPA Pゴシック"}, {"IPAPGothic", "IPA Pゴシック"}, "IPA Pゴシック", false, "", 0});
        faces.push_back({{"Fake Serif"}, {"Fake Serif Regular"}, "Fake Serif Regular", false, "", 0});
    }
    const std::vector<TFaceInfo>& Faces() override { return faces; }
    int32_t Advance(int32_t, char32_t c, int32_t em) override { return c < 0x80 ? em / 2 : em; }
    void Render(int32_t, char32_t c, const TGlyphRequest& r, uint8_t* mask) override {
        ++renders;
        last = r;
        lastChar = c;
        for (int32_t y = 0; y < r.Height; ++y)
            for (int32_t x = 0; x < r.Width; ++x) {
                const bool in = c == U'T' ? x + y < r.EmWidth : x < r.EmWidth / 2;
                if (in) mask[y * r.Width + x] = 255;
            }
    }
};

}  // namespace vek::test
