/*
 * Tests the picture decoders on files built in memory: bitmaps at several depths and with
 * run-length coding, PNG with and without alpha or a palette, JPEG through both the image loader
 * and the row-by-row loader, and the ARGB container with its colour and mask parts. BmpFile and
 * the encoders supply the input, and each decoded pixel is checked against values traced from
 * those bytes. Damaged and oversized inputs must fail with a non-empty reason. LoadFromStream is
 * driven through file names whose extension selects the format, and an unknown extension loads
 * nothing.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "ImageTestUtil.h"
#include "base/ByteStream.h"
#include "base/ShiftJis.h"
#include "graphics/ImageCodecs.h"
#include "graphics/uARGBSaveFile.h"
#include "graphics/uJpegLoader.h"
#include "platform/Platform.h"

namespace vek {
namespace {

using test::MakeImage;
using test::Pixels;

// A Windows bitmap with a 40-byte header; `rows` are the file's rows
// (bottom row first unless height is negative), padded here.
std::vector<uint8_t> BmpFile(int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                             const std::vector<uint32_t>& palette, const std::vector<std::vector<uint8_t>>& rows,
                             bool padRows = true) {
    ByteWriter out;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette entry, so two entries give an offset of 62.
    const uint32_t off = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    out.U8('B');
    out.U8('M');
    // The file size and reserved fields are left 0, so the decoder must find the pixels through
    // the offset alone.
    out.U32(0);
    out.U32(0);
    out.U32(off);
    out.U32(40);
    out.I32(w);
    out.I32(h);
    out.U16(1);
    out.U16(bits);
    out.U32(compression);
    // These 12 zero bytes are the image size and the two resolution fields of the 40-byte header,
    // none of which the tests rely on.
    out.Zeros(12);
    out.U32(static_cast<uint32_t>(palette.size()));
    out.U32(0);
    for (uint32_t c : palette) out.U32(c);
    for (const auto& row : rows) {
        out.Bytes(row.data(), row.size());
        // Rows are padded to a multiple of 4: a 9-byte row gets 3 zeros and a 12-byte row none.
        // RLE input passes false because its stream is not row-aligned.
        if (padRows) out.Zeros((4 - row.size() % 4) % 4);
    }
    return out.Take();
}

TEST(ImageFiles, BmpDepthsDecodeToExpectedPixels) {
    std::string error;
    // 24 bits, bottom-up, two rows of three pixels (rows padded to 12 bytes).
    auto bmp = DecodeBmp(BmpFile(3, 2, 24, 0, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}}),
                         &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_FALSE(bmp->Is32Bit);
    // The bytes are stored blue, green, red, so the last file row's first pixel {10, 11, 12} reads
    // as 0x0C0B0A. A 24-bit source gets alpha 0.
    EXPECT_EQ(bmp->ScanLine(0)[0], 0x000C0B0Au);  // the file's last row is the top
    EXPECT_EQ(bmp->ScanLine(1)[2], 0x00090807u);
    // 8 bits with a palette, top-down.
    bmp = DecodeBmp(BmpFile(2, -2, 8, 0, {0x112233, 0x445566}, {{1, 0}, {0, 1}}), &error);
    ASSERT_TRUE(bmp) << error;
    // A negative height makes the file top-down, so file row {1, 0} is the top row and its first
    // index 1 selects 0x445566.
    EXPECT_EQ(bmp->ScanLine(0)[0], 0x445566u);
    EXPECT_EQ(bmp->ScanLine(1)[0], 0x112233u);
    // 1 bit.
    bmp = DecodeBmp(BmpFile(10, 1, 1, 0, {0x000000, 0xFFFFFF}, {{0x80, 0x40}}), &error);
    ASSERT_TRUE(bmp) << error;
    // Bits run from the high bit: 0x80 sets pixel 0, and pixel 9 is bit 0x40 of the second byte,
    // both of them index 1, which is white.
    EXPECT_EQ(bmp->ScanLine(0)[0], 0xFFFFFFu);
    EXPECT_EQ(bmp->ScanLine(0)[1], 0u);
    EXPECT_EQ(bmp->ScanLine(0)[9], 0xFFFFFFu);
    // RLE8: a run of 3, end of line, an absolute run of 3, end of bitmap.
    bmp = DecodeBmp(BmpFile(4, 2, 8, 1, {0x0000FF, 0x00FF00}, {{3, 1, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1}}, false), &error);
    ASSERT_TRUE(bmp) << error;
    // Bottom-up, so the first decoded line is ScanLine(1): the run fills pixels 0..2 with index 1.
    // After end of line, the absolute run 1, 0, 1 (plus one pad byte to reach an even length)
    // fills ScanLine(0).
    EXPECT_EQ(bmp->ScanLine(1)[2], 0x00FF00u);
    EXPECT_EQ(bmp->ScanLine(1)[3], 0u);  // not covered by the run
    EXPECT_EQ(bmp->ScanLine(0)[0], 0x00FF00u);
    EXPECT_EQ(bmp->ScanLine(0)[1], 0x0000FFu);
    // 32 bits keep their fourth byte, through our own writer.
    auto img = MakeImage(2, 1, {0x80102030, 0x00FFFFFF});
    // Saving goes through the image's own bitmap writer, so the 0x00FFFFFF pixel also shows that a
    // zero fourth byte survives rather than being forced opaque.
    TMemoryStream stream;
    ASSERT_TRUE(img->SaveBitmapToStream(stream));
    bmp = DecodeBmp(stream.Bytes(), &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_TRUE(bmp->Is32Bit);
    EXPECT_EQ(bmp->ScanLine(0)[0], 0x80102030u);
    EXPECT_EQ(bmp->ScanLine(0)[1], 0x00FFFFFFu);
}

TEST(ImageFiles, DamagedBmpFailsWithAReason) {
    const std::vector<uint8_t> good =
        BmpFile(3, 2, 24, 0, {}, {std::vector<uint8_t>(9, 1), std::vector<uint8_t>(9, 2)});
    struct TCase {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no signature", std::vector<uint8_t>(good.size(), 0)},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"huge", BmpFile(100000, 100000, 24, 0, {}, {})},
        {"zero size", BmpFile(0, 2, 24, 0, {}, {})},
        {"bad depth", BmpFile(3, 2, 7, 0, {}, {})},
        {"rle without end", BmpFile(4, 2, 8, 1, {0}, {{3, 1}}, false)},
    };
    // Each damaged case must both return null and set a reason, so a decoder that fails silently
    // is caught too.
    for (const TCase& c : cases) {
        std::string error;
        EXPECT_EQ(DecodeBmp(c.bytes, &error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// A palette PNG whose first entry is fully transparent by tRNS.
std::vector<uint8_t> PalettePng() {
    // Entry 0 is red with alpha 0 and entry 1 is opaque blue. The libpng simplified writer stores
    // the alpha as a tRNS chunk.
    const uint8_t colormap[] = {255, 0, 0, 0, 0, 0, 255, 255};  // RGBA entries
    const uint8_t pixels[] = {0, 1, 1, 0};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = 2;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the needed size. The second call writes into a
    // buffer of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap);
    return out;
}

TEST(ImageFiles, PngKeepsAlphaChannelsOnly) {
    auto img = MakeImage(2, 2, {0x80102030, 0x00FFFFFF, 0xFF000000, 0x40ABCDEF});
    std::string error;
    auto bmp = DecodePng(EncodePng(*img->Bitmap(), TPngKind::Rgba), &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_EQ(std::vector<uint32_t>(bmp->Pixels(), bmp->Pixels() + 4), Pixels(*img));
    bmp = DecodePng(EncodePng(*img->Bitmap(), TPngKind::Rgb), &error);
    ASSERT_TRUE(bmp) << error;
    // An RGB encode drops alpha, so the fully transparent white comes back opaque.
    EXPECT_EQ(bmp->ScanLine(0)[1], 0xFFFFFFFFu);
    bmp = DecodePng(EncodePng(*img->Bitmap(), TPngKind::Grey), &error);
    ASSERT_TRUE(bmp) << error;
    // A grey encode keeps one level per pixel: here 0xCD, which equals the green byte of
    // 0x40ABCDEF, and the result is opaque.
    EXPECT_EQ(bmp->ScanLine(1)[1], 0xFFCDCDCDu);
    // Palette transparency does not become alpha.
    bmp = DecodePng(PalettePng(), &error);
    ASSERT_TRUE(bmp) << error;
    // The transparent first palette entry still decodes with alpha 0xFF.
    EXPECT_EQ(bmp->ScanLine(0)[0], 0xFFFF0000u);
    EXPECT_EQ(bmp->ScanLine(0)[1], 0xFF0000FFu);
}

TEST(ImageFiles, PngStreamsMayCarryFourLeadingBytes) {
    auto img = MakeImage(1, 1, {0xFF336699});
    const std::vector<uint8_t> png = EncodePng(*img->Bitmap(), TPngKind::Rgb);
    std::vector<uint8_t> prefixed{'x', 'y', 'z', 'w'};
    prefixed.insert(prefixed.end(), png.begin(), png.end());
    // The stream is loaded both bare and after four junk bytes. The upper-case extension still
    // selects PNG.
    for (const auto& bytes : {png, prefixed}) {
        TMemoryStream stream(bytes);
        TARGB8888 loaded;
        EXPECT_TRUE(loaded.LoadFromStream(stream, "pic.PNG").Ok);
        EXPECT_EQ(loaded.GetPixel(0, 0), 0xFF336699u);
        EXPECT_FALSE(loaded.AlphaFlag);
    }
    std::string error;
    // Dropping the last 20 bytes cuts into the end of the stream, so decoding must fail.
    std::vector<uint8_t> cut(png.begin(), png.end() - 20);
    EXPECT_EQ(DecodePng(cut, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Bitwise, reflected CRC-32 with the polynomial PNG uses. Subtracting the low bit from 0
        // gives an all-ones mask when that bit is set.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Headers claiming 100,000 x 100,000 (or 32,512 x 32,512) pixels are refused
// before any pixel memory is taken.
TEST(ImageFiles, OversizedHeadersAreRefused) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0, 0, 13, 'I', 'H', 'D',
                                'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 2, 0,  0,   0};
    // A PNG chunk CRC covers the chunk type and its data but not its length, so it starts 12 bytes
    // in (8-byte signature, 4-byte length) and spans 4 + 13 bytes.
    const uint32_t crc = Crc32(png.data() + 12, 17);
    // The CRC is appended most significant byte first, as PNG stores integers.
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    std::string error;
    EXPECT_EQ(DecodePng(png, &error), nullptr);
    EXPECT_FALSE(error.empty());

    auto img = MakeImage(8, 8, 0xFF808080);
    std::vector<uint8_t> jpeg = EncodeJpeg(*img->Bitmap(), 90);
    // This finds the first baseline frame marker. The bound keeps i + 8 inside the buffer.
    for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            // Offsets 5..8 after the marker are the height and width, after 2 marker bytes, 2
            // length bytes and 1 precision byte. Writing 0x7F, 0x00 twice gives 0x7F00 = 32512 for
            // both.
            for (size_t k = 5; k < 9; ++k) jpeg[i + k] = k % 2 ? 0x7F : 0x00;  // 32512 x 32512
            break;
        }
    }
    error.clear();
    EXPECT_EQ(DecodeJpeg(jpeg, false, &error), nullptr);
    // The reason must name the refused size, not just say the file failed.
    EXPECT_NE(error.find("32512"), std::string::npos) << error;
}

TEST(ImageFiles, JpegRoundTripAndRejectedJpeg) {
    auto img = MakeImage(16, 16, 0xFF808080);
    TMemoryStream stream;
    ASSERT_TRUE(img->SaveJpegToStream(stream, 95));
    // Saving left the position at the end, so it is rewound before loading.
    stream.Seek(0);
    TARGB8888 loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream, "a.jpg").Ok);
    EXPECT_EQ(loaded.GetPixel(5, 5), 0xFF808080u);
    EXPECT_FALSE(loaded.AlphaFlag);

    // A cut file is rejected: the caller gets a notice to show the player
    // (the decoder cannot show a dialog: it never sees the engine's), the
    // picture stays empty, and it is not a script error (no message).
    std::vector<uint8_t> cut(stream.Bytes().begin(), stream.Bytes().begin() + stream.Size() / 2);
    TMemoryStream damaged(cut);
    const TImageLoadResult r = loaded.LoadFromStream(damaged, "a.jpg");
    EXPECT_FALSE(r.Ok);
    // An empty Message is what separates this from a script error. The notice goes back to the
    // caller in Shift JIS and is compared after conversion.
    EXPECT_TRUE(r.Message.empty());
    EXPECT_EQ(loaded.Width(), 0);
    EXPECT_EQ(SjisToUtf8(r.Notice), "規格外のJPEGを読み込みました。読み込みを中断します。");
}

TEST(ImageFiles, JpegLoaderReportsHeaderAndRows) {
    auto img = MakeImage(5, 3, 0xFF204060);
    for (bool grey : {false, true}) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(*img->Bitmap(), 90, grey);
        TMemoryStream stream(jpeg);
        TJpegLoader loader;
        int32_t w = 0, h = 0, format = 0, rows = 0;
        loader.OnHeader = [&](int32_t a, int32_t b, int32_t f) { w = a, h = b, format = f; };
        loader.OnRow = [&](const uint8_t* row, int32_t index) {
            EXPECT_EQ(index, rows++);
            EXPECT_NEAR(row[grey ? 0 : 1], 0x40, 2);  // green, or the grey of it
        };
        ASSERT_TRUE(loader.Decode(&stream)) << loader.Error();
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        // The header reports 5 x 3 for both encodings, while the format value differs between grey
        // and colour.
        EXPECT_EQ(format, grey ? 3 : 6);
        EXPECT_EQ(rows, 3);
        TMemoryStream cut(std::vector<uint8_t>(jpeg.begin(), jpeg.end() - 30));
        // The same loader is reused on a stream missing its last 30 bytes, which must fail.
        EXPECT_FALSE(loader.Decode(&cut));
    }
    TJpegLoader loader;
    TMemoryStream empty;
    // An empty stream and a null stream pointer are both failures, not crashes.
    EXPECT_FALSE(loader.Decode(&empty));
    EXPECT_FALSE(loader.Decode(nullptr));
}

TImageLoadResult LoadArgb(TARGB8888& img, const std::vector<uint8_t>& file) {
    TMemoryStream stream(file);
    // The ".argb" name makes LoadFromStream read the bytes as the ARGB container.
    return img.LoadFromStream(stream, "pic.argb");
}

TEST(ImageFiles, ArgbTypesTakeAlphaFromTheirMask) {
    auto colour = MakeImage(4, 2, 0xFF3060A0);
    auto mask = MakeImage(4, 2);
    // Both mask rows are opaque greys of level x * 0x40, so pixels 0..3 get 0x00, 0x40, 0x80 and
    // 0xC0.
    for (int32_t x = 0; x < 4; ++x) mask->ScanLine(0)[x] = mask->ScanLine(1)[x] = 0xFF000000u | (x * 0x40) * 0x010101u;
    auto black = MakeImage(4, 2, 0xFF000000);
    TARGB8888 img;

    // Type 0: a 24-bit bitmap becomes fully transparent, a 32-bit one keeps alpha.
    const std::vector<uint8_t> bmp24 = BmpFile(1, 1, 24, 0, {}, {{1, 2, 3}});
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbBmp, bmp24, {})).Ok);
    // The 24-bit part's bytes 1, 2, 3 become colour 0x030201 with alpha 0, and AlphaFlag reports
    // the transparency.
    EXPECT_EQ(img.GetPixel(0, 0), 0x00030201u);
    EXPECT_TRUE(img.AlphaFlag);
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbBmp, EncodeBmp32(*mask->Bitmap()), {})).Ok);
    // A 32-bit part keeps its own fourth byte: pixel 1 of the mask picture stays 0xFF404040.
    EXPECT_EQ(img.GetPixel(1, 0), 0xFF404040u);
    // Type 1: PNG as a ".png".
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbPng, EncodePng(*colour->Bitmap(), TPngKind::Rgb), {})).Ok);
    EXPECT_EQ(img.GetPixel(3, 1), 0xFF3060A0u);
    // Type 2: a black grey-JPEG mask makes the picture fully transparent.
    const std::vector<uint8_t> jpeg = EncodeJpeg(*colour->Bitmap(), 100);
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbJpegJpeg, jpeg, EncodeJpeg(*black->Bitmap(), 90, true))).Ok);
    TARGB8888 plain;
    TMemoryStream jpegStream(jpeg);
    plain.LoadFromStream(jpegStream, "c.jpg");
    // The colour must match a plain decode of the same JPEG bytes exactly, with only the alpha
    // cleared by the black mask.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.GetPixel(x, 1), plain.GetPixel(x, 1) & 0x00FFFFFF);
    // Type 3: a PNG mask gives exact alpha.
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbJpegPng, jpeg, EncodePng(*mask->Bitmap(), TPngKind::Grey))).Ok);
    // A lossless mask keeps each column's alpha at exactly x * 0x40.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(img.GetPixel(x, 0) >> 24, static_cast<uint32_t>(x * 0x40));
    // Type 4: PNG colour exact, JPEG mask close.
    ASSERT_TRUE(LoadArgb(img, WriteARGBFile(kArgbPngJpeg, EncodePng(*colour->Bitmap(), TPngKind::Rgb),
                                            EncodeJpeg(*mask->Bitmap(), 100)))
                    .Ok);
    EXPECT_EQ(img.GetPixel(2, 1) & 0xFFFFFF, 0x3060A0u);
    // Column 2 has mask level 0x80, and the lossy mask is allowed 3 levels of error.
    EXPECT_NEAR(static_cast<int>(img.GetPixel(2, 1) >> 24), 0x80, 3);
}

TEST(ImageFiles, ArgbDamageAndUnknownFiles) {
    auto colour = MakeImage(4, 2, 0xFF3060A0);
    auto small = MakeImage(2, 2, 0xFFFFFFFF);
    const std::vector<uint8_t> png = EncodePng(*colour->Bitmap(), TPngKind::Rgb);
    std::vector<uint8_t> file = WriteARGBFile(kArgbPng, png, {});
    TARGB8888 img;

    // The magic is compared without regard to case.
    for (int i = 0; i < 13; ++i) file[i] = static_cast<uint8_t>(std::tolower(file[i]));
    EXPECT_TRUE(LoadArgb(img, file).Ok);
    EXPECT_EQ(img.Width(), 4);

    struct TCase {
        const char* what;
        std::vector<uint8_t> bytes;
        bool silent;
    } cases[] = {
        {"wrong magic", std::vector<uint8_t>(40, 'A'), true},
        {"unknown type", WriteARGBFile(9, png, {}), true},
        {"cut header", std::vector<uint8_t>(file.begin(), file.begin() + 20), false},
        {"length past the end", std::vector<uint8_t>(file.begin(), file.end() - 1), false},
        {"mask missing", WriteARGBFile(kArgbPngJpeg, png, {}), false},
        {"mask too small", WriteARGBFile(kArgbPngJpeg, png, EncodeJpeg(*small->Bitmap(), 90)), false},
    };
    for (const TCase& c : cases) {
        const TImageLoadResult r = LoadArgb(img, c.bytes);
        EXPECT_EQ(img.Width(), 0) << c.what;
        // Silent cases return Ok with an empty picture. The others fail with a message made of the
        // file name plus a fixed Shift JIS suffix, and a non-empty detail.
        EXPECT_EQ(r.Ok, c.silent) << c.what;
        if (!c.silent) {
            EXPECT_EQ(r.Message, "pic.argb" + Sjis("の読み込みに失敗しました")) << c.what;
            EXPECT_FALSE(r.Detail.empty()) << c.what;
        }
    }
    // Unknown extensions load nothing, silently.
    TMemoryStream stream(png);
    // A PNG named ".gif" loads nothing and still reports success.
    EXPECT_TRUE(img.LoadFromStream(stream, "pic.gif").Ok);
    EXPECT_EQ(img.Width(), 0);
}

}  // namespace
}  // namespace vek
