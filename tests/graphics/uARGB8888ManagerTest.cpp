/*
 * Tests for TARGB8888Manager, which decodes a picture of a given byte length from a stream into a
 * shared ARGB picture and keeps it under its name. The tests check that names differing only in
 * case share one entry, and that the capacity decides whether a released picture stays cached.
 * They also check that "$$$" names are never cached, and that failed decodes return null but still
 * leave the stream advanced by the given length.
 */
#include "graphics/uARGB8888Manager.h"

#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "graphics/ImageCodecs.h"

namespace vek {
namespace {

// A stream holding a PNG of `w` x 1 pixels after `lead` bytes of other data,
// positioned at the PNG.
TMemoryStream PngStream(int32_t w, size_t lead, size_t* length) {
    // Every pixel gets the same colour, so any pixel read back can be compared with this value.
    auto img = test::MakeImage(w, 1, 0xFF102030);
    std::vector<uint8_t> bytes(lead, 0xEE);
    const std::vector<uint8_t> png = EncodePng(*img->Bitmap(), TPngKind::Rgb);
    bytes.insert(bytes.end(), png.begin(), png.end());
    // Trailing bytes after the PNG show that Get stops at the given length instead of reading to
    // the end of the stream.
    bytes.insert(bytes.end(), 16, 0xEE);  // whatever follows the file
    *length = png.size();
    TMemoryStream s(std::move(bytes));
    // Get reads from the stream's current position, so the stream must sit at the PNG and not at
    // the leading bytes.
    s.Seek(lead);
    return s;
}

TEST(ARGB8888Manager, NamesDifferingInCaseShareOneEntry) {
    TARGB8888Manager cache;
    size_t length = 0;
    // Both streams hold the same 3-pixel image, so the length from the second call fits both.
    TMemoryStream a = PngStream(3, 5, &length), b = PngStream(3, 0, &length);
    auto first = cache.Get(&a, length, "A.PNG");
    ASSERT_TRUE(first);
    EXPECT_EQ(a.Position(), 5 + length);
    auto second = cache.Get(&b, length, "a.png");
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.DecodeCount(), 1u);
    // The second Get is answered from the cache without decoding, yet the stream still moves past
    // the picture's bytes.
    EXPECT_EQ(b.Position(), length);  // skipped as if read
    EXPECT_EQ(first->GetPixel(2, 0), 0xFF102030u);
    // 3 x 1 pixels at 4 bytes each give 12.
    EXPECT_EQ(cache.Items()[0].size, 12u);
}

TEST(ARGB8888Manager, CapacityDecidesWhetherAReleasedPictureIsKept) {
    // Capacity 0 drops a released picture; 1 MiB keeps it.
    for (uint64_t capacity : {uint64_t{0}, uint64_t{1} << 20}) {
        TARGB8888Manager cache;
        cache.SetCapacity(capacity);
        size_t length = 0;
        TMemoryStream s = PngStream(4, 0, &length);
        auto p = cache.Get(&s, length, "bg.png");
        ASSERT_TRUE(p);
        cache.Release(p);
        p.reset();
        s.Seek(0);
        p = cache.Get(&s, length, "bg.png");
        ASSERT_TRUE(p);
        // With capacity 0 the second Get decodes again (count 2); with 1 MiB the kept picture is
        // reused (count 1).
        EXPECT_EQ(cache.DecodeCount(), capacity == 0 ? 2u : 1u) << "capacity " << capacity;
        EXPECT_EQ(s.Position(), length);
    }
}

TEST(ARGB8888Manager, GeneratedPicturesBypassTheCache) {
    TARGB8888Manager cache;
    cache.SetCapacity(1 << 20);
    size_t length = 0;
    TMemoryStream s = PngStream(2, 0, &length);
    auto a = cache.Get(&s, length, "$$$thumb.png");
    s.Seek(0);
    auto b = cache.Get(&s, length, "$$$thumb.png");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.DecodeCount(), 2u);
    EXPECT_EQ(cache.Count(), 0u);
    std::weak_ptr<TARGB8888> watch = a;
    cache.Release(a);
    a.reset();
    // The cache held no reference to the generated picture, so it dies once the caller lets go.
    EXPECT_TRUE(watch.expired());
}

TEST(ARGB8888Manager, FailedDecodesGiveNothingAndStillAdvance) {
    TARGB8888Manager cache;
    size_t length = 0;
    TMemoryStream s = PngStream(2, 0, &length);
    // Named .gif, the PNG bytes yield no picture, but the stream still advances by length.
    EXPECT_EQ(cache.Get(&s, length, "pic.gif"), nullptr);
    EXPECT_EQ(s.Position(), length);
    s.Seek(0);
    // Ten bytes cut the PNG short, so decoding fails and LastError reports it.
    EXPECT_EQ(cache.Get(&s, 10, "pic.png"), nullptr);  // a cut PNG
    EXPECT_FALSE(cache.LastError().Ok);
    EXPECT_EQ(s.Position(), 10u);
    EXPECT_EQ(cache.Count(), 0u);
}

}  // namespace
}  // namespace vek
