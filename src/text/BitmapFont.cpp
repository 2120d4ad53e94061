// ".of" glyph sets: reading, measuring and drawing.
#include "text/BitmapFont.h"

#include <algorithm>
#include <limits>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

// Saturates a 64-bit result to the int32 range, so very large requested sizes measure as INT32_MAX
// or INT32_MIN instead of wrapping.
int32_t ClampInt(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// When NextCharPos reports a two-byte character the code is lead << 8 | trail, so "\x82\xA0" gives
// 0x82A0; a one-byte character is its own byte, and empty text gives 0.
uint32_t FirstCode(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = static_cast<uint8_t>(text[0]);
    return NextCharPos(text, 0) == 2 ? (uint32_t{b} << 8 | static_cast<uint8_t>(text[1])) : b;
}

// The colour of a page pixel after the tint: ((T + add, saturated) x mul) >> 8
// per channel.
struct TTint {
    uint32_t add = 0;
    uint32_t mul = 0;
    // Example: add 0 and mul 0x80FF0000 turn 0xFF808080 into alpha 255 x 128 >> 8 = 127, red 128 x
    // 255 >> 8 = 127, green and blue 0.
    uint32_t Apply(uint32_t t) const {
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8) {
            const uint32_t v = std::min<uint32_t>(((t >> s) & 0xFF) + ((add >> s) & 0xFF), 255);
            out |= (v * ((mul >> s) & 0xFF) >> 8) << s;
        }
        return out;
    }
};

// E over D: a transparent D becomes E; otherwise RGB move towards E by
// (E.alpha >> 1) / 128 and alpha towards 255 by the same share.
inline uint32_t BlendOver(uint32_t d, uint32_t e) {
    if ((d >> 24) == 0) return e;
    // a is E's alpha halved (0-127) to fit the >> 7 weight. With E alpha 255, D red 0 and E red
    // 200, red becomes 0 + 200 x 127 >> 7 = 198.
    const int32_t a = static_cast<int32_t>(e >> 25);
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const int32_t dc = (d >> s) & 0xFF, ec = (e >> s) & 0xFF;
        out |= static_cast<uint32_t>(std::clamp(dc + ((ec - dc) * a >> 7), 0, 255)) << s;
    }
    const int32_t da = static_cast<int32_t>(d >> 24);
    out |= static_cast<uint32_t>(std::clamp(da + ((255 - da) * a >> 7), 0, 255)) << 24;
    return out;
}

// right + ((left - right) x weight >> 7) on each channel.
inline uint32_t Mix(uint32_t left, uint32_t right, int32_t weight) {
    // weight is left's share in 128ths: 127 gives almost all left, 63 about half, 0 all right.
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int32_t l = (left >> s) & 0xFF, r = (right >> s) & 0xFF;
        out |= static_cast<uint32_t>(std::clamp(r + ((l - r) * weight >> 7), 0, 255)) << s;
    }
    return out;
}

}  // namespace

uint32_t BitmapCharIndex(uint32_t code) {
    // The three ranges land in 0x2000-0x3FFF, 0x100-0x1FFF and 0-0xFF, all below kOfCharacters, so
    // the result always indexes Glyph and both scale tables.
    if (code >= 0xE000 && code <= 0xFFFF) return code - 0xC000;
    if (code >= 0x8100 && code <= 0x9FFF) return code - 0x8000;
    if (code <= 0xFF) return code;
    return 0;
}

bool TBitmapGlyphSet::Locate(uint32_t g, int32_t& page, int32_t& px, int32_t& py) const {
    // High byte is the page, low nibble the cell column, next nibble the cell row. Example: g
    // 0x0123 with 24x24 cells is page 1, px 3 x 24 = 72, py 2 x 24 = 48.
    if (g == 0 || static_cast<int64_t>(g >> 8) >= PageCount) return false;
    page = static_cast<int32_t>(g >> 8);
    px = static_cast<int32_t>(g & 15) * CellWidth;
    py = static_cast<int32_t>((g >> 4) & 15) * CellHeight;
    // The 64-bit test rejects a cell that would run past the page's right or bottom edge, which
    // the read checks only rule out for the first cell.
    return int64_t{px} + CellWidth <= PageWidth && int64_t{py} + CellHeight <= PageHeight;
}

bool ReadBitmapGlyphSet(std::span<const uint8_t> file, TBitmapGlyphSet& set, std::string* error) {
    // Starting empty, and resetting on every failure, leaves PageCount 0 (an absent set) whenever
    // false is returned.
    set = TBitmapGlyphSet{};
    auto fail = [&](const char* why) {
        if (error) *error = why;
        set = TBitmapGlyphSet{};
        return false;
    };
    // A header cut short reads as zeros.
    std::vector<uint8_t> header(kOfHeaderSize, 0);
    std::copy_n(file.begin(), std::min(file.size(), kOfHeaderSize), header.begin());
    ByteReader r(header);
    // After the skip come 0x4000 two-byte glyph numbers, 0x4000 width bytes, 0x4000 height bytes
    // and 256 four-byte colours (ending at 0x10440), then the sizes, page count and tint byte,
    // ending exactly at 0x1044A.
    r.Skip(0x40);
    set.Glyph.resize(kOfCharacters);
    for (auto& g : set.Glyph) g = r.U16();
    set.WidthScale.resize(kOfCharacters);
    r.Bytes(set.WidthScale.data(), kOfCharacters);
    set.HeightScale.resize(kOfCharacters);
    r.Bytes(set.HeightScale.data(), kOfCharacters);
    for (auto& c : set.Colors) c = r.U32();
    set.CellWidth = r.U16();
    set.CellHeight = r.U16();
    set.PageCount = r.U8();
    set.PageWidth = r.U16();
    set.PageHeight = r.U16();
    set.Tint = r.U8() != 0;
    if (set.PageCount == 0) return fail("no pages");
    if (set.CellWidth == 0 || set.CellHeight == 0) return fail("zero cell size");
    if (set.PageWidth < set.CellWidth || set.PageHeight < set.CellHeight) return fail("cell larger than its page");
    // At most 255 x 65535 x 65535 bytes, which fits in 64 bits.
    const uint64_t pageBytes = uint64_t{static_cast<uint32_t>(set.PageCount)} * static_cast<uint32_t>(set.PageWidth) *
                               static_cast<uint32_t>(set.PageHeight);
    // The size test comes first so the subtraction cannot wrap, and pages are copied only once all
    // their bytes are known to be present.
    if (file.size() < kOfHeaderSize || file.size() - kOfHeaderSize < pageBytes) return fail("pages run past the end");
    set.Pages.assign(file.begin() + kOfHeaderSize, file.begin() + kOfHeaderSize + static_cast<ptrdiff_t>(pageBytes));
    return true;
}

TTextSize TBitmapFont::MeasureChar(std::string_view text, int32_t width, int32_t height, bool vertical) const {
    const TBitmapGlyphSet& s = Set(vertical);
    if (!s.Present() || text.empty()) return {};
    const uint32_t index = BitmapCharIndex(FirstCode(text));
    int32_t page, px, py;
    if (!s.Locate(s.Glyph[index], page, px, py)) return {};
    // Advance is cell size x scale / 128, rescaled to the requested cell. Example: cell width 24,
    // scale 64 gives w0 12; width 48 then gives 12 x 48 / 24 = 24.
    const int64_t w0 = int64_t{s.CellWidth} * s.WidthScale[index] >> 7;
    const int64_t h0 = int64_t{s.CellHeight} * s.HeightScale[index] >> 7;
    return {ClampInt(w0 * width / s.CellWidth), ClampInt(h0 * height / s.CellHeight)};
}

void TBitmapFont::DrawChars(TARGB8888& target, int32_t x, int32_t y, bool vertical, uint32_t color, int32_t width,
                            int32_t height, std::string_view text) const {
    const TBitmapGlyphSet& s = Set(vertical);
    if (!s.Present() || !target.Bitmap() || (color >> 24) == 0 || width <= 0 || height <= 0) return;
    TTint tint;
    // In tint mode the colour's RGB is added to each page colour and its alpha scales the alpha,
    // while RGB is multiplied by 255/256; otherwise every channel is multiplied by the colour's
    // channel.
    if (s.Tint) {
        tint.add = color & 0x00FFFFFF;
        tint.mul = (color & 0xFF000000) | 0x00FFFFFF;
    } else {
        tint.mul = color;
    }
    // Visible part of the requested cell.
    const int64_t x1 = std::max<int64_t>(x, 0), y1 = std::max<int64_t>(y, 0);
    const int64_t x2 = std::min<int64_t>(int64_t{x} + width, target.Width());
    const int64_t y2 = std::min<int64_t>(int64_t{y} + height, target.Height());
    if (x1 >= x2 || y1 >= y2) return;
    const bool same = width == s.CellWidth && height == s.CellHeight;
    // Source pixels per target pixel in 10-bit fixed point: a 24-pixel cell drawn 48 wide gives 24
    // x 1024 / 48 = 512, half a source pixel per step.
    const int64_t stepX = (int64_t{s.CellWidth} << 10) / width, stepY = (int64_t{s.CellHeight} << 10) / height;
    // Every character of the text is drawn into the same cell at (x, y); the position does not
    // move between characters.
    for (size_t i = 0; i < text.size();) {
        const size_t next = NextCharPos(text, i);
        const uint32_t code = FirstCode(text.substr(i));
        i = next;
        if (code == 0x20 || code == 0x8140) continue;
        int32_t page, px, py;
        if (!s.Locate(s.Glyph[BitmapCharIndex(code)], page, px, py)) continue;
        const uint8_t* pixels = s.Pages.data() + int64_t{page} * s.PageWidth * s.PageHeight;
        for (int64_t row = y1; row < y2; ++row) {
            uint32_t* dst = target.ScanLine(static_cast<int32_t>(row));
            const int64_t j = row - y;
            if (same) {
                const uint8_t* src = pixels + (py + j) * s.PageWidth + px;
                for (int64_t col = x1; col < x2; ++col) {
                    const uint8_t p = src[col - x];
                    // On the 1:1 path page value 0 is never drawn, whatever Colors[0] holds.
                    if (p) dst[col] = BlendOver(dst[col], tint.Apply(s.Colors[p]));
                }
                continue;
            }
            const int64_t fy = j * stepY;
            // fy's high part picks the source row and its low 10 bits the share of the row below.
            const int64_t r0 = py + (fy >> 10);
            // The row below is clamped to the page's last row, so sampling stays inside the page.
            const int64_t r1 = r0 + 1 < s.PageHeight ? r0 + 1 : r0;
            // Fraction 0 gives the upper row weight 127 and fraction 512 gives 63.
            const int32_t wy = static_cast<int32_t>((1023 - (fy & 1023)) >> 3);
            const uint8_t* top = pixels + r0 * s.PageWidth;
            const uint8_t* bottom = pixels + r1 * s.PageWidth;
            for (int64_t col = x1; col < x2; ++col) {
                const int64_t fx = (col - x) * stepX;
                const int64_t c0 = px + (fx >> 10);
                // Clamped to the page's last column; a neighbour may belong to the adjacent cell.
                const int64_t c1 = std::min<int64_t>(c0 + 1, s.PageWidth - 1);
                const int32_t wx = static_cast<int32_t>((1023 - (fx & 1023)) >> 3);
                const uint32_t upper = Mix(s.Colors[top[c0]], s.Colors[top[c1]], wx);
                const uint32_t lower = Mix(s.Colors[bottom[c0]], s.Colors[bottom[c1]], wx);
                const uint32_t v = Mix(upper, lower, wy);
                // A sample that mixes to full transparency leaves the target pixel unchanged.
                if ((v >> 24) == 0) continue;
                dst[col] = BlendOver(dst[col], tint.Apply(v));
            }
        }
    }
}

}  // namespace vek
