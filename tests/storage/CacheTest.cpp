#include "storage/uCache.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// A cache of "pictures": each load counts, and its size is its length.
struct Picture {
    std::string name;
    uint64_t bytes;
};

class PictureCache : public TCache<Picture> {
public:
    int loads = 0;
    uint64_t nextSize = 1000;

protected:
    std::shared_ptr<Picture> Load(TMemoryStream*, size_t, std::string_view name) override {
        ++loads;
        return std::make_shared<Picture>(Picture{std::string(name), nextSize});
    }
    uint64_t SizeOf(const Picture& p) const override { return p.bytes; }
};

TEST(Cache, SharesAnObjectWhileInUseAndFreesItAfterTheLastRelease) {
    PictureCache c;  // capacity 0
    auto a = c.Get(nullptr, 0, "BG01.bmp");
    auto b = c.Get(nullptr, 0, "bg01.BMP");
    EXPECT_EQ(c.loads, 1);
    EXPECT_EQ(a, b);
    std::weak_ptr<Picture> watch = a;
    c.Release(a);
    EXPECT_EQ(c.Count(), 1u);  // still used by b
    c.Release(b);
    EXPECT_EQ(c.Count(), 0u);
    a.reset(), b.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Cache, TrimRemovesIdleEntriesFromTheLowLifeEndDownToCapacity) {
    PictureCache c;
    c.SetCapacity(10'000'000);
    c.nextSize = 1'000'000;
    for (int i = 0; i < 12; ++i) c.Release(c.Get(nullptr, 0, "p" + std::to_string(i)));
    // Each release trims: older entries have aged, so the oldest went first.
    EXPECT_EQ(c.Count(), 10u);
    EXPECT_FALSE(c.Find("p0", false, false));
    EXPECT_FALSE(c.Find("p1", false, false));
    EXPECT_TRUE(c.Find("p2", false, false));

    // A hit renews the life: p2 outlives p3 when space runs out again.
    c.Release(c.Get(nullptr, 0, "p2"));
    c.Release(c.Get(nullptr, 0, "p12"));
    EXPECT_TRUE(c.Find("p2", false, false));
    EXPECT_FALSE(c.Find("p3", false, false));
}

TEST(Cache, EqualLivesKeepTheirListOrderWhenTrimmed) {
    PictureCache c;
    c.SetCapacity(1'000'000);
    for (const char* n : {"a", "b", "c"}) c.Release(c.Get(nullptr, 0, n));
    for (const char* n : {"a", "b", "c"}) c.Find(n, false, true);  // all lives 4096 again
    c.SetCapacity(1000);  // room for one: the last in list order go first
    ASSERT_EQ(c.Count(), 1u);
    EXPECT_TRUE(c.Find("a", false, false));
}

TEST(Cache, AddOfAKnownNameIsRefusedAndUnknownReleasesAreHarmless) {
    PictureCache c;
    c.SetCapacity(1'000'000);
    auto first = std::make_shared<Picture>(Picture{"x", 10});
    auto second = std::make_shared<Picture>(Picture{"x", 20});
    EXPECT_TRUE(c.Add(first, "x"));
    EXPECT_FALSE(c.Add(second, "X"));
    EXPECT_EQ(c.Find("x", false, false), first);

    // Never cached ("$$$" pictures): releasing only drops the caller's hold.
    std::weak_ptr<Picture> watch = second;
    c.Release(second);
    second.reset();
    EXPECT_TRUE(watch.expired());

    // Trimmed while a user still holds it: the object stays valid, and its
    // late release (even twice) touches nothing else.
    c.Release(first);
    c.Flush();
    EXPECT_EQ(c.Count(), 0u);
    EXPECT_EQ(first->bytes, 10u);
    auto other = c.Get(nullptr, 0, "y");
    c.Release(first);
    c.Release(first);
    EXPECT_EQ(c.Find("y", false, false), other);
}

TEST(Cache, FindAcquiresAndRefreshesOnlyWhenAsked) {
    PictureCache c;
    c.SetCapacity(1'000'000);
    c.Release(c.Get(nullptr, 0, "a"));
    EXPECT_EQ(c.Items()[0].useCount, 0);
    EXPECT_EQ(c.Items()[0].life, TCacheBase::kFullLife - 1);
    auto p = c.Find("a", true, false);
    EXPECT_EQ(c.Items()[0].useCount, 1);
    EXPECT_EQ(c.Items()[0].hitCount, 2);
    EXPECT_EQ(c.Items()[0].life, TCacheBase::kFullLife - 1);
    c.Find("a", false, true);
    EXPECT_EQ(c.Items()[0].life, TCacheBase::kFullLife);
    EXPECT_EQ(c.Items()[0].useCount, 1);
}

TEST(Cache, ManyIdleEntriesAreMarkedToGoAtTheNextTrim) {
    PictureCache c;
    c.SetCapacity(1'000'000'000);
    c.nextSize = 1;
    for (int i = 0; i < 600; ++i) c.Release(c.Get(nullptr, 0, "p" + std::to_string(i)));
    // Each trim past 512 marks the surplus; they die at the trim after.
    EXPECT_LE(c.Count(), 513u);
    c.Trim(false);
    EXPECT_LE(c.Count(), 512u);
    EXPECT_TRUE(c.Find("p599", false, false));
}

TEST(MemoryStreamCache, KeepsACopyAndSkipsTheSourceOnAHit) {
    TMemoryStreamCache c;
    c.SetCapacity(1000);
    TMemoryStream source(std::vector<uint8_t>{1, 2, 3});
    auto copy = c.GetStream(source, "f");
    source.Buffer()[0] = 9;
    EXPECT_EQ(copy->Buffer(), (std::vector<uint8_t>{1, 2, 3}));
    TMemoryStream again(std::vector<uint8_t>{7, 7, 7, 7});
    again.Seek(1);
    EXPECT_EQ(c.Get(&again, 2, "F"), copy);
    EXPECT_EQ(again.Position(), 3u);
}

}  // namespace
}  // namespace vek
