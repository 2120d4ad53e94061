// Colour and tone effects, in place: the tone curves (ToneLine, Range,
// Gamma, Bright), the per-channel colour operations (ColorEffect) and the
// saturation change (Chroma). Curves and colour operations build 256-entry
// tables once and then cost one lookup per channel per pixel; alpha is kept.
#include <cmath>

#include "graphics/ARGB8888Internal.h"

namespace vek {
namespace {

// Clamping before narrowing makes out-of-range values saturate instead of wrapping, so -3 gives 0
// and 300 gives 255.
uint8_t Clamp8(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// Fills the table from the straight line through (inLow, outLow) and (inHigh, outHigh), extended
// past both points and clamped to 0..255.
void BuildToneLine(uint8_t table[256], int32_t inLow, int32_t outLow, int32_t inHigh, int32_t outHigh) {
    // A flat line gives a constant table. It is tested first, so equal outputs win even when inLow
    // equals inHigh too.
    if (outLow == outHigh) {
        std::fill(table, table + 256, Clamp8(outLow));
        return;
    }
    // A vertical line becomes a step at inLow: with inLow 128, level 127 maps to 0 and level 128
    // maps to 255.
    if (inLow == inHigh) {
        for (int i = 0; i < 256; ++i) table[i] = i < inLow ? 0 : 255;
        return;
    }
    // With Range(64, 192), slope is 255 / 128 and offset is -127.5, so level 128 gives 127.5
    // before RoundCoord and Clamp8.
    const double slope = (static_cast<double>(outHigh) - outLow) / (static_cast<double>(inHigh) - inLow);
    const double offset = outLow - inLow * slope;
    for (int i = 0; i < 256; ++i) table[i] = Clamp8(RoundCoord(i * slope + offset));
}

}  // namespace

// Repeating one table for all three channels lets a single per-pixel loop serve both the tone
// curves and ColorEffect.
void TARGB8888::ApplyToneTable(const uint8_t table[256]) {
    uint8_t tables[3][256];
    for (auto& t : tables) std::copy(table, table + 256, t);
    ApplyChannelTables(tables);
}

// Only bytes 0 to 2 of each 4-byte pixel go through their tables; byte 3 is never written. Table n
// maps byte n.
void TARGB8888::ApplyChannelTables(const uint8_t tables[3][256]) {
    if (!bitmap_) return;
    for (int32_t y = 0; y < Height(); ++y) {
        uint8_t* p = reinterpret_cast<uint8_t*>(ScanLine(y));
        for (int32_t x = 0; x < Width(); ++x, p += 4) {
            p[0] = tables[0][p[0]];
            p[1] = tables[1][p[1]];
            p[2] = tables[2][p[2]];
        }
    }
}

void TARGB8888::ToneLine(int32_t inLow, int32_t outLow, int32_t inHigh, int32_t outHigh) {
    uint8_t table[256];
    BuildToneLine(table, inLow, outLow, inHigh, outHigh);
    ApplyToneTable(table);
}

// Low and high are put in order first, so Range(200, 50) acts like Range(50, 200), stretching that
// band to 0..255.
void TARGB8888::Range(int32_t low, int32_t high) { ToneLine(std::min(low, high), 0, std::max(low, high), 255); }

void TARGB8888::Gamma(double gamma) {
    uint8_t table[256];
    // The exponent is 1 / gamma. With gamma 2, level 64 becomes about 255 * sqrt(0.251), near
    // 127.7 before rounding.
    for (int i = 0; i < 256; ++i) table[i] = Clamp8(RoundCoord(255.0 * std::pow(i / 255.0, 1.0 / gamma)));
    ApplyToneTable(table);
}

void TARGB8888::Bright(double contrast, double brightness) {
    // Brightness 1.0 moves every output level by 100.
    const int32_t b = RoundCoord(brightness * 100);
    // The sum is saturated to the int32 range, so 255 plus a huge brightness cannot overflow.
    const auto add = [](int64_t x, int64_t y) {
        return static_cast<int32_t>(std::clamp<int64_t>(x + y, INT32_MIN, INT32_MAX));
    };
    // Positive contrast narrows the input band from both ends. Contrast 0.5 gives inputs 63.5 and
    // 191.5 before RoundCoord, both shifted by b on output.
    if (contrast > 0) {
        ToneLine(RoundCoord(127 * contrast), b, RoundCoord(255 - 127 * contrast), add(255, b));
    } else if (contrast == 0) {
        ToneLine(0, b, 255, add(255, b));
    } else {
        // Lower contrast keeps the curve games were made with: it moves the
        // whole curve down by 127 * |contrast| rather than narrowing it.
        ToneLine(0, add(RoundCoord(127 * contrast), b), 255, add(RoundCoord(255 + 127 * contrast), b));
    }
}

// Operations outside 2..7 leave the picture unchanged. The top byte of `color` is the strength a
// of the effect.
void TARGB8888::ColorEffect(uint32_t color, int32_t operation) {
    if (operation < 2 || operation > 7) return;
    const int32_t a = static_cast<int32_t>(color >> 24);
    // Blends x toward y by a / 255: a = 0 gives x and a = 255 gives y.
    const auto mix = [a](int32_t x, int32_t y) { return (x * (255 - a) + y * a) / 255; };
    uint8_t tables[3][256];
    for (int ch = 0; ch < 3; ++ch) {
        // Channel ch reads byte ch of `color`, the same byte that ApplyChannelTables maps with
        // table ch.
        const int32_t c = static_cast<int32_t>((color >> (8 * ch)) & 0xFF);
        for (int32_t i = 0; i < 256; ++i) {
            int32_t v = i;
            switch (operation) {
                case 2:
                    // The shift divides by 256 rather than 255, so i = 255, c = 255, a = 255 gives
                    // 65025 >> 8 = 254.
                    v = (i * (255 - a) + a * c) >> 8;
                    break;
                case 3: {
                    const int32_t k = mix(0, c);
                    // This is a screen blend: with k = 128 and i = 128, it gives 128 + 128 - 64 =
                    // 192.
                    v = i + k - (i * k) / 255;
                    break;
                }
                case 4:
                    // With a = 0 the factor is 255, so level 255 becomes 254.
                    v = (i * mix(255, c)) >> 8;
                    break;
                case 5:
                    v = std::abs(i - mix(0, c));
                    break;
                case 6:
                    v = std::max(i, mix(0, c));
                    break;
                default:
                    v = std::min(i, mix(0, c));
                    break;
            }
            tables[ch][i] = Clamp8(v);
        }
    }
    ApplyChannelTables(tables);
}

// Every output channel mixes its own value with weight d and the other two with weight a. Since d
// + 2a = 255, a grey pixel becomes (v * 255) >> 8.
void TARGB8888::Chroma(double amount) {
    if (!bitmap_) return;
    // Amount 1 gives a = -85 and d = 425, so pure red 255 becomes 423 in red, clamped to 255, and
    // -85 in green and blue, clamped to 0.
    const int64_t a = RoundCoord(-85 * amount);
    const int64_t d = 255 - 2 * a;
    for (int32_t y = 0; y < Height(); ++y) {
        uint32_t* p = ScanLine(y);
        for (int32_t x = 0; x < Width(); ++x) {
            const int64_t b0 = p[x] & 0xFF, g = (p[x] >> 8) & 0xFF, r = (p[x] >> 16) & 0xFF;
            // Arithmetic shifts: negative sums round down before the clamp.
            const int64_t nr = (r * d + a * (g + b0)) >> 8;
            const int64_t ng = (g * d + a * (r + b0)) >> 8;
            const int64_t nb = (b0 * d + a * (r + g)) >> 8;
            // The alpha byte is copied from the source pixel unchanged.
            p[x] = (p[x] & 0xFF000000u) | uint32_t{Clamp8(nr)} << 16 | uint32_t{Clamp8(ng)} << 8 | Clamp8(nb);
        }
    }
}

}  // namespace vek
