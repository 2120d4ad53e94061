// Fuzz target: the ".of" glyph-set reader, with each set that reads drawn
// and measured at its own cell size, scaled and clipped.
//
// A whole ".of" header is 66,634 bytes, more than random inputs reach, so an
// input whose first byte is odd is expanded: its next 10 bytes become the
// cell, page and tint fields, the following 16 the glyph numbers of 'A' to
// 'H', and the rest the page data. Even inputs are read as the file itself.
#include <cstdint>
#include <cstring>
#include <vector>

#include "text/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vek;
    std::vector<uint8_t> file;
    if (size > 0 && (data[0] & 1)) {
        file.assign(kOfHeaderSize, 0);
        size_t pos = 1;
        for (size_t i = 0; i < 10 && pos < size; ++i) file[0x10440 + i] = data[pos++];
        for (int c = 'A'; c <= 'H'; ++c)
            for (int b = 0; b < 2 && pos < size; ++b) file[0x40 + 2 * c + b] = data[pos++];
        for (int c = 'A'; c <= 'H'; ++c) file[0x8040 + c] = file[0xC040 + c] = static_cast<uint8_t>(c * 13);
        for (int i = 1; i < 256; ++i) std::memcpy(&file[0x10040 + 4 * i], &i, 1), file[0x10040 + 4 * i + 3] = 0xFF;
        file.insert(file.end(), data + std::min(pos, size), data + size);
    } else {
        file.assign(data, data + size);
    }
    TBitmapFont font;
    if (!ReadBitmapGlyphSet(file, font.Horizontal)) return 0;
    if (font.Horizontal.Pages.size() != size_t{static_cast<uint32_t>(font.Horizontal.PageCount)} *
                                            font.Horizontal.PageWidth * font.Horizontal.PageHeight)
        __builtin_trap();
    TARGB8888 target;
    target.SetSize(24, 24);
    const int32_t cw = font.Horizontal.CellWidth, ch = font.Horizontal.CellHeight;
    for (const char* text : {"A", "B", "C", "D", "E", "F", "G", "H", "\x81\x40"}) {
        font.MeasureChar(text, cw, ch, false);
        font.MeasureChar(text, 0x7FFFFFFF, 0x7FFFFFFF, false);
        font.DrawChars(target, 2, 3, false, 0xFF808080, cw, ch, text);
        font.DrawChars(target, -5, -7, false, 0x80FFFFFF, 17, 9, text);
        font.DrawChars(target, 20, 20, false, 0xFFFFFFFF, 0x7FFFFFFF, 3, text);
    }
    return 0;
}
