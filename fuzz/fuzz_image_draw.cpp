// Fuzz target: the raster operations with coordinates, sizes and modes as
// hostile scripts and animation files may give them (huge, negative, NaN,
// inverted). Nothing may read or write outside the pictures.
#include <cstdint>
#include <cstring>

#include "base/ByteStream.h"
#include "graphics/ARGB8888Lib.h"

namespace {

// Reads a kind byte first: below 200 it gives a small signed whole number plus a quarter step from
// the kind's low two bits, e.g. kind 6 and byte 0xFE give -2 + 0.5 = -1.5; 200 and above read a
// raw float.
float Coord(vek::ByteReader& r) {
    const uint8_t kind = r.U8();
    if (kind < 200) return static_cast<float>(static_cast<int8_t>(r.U8())) + (kind & 3) * 0.25f;
    return r.F32();  // anything, NaN and infinities included
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vek::ByteReader r(data, size);
    vek::TARGB8888 src, second, dst;
    // Each side is 1 to 40, so no picture is ever empty and a size byte of 0 still gives a 1-pixel
    // side.
    src.SetSize(1 + r.U8() % 40, 1 + r.U8() % 40);
    second.SetSize(1 + r.U8() % 40, 1 + r.U8() % 40);
    dst.SetSize(1 + r.U8() % 40, 1 + r.U8() % 40);
    // Fills the source with a pattern that varies by x and y, so draws copy varied pixels and
    // alpha values.
    for (int32_t y = 0; y < src.Height(); ++y)
        for (int32_t x = 0; x < src.Width(); ++x) src.ScanLine(y)[x] = (x * 0x01020304u) ^ (y * 0x9E3779B9u);
    src.UpdateAlphaFlag();
    // Each pass reads one operation record. The loop stops once the reader fails or the input runs
    // out.
    while (r.Ok() && !r.AtEnd()) {
        const uint8_t op = r.U8();
        const vek::TDrawStyle style{r.U8(), static_cast<int32_t>(r.I16()), r.U32(), r.U32()};
        // The top bit of the operation byte draws interlaced, the next one
        // picks the field.
        const vek::TInterlace interlace{(op & 0x80) != 0, (op >> 6) & 1};
        const vek::TClipWindow window{r.I16(), r.I16(), interlace};
        vek::TQuad q;
        // Six arrays of four corners each, so 24 coordinates come from the input.
        for (float* f : {q.X, q.Y, q.U, q.V, q.MU, q.MV})
            for (int i = 0; i < 4; ++i) f[i] = Coord(r);
        const float a = Coord(r), b = Coord(r), c = Coord(r), d = Coord(r), e = Coord(r), f = Coord(r);
        const int32_t n = r.I8();
        // Integer forms for the operations that take whole pixels; qx and qy come from the quad's
        // first corner and are used only by Shrink.
        const int32_t ia = vek::TruncCoord(a), ib = vek::TruncCoord(b), ic = vek::TruncCoord(c),
                      id = vek::TruncCoord(d), ie = vek::TruncCoord(e), jf = vek::TruncCoord(f);
        const int32_t qx = vek::TruncCoord(q.X[0]), qy = vek::TruncCoord(q.Y[0]);
        // Only the low four bits choose the operation, while bits 7 and 6 also set interlacing:
        // 0x83 runs DrawCrossFadeQuad interlaced on field 0.
        switch (op % 16) {
            case 0:
                src.DrawRect(&dst, a, b, c, d, e, f, style, window);
                break;
            case 1:
                src.DrawStretch(&dst, a, b, c, d, e, f, q.X[0], q.Y[0], style, window);
                break;
            case 2:
                src.DrawQuad(&dst, q, style, window);
                break;
            case 3:
                src.DrawCrossFadeQuad(&dst, &second, q, n, style, window);
                break;
            case 4:
                // n keeps its full range of -128 to 127 for the first value, while n & 15 limits
                // the second to 0 to 15.
                src.DrawRuleQuad(&dst, &second, q, n, n & 15, style, window);
                break;
            case 5:
                src.DrawAlphaMaskQuad(&dst, &second, q, n, style, window);
                break;
            case 6:
                src.DrawRuleRect(&dst, a, b, c, d, e, f, n, n & 15, window);
                break;
            case 7:
                dst.FillQuad(q, style.Tint, style.AddColor, style.Opacity, style.Mode, window);
                break;
            case 8:
                dst.FillRect(style.Tint, style.Mode, window, a, b, c, d);
                break;
            case 9:
                src.CrossFade(&dst, &second, n, ia, ib, ic, id, ie, jf, interlace);
                break;
            case 10:
                src.RuleFade(&dst, &second, n & 15, n, ia, ib, ic, id, ie, jf, interlace);
                break;
            case 11:
                dst.Zoom(ia, ib, c, d);
                break;
            case 12:
                dst.Stretch(ia, ib, ic, id);
                break;
            case 13:
                dst.Blur(n, ia);
                break;
            case 14:
                src.Shrink(&dst, ia, ib, ic, id, ie, jf, qx, qy);
                break;
            // Covers 15, the only value left after the cases above.
            default:
                src.ColorBlend(&dst, style.Mode, style.Tint, ia, ib, ic, id, interlace);
                break;
        }
    }
    return 0;
}
