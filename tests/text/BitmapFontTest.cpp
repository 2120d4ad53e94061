// Bitmap fonts: reading ".of" glyph sets (damaged ones included), measuring,
// the 1:1 copy, the bilinear scale, the colour table and the tint.
#include <gtest/gtest.h>

#include "base/ByteStream.h"
#include "base/MemoryStream.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

struct OfLayout {
    uint16_t cellW = 2, cellH = 2;
    uint8_t pages = 1;
    uint16_t pageW = 32, pageH = 32;
    uint8_t tint = 0;
    size_t cutAt = 0;  // non-zero: the file ends here
};

// Character 'A' is glyph 1 (page 0, cell column 1) with pixels 1 2 / 2 2
// and an advance of 3/4 x 1/2 of the cell; 'B' points past the pages.
// Colours: 1 opaque black, 2 opaque blue 254.
std::vector<uint8_t> MakeOf(const OfLayout& s) {
    ByteWriter w;
    w.Zeros(0x40);
    for (int i = 0; i < kOfCharacters; ++i) w.U16(i == 'A' ? 1 : i == 'B' ? 0x300 : 0);
    for (int i = 0; i < kOfCharacters; ++i) w.U8(i == 'A' ? 96 : i == 'B' ? 128 : 0);
    for (int i = 0; i < kOfCharacters; ++i) w.U8(i == 'A' ? 64 : i == 'B' ? 128 : 0);
    for (int i = 0; i < 256; ++i) w.U32(i == 1 ? 0xFF000000 : i == 2 ? 0xFF0000FE : 0);
    w.U16(s.cellW);
    w.U16(s.cellH);
    w.U8(s.pages);
    w.U16(s.pageW);
    w.U16(s.pageH);
    w.U8(s.tint);
    // No page data at all for a file cut inside its header.
    const bool withPages = s.cutAt == 0 || s.cutAt > kOfHeaderSize;
    std::vector<uint8_t> page(withPages ? size_t{s.pageW} * s.pageH * s.pages : 0, 0);
    if (!page.empty() && s.pageW >= 4 && s.pageH >= 2) {
        page[2] = 1;
        page[3] = 2;
        page[s.pageW + 2] = 2;
        page[s.pageW + 3] = 2;
    }
    w.Bytes(page.data(), page.size());
    auto bytes = w.Take();
    if (s.cutAt) bytes.resize(s.cutAt);
    return bytes;
}

TBitmapFont FontFrom(const OfLayout& s) {
    TBitmapFont f;
    EXPECT_TRUE(ReadBitmapGlyphSet(MakeOf(s), f.Horizontal));
    return f;
}

TEST(BitmapFont, ReadsAndMeasures) {
    const TBitmapFont f = FontFrom({});
    EXPECT_EQ(MakeOf({}).size(), kOfHeaderSize + 32 * 32);
    // (2 x 96 >> 7) x 10 / 2, (2 x 64 >> 7) x 8 / 2.
    EXPECT_EQ(f.MeasureChar("A", 10, 8, false).W, 5);
    EXPECT_EQ(f.MeasureChar("A", 10, 8, false).H, 4);
    EXPECT_EQ(f.MeasureChar("A", 10, 8, true).W, 0);  // no vertical set
    EXPECT_EQ(f.MeasureChar("C", 10, 8, false).W, 0);
    EXPECT_EQ(f.MeasureChar("B", 10, 8, false).W, 0);  // page 3 of 1
    for (auto [code, index] : {std::pair{0xE000u, 0x2000u}, {0x8140u, 0x140u}, {0x41u, 0x41u}, {0xA000u, 0u}})
        EXPECT_EQ(BitmapCharIndex(code), index);
}

TEST(BitmapFont, DamagedFilesLeaveTheSetAbsent) {
    struct Case {
        const char* what;
        OfLayout layout;
    };
    for (const Case& c :
         {Case{"header cut short", {.cutAt = 0x8000}}, Case{"pages cut short", {.cutAt = kOfHeaderSize + 100}},
          Case{"255 huge pages, no data", {.pages = 255, .pageW = 65535, .pageH = 65535, .cutAt = kOfHeaderSize}},
          Case{"zero cell width", {.cellW = 0}}, Case{"zero cell height", {.cellH = 0}}, Case{"no pages", {.pages = 0}},
          Case{"cell larger than page", {.cellW = 40}}}) {
        TBitmapGlyphSet set;
        std::string error;
        EXPECT_FALSE(ReadBitmapGlyphSet(MakeOf(c.layout), set, &error)) << c.what;
        EXPECT_FALSE(set.Present()) << c.what;
        EXPECT_TRUE(set.Pages.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    EXPECT_FALSE(ReadBitmapGlyphSet({}, *std::make_unique<TBitmapGlyphSet>()));
    // A page too small for the glyph's cell column: that glyph is absent,
    // never read outside the page.
    const TBitmapFont narrow = FontFrom({.pageW = 3, .pageH = 2});
    EXPECT_EQ(narrow.MeasureChar("A", 2, 2, false).W, 0);
    TARGB8888 img;
    img.SetSize(4, 4);
    narrow.DrawChars(img, 0, 0, false, 0xFFFFFFFF, 2, 2, "A");
    narrow.DrawChars(img, 0, 0, false, 0xFFFFFFFF, 4, 4, "A");
    EXPECT_EQ(img.ScanLine(0)[0], 0u);
    // LoadBitmapFont with only damaged streams makes no font.
    TARGB8888Font font;
    TMemoryStream bad(MakeOf({.cellW = 0}));
    EXPECT_FALSE(font.LoadBitmapFont("x", &bad, nullptr));
    EXPECT_FALSE(font.LoadBitmapFont("x", nullptr, nullptr));
    TMemoryStream good(MakeOf({}));
    EXPECT_TRUE(font.LoadBitmapFont("x", &bad, &good));
    EXPECT_EQ(font.MeasureChar("A", 2, 2, true).W, 1);
    EXPECT_EQ(font.MeasureChar("A", 2, 2, false).W, 0);
}

TEST(BitmapFont, OneToOneCopyColourTableAndTint) {
    TBitmapFont f = FontFrom({});
    TARGB8888 img;
    img.SetSize(3, 2);
    img.Clear(0, 0, 3, 1, 0xFF00FF00);
    // Tint mode 0: colour table x text colour >> 8; over an opaque pixel
    // RGB move by (alpha >> 1) / 128, alpha towards 255.
    f.DrawChars(img, 0, 0, false, 0x80FF0000, 2, 2, "A");
    EXPECT_EQ(img.ScanLine(0)[0], 0xFF008100u);
    EXPECT_EQ(img.ScanLine(1)[0], 0x7F000000u);  // transparent: E itself (blue 254 x 0 >> 8)
    EXPECT_EQ(img.ScanLine(0)[2], 0xFF00FF00u);
    // Tint mode 1: add the text RGB, multiply only the alpha.
    f.Horizontal.Tint = true;
    TARGB8888 t;
    t.SetSize(2, 2);
    f.DrawChars(t, 0, 0, false, 0x80FF0000, 2, 2, "A");
    EXPECT_EQ(t.ScanLine(0)[0], 0x7FFE0000u);
    EXPECT_EQ(t.ScanLine(0)[1], 0x7FFE00FDu);
    // Alpha 0 text, spaces and clipping draw nothing.
    TARGB8888 n;
    n.SetSize(2, 2);
    f.DrawChars(n, 0, 0, false, 0x00FFFFFF, 2, 2, "A");
    f.DrawChars(n, 0, 0, false, 0xFFFFFFFF, 2, 2, " \x81\x40");
    f.DrawChars(n, -2, 0, false, 0xFFFFFFFF, 2, 2, "A");
    f.DrawChars(n, 1, 1, false, 0xFFFFFFFF, 2, 2, "A");
    EXPECT_EQ(n.ScanLine(0)[0], 0u);
    // Only the cell's first pixel is inside: black plus the white tint.
    EXPECT_EQ(n.ScanLine(1)[1], 0xFEFEFEFEu);
}

TEST(BitmapFont, BilinearScaleToTwiceTheCell) {
    const TBitmapFont f = FontFrom({});
    TARGB8888 img;
    img.SetSize(4, 4);
    f.DrawChars(img, 0, 0, false, 0xFFFFFFFF, 4, 4, "A");
    // Column steps of 512/1024: weights 127, 63, then the next source column
    // (whose right neighbour is the next cell's empty pixel).
    EXPECT_EQ(img.ScanLine(0)[0], 0xFE000001u);
    EXPECT_EQ(img.ScanLine(0)[1], 0xFE00007Fu);
    EXPECT_EQ(img.ScanLine(0)[2], 0xFC0000FBu);
}

}  // namespace
}  // namespace vek
