/*
 * Tests the icon decoder on files built by IcoFile and IcoDib. Each image kind (PNG, 32-bit with
 * and without its own alpha, palette depths combined with the mask) is decoded to 32-bit pixels
 * listed top row first. For files holding several images, the test checks which image is chosen,
 * including the fall back to the next best when the chosen one is damaged. Damaged directories and
 * headers must fail with an error starting "icon: ", and every shortened copy of a good file must
 * be refused.
 */
#include <gtest/gtest.h>

#include "IcoTestUtil.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageIco.h"

namespace vek {
namespace {

using test::IcoDib;
using test::IcoFile;

std::vector<uint32_t> AllPixels(const TBitmap& bmp) {
    // The pixels are assumed to be one contiguous block of Width * Height values, top row first.
    return {bmp.Pixels(), bmp.Pixels() + static_cast<size_t>(bmp.Width()) * bmp.Height()};
}

std::vector<uint8_t> PngImage(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    // The third argument asks for a 32-bit bitmap, so RGBA encoding keeps each alpha.
    TBitmap bmp(w, h, true);
    std::copy(pixels.begin(), pixels.end(), bmp.Pixels());
    return EncodePng(bmp, TPngKind::Rgba);
}

// Eight bits with a three-colour palette, 3 x 2; the mask clears the top
// row's middle pixel and the bottom row's last one.
std::vector<uint8_t> Dib8() {
    // The high mask bit is the leftmost pixel and a set bit makes that pixel transparent. The
    // bottom row is stored first, so 0x20 clears its third pixel and 0x40 clears the top row's
    // second.
    return IcoDib(3, 2, 8, {0x112233, 0x445566, 0x778899}, {{0, 1, 2}, {2, 1, 0}}, {{0x20}, {0x40}});
}

TEST(ImageIco, EachImageKindDecodesToItsPixels) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int32_t w, h;
        std::vector<uint32_t> pixels;  // top row first
    };
    const Case cases[] = {
        {"png", IcoFile({PngImage(2, 2, {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF})}), 2, 2,
         {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF}},
        // Alpha of its own: the mask (all set here) is not used.
        {"32-bit with alpha",
         IcoFile({IcoDib(2, 2, 32, {}, {{1, 2, 3, 0x40, 4, 5, 6, 0xFF}, {7, 8, 9, 0x80, 10, 11, 12, 0}},
                         {{0xC0}, {0xC0}})}),
         2, 2, {0x80090807, 0x000C0B0A, 0x40030201, 0xFF060504}},
        // No alpha at all: the mask decides.
        {"32-bit without alpha",
         IcoFile({IcoDib(2, 1, 32, {}, {{1, 2, 3, 0, 4, 5, 6, 0}}, {{0x40}})}), 2, 1, {0xFF030201, 0x00060504}},
        {"8-bit with mask", IcoFile({Dib8()}), 3, 2,
         {0xFF778899, 0x00445566, 0xFF112233, 0xFF112233, 0xFF445566, 0x00778899}},
        {"1-bit", IcoFile({IcoDib(9, 1, 1, {0x000000, 0xFFFFFF}, {{0x81, 0x80}}, {{0x00, 0x80}})}), 9, 1,
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF,
          0x00FFFFFF}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto bmp = DecodeIco(c.file, &error);
        ASSERT_TRUE(bmp) << c.name << ": " << error;
        EXPECT_EQ(bmp->Width(), c.w) << c.name;
        EXPECT_EQ(bmp->Height(), c.h) << c.name;
        // Every kind, palette depths included, must come back as 32 bits.
        EXPECT_TRUE(bmp->Is32Bit) << c.name;
        EXPECT_EQ(AllPixels(*bmp), c.pixels) << c.name;
    }
}

TEST(ImageIco, PicksTheLargestWindowSizeAndDeepestColourAndPassesOverDamage) {
    const auto solid = [](int32_t side, uint32_t colour) {
        return PngImage(side, side, std::vector<uint32_t>(static_cast<size_t>(side) * side, colour));
    };
    const auto opaque8 = [](int32_t side) {
        // All-zero mask bytes, (side + 7) / 8 per row, leave every pixel opaque at the single
        // green palette entry.
        std::vector<std::vector<uint8_t>> rows(side, std::vector<uint8_t>(side, 0));
        std::vector<std::vector<uint8_t>> mask(side, std::vector<uint8_t>((side + 7) / 8, 0));
        return IcoDib(side, side, 8, {0x00FF00}, rows, mask);
    };
    std::string error;
    // 16 PNG, 32 at 8 bits, 32 PNG (32-bit), 300 PNG: the 32-bit 32 x 32.
    auto bmp = DecodeIco(IcoFile({solid(16, 0xFF0000FF), opaque8(32), solid(32, 0xFFFF0000), solid(300, 0xFF000000)}),
                         &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_EQ(bmp->Width(), 32);
    // The first pixel being red proves the 32-bit PNG was chosen over the 8-bit image of the same
    // size.
    EXPECT_EQ(bmp->Pixels()[0], 0xFFFF0000u);
    // Only an oversized image: it is still better than none.
    bmp = DecodeIco(IcoFile({solid(300, 0xFF000000)}), &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_EQ(bmp->Width(), 300);
    // The best image's pixel data is cut short: the next best is used.
    auto cut = solid(32, 0xFFFF0000);
    // IcoFile records the shortened length, so the directory stays consistent and only the PNG
    // data is damaged.
    cut.resize(cut.size() - 20);
    bmp = DecodeIco(IcoFile({solid(16, 0xFF0000FF), cut, opaque8(32)}), &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_EQ(bmp->Width(), 32);
    // Green is the 8-bit 32 x 32 image, the next best once the PNG fails.
    EXPECT_EQ(bmp->Pixels()[0], 0xFF00FF00u);
}

TEST(ImageIco, DamagedFilesFailWithAReason) {
    const auto patched = [](std::vector<uint8_t> f, size_t at, std::vector<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<ptrdiff_t>(at));
        return f;
    };
    const std::vector<uint8_t> good = IcoFile({Dib8()});
    // An 8-bit image has no alpha of its own, and this one stores no mask rows.
    const std::vector<uint8_t> noMask = IcoFile({IcoDib(3, 2, 8, {0x112233}, {{0, 0, 0}, {0, 0, 0}}, {})});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"type 3", patched(good, 2, {3})},
        {"no images", patched(good, 4, {0, 0})},
        {"directory past the end", patched(good, 4, {9, 0})},
        {"image offset past the end", patched(good, 18, {0xFF, 0xFF, 0, 0})},
        {"image length past the end", patched(good, 14, {0xFF, 0xFF, 0, 0})},
        {"unknown header size", patched(good, 22, {41})},
        {"absurd width", patched(good, 26, {0xA0, 0x86, 0x01, 0})},
        {"RLE compression", patched(good, 22 + 16, {1})},
        {"mask missing and no alpha", noMask},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(DecodeIco(c.file, &error), nullptr) << c.name;
        // rfind from position 0 only matches at the start, so this checks the error begins with
        // "icon: ". After the cases, every prefix of a good file, from 0 bytes up to one byte
        // short, must return null with no error string requested.
        EXPECT_EQ(error.rfind("icon: ", 0), 0u) << c.name << ": " << error;
    }
    // Every shorter copy of a good file is refused, never read past.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(DecodeIco(std::span(good).first(n), nullptr), nullptr) << n << " bytes";
}

}  // namespace
}  // namespace vek
