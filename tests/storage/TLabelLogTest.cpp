/*
 * Tests TLabelLog, a case-insensitive map from label to integer in which missing keys read as -1.
 * Record keeps the larger value unless forced, and it reports whether anything changed. An empty
 * label is never recorded. A save and load round-trip inside a larger stream, and a failed load
 * empties the log.
 */
#include "storage/TLabelLog.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(LabelLog, RecordKeepsTheLargerValueUnlessForced) {
    TLabelLog log;
    EXPECT_EQ(log.Value("scene1"), -1);
    EXPECT_TRUE(log.Record("scene1", 5));
    // 3 is below the stored 5 and the label differs only in case, so nothing changes.
    EXPECT_FALSE(log.Record("SCENE1", 3));
    EXPECT_EQ(log.Value("scene1"), 5);
    EXPECT_FALSE(log.Record("scene1", 5));
    EXPECT_TRUE(log.Record("scene1", 3, true));
    EXPECT_EQ(log.Value("Scene1"), 3);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_FALSE(log.Record("", 1, true));
    // -1 cannot be told apart from a missing key, so recording it changes nothing.
    EXPECT_FALSE(log.Record("never", -1));  // -1 is what a missing key reads as
    log.Clear();
    EXPECT_EQ(log.Value("scene1"), -1);
}

TEST(LabelLog, SavesAndLoadsInsideALargerStream) {
    TLabelLog log;
    for (int i = 0; i < 2000; ++i) log.Record("label" + std::to_string(i), i * 3);
    log.Record("negative", -7, true);
    TMemoryStream stream;
    stream.Write("head", 4);
    log.SaveToStream(stream);
    stream.Write("tail", 4);

    TLabelLog loaded;
    // Seek past "head" so that loading starts on the table.
    stream.Seek(4);
    std::string error;
    ASSERT_TRUE(loaded.LoadFromStream(stream, &error)) << error;
    // The loader must consume exactly its own bytes and stop before "tail".
    EXPECT_EQ(stream.Size() - stream.Position(), 4u);  // stands on "tail"
    EXPECT_EQ(loaded.Value("LABEL1999"), 5997);
    EXPECT_EQ(loaded.Value("negative"), -7);
    EXPECT_EQ(loaded.Count(), 2001u);
}

TEST(LabelLog, ATableThatDoesNotLoadLeavesTheLogEmpty) {
    TLabelLog log;
    log.Record("kept?", 1);
    TMemoryStream junk(std::vector<uint8_t>(40, 0x41));
    // A failed load also drops entries that were there before, not only partly read ones.
    EXPECT_FALSE(log.LoadFromStream(junk));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.Value("kept?"), -1);
}

}  // namespace
}  // namespace vek
