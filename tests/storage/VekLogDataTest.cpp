#include "storage/VekLogData.h"

#include <gtest/gtest.h>

#include "base/ByteStream.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

void AddText(TVekLogData& log, const std::string& sjis) { log.Add(sjis, "name", 0, 255, 0, 0, ""); }

TEST(VekLogData, RingKeepsTheNewest256ByAge) {
    TVekLogData log;
    for (int i = 1; i <= 300; ++i) log.Add("t" + std::to_string(i), "n" + std::to_string(i), i, i % 256, 2 * i, 3 * i,
                                           "v" + std::to_string(i));
    EXPECT_EQ(log.Count(), 256);
    EXPECT_EQ(log.Text(0), "t300");
    EXPECT_EQ(log.Text(255), "t45");
    EXPECT_EQ(log.Name(1), "n299");
    EXPECT_EQ(log.Voice(2), "v298");
    EXPECT_EQ(log.AgcLevel(0), 300);
    EXPECT_EQ(log.Volume(0), 300 % 256);
    EXPECT_EQ(log.SilenceThreshold(0), 600);
    EXPECT_EQ(log.StartOffset(0), 900);
    // Ages outside the ring read as nothing.
    for (int32_t age : {-1, 256, 1000}) {
        EXPECT_EQ(log.Text(age), "");
        EXPECT_EQ(log.Volume(age), 0);
        EXPECT_EQ(log.DisplayText(age), "");
    }

    // Clearing keeps the next slot: the new entry follows the one used last.
    const int32_t next = log.Next();
    log.Clear();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(log.Text(0), "");
    AddText(log, "after");
    EXPECT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Next(), (next + 1) % 256);
    EXPECT_EQ(log.Text(0), "after");
    EXPECT_EQ(log.Volume(0), 255);
}

TEST(VekLogData, TrailingLineBreaksGoOnCharacterBoundariesOnly) {
    struct Case {
        const char* utf8;
        const char* stored;
    } cases[] = {
        {"こんにちは[n][n]", "こんにちは"},
        {"[n]", ""},  // not empty before the removal, so an entry is made
        {"a[n]b[n]", "a[n]b"},
        {"a[x][n]", "a[x]"},
        {"a[x]", "a[x]"},
        // 転 ends in the byte of "]": the text ends with a character, not a tag.
        {"運命は[n]逆転", "運命は[n]逆転"},
        {"望[n]余", "望[n]余"},
        // ー ends in the byte of "[": it opens no tag.
        {"xーn]", "xーn]"},
        {"データー[n]", "データー"},
    };
    for (const Case& c : cases) {
        TVekLogData log;
        AddText(log, Utf8ToSjis(c.utf8));
        ASSERT_EQ(log.Count(), 1) << c.utf8;
        EXPECT_EQ(SjisToUtf8(log.Text(0)), c.stored) << c.utf8;
    }
    TVekLogData log;
    AddText(log, "");
    EXPECT_EQ(log.Count(), 0);  // an empty text adds nothing
}

TEST(VekLogData, DisplayTextRendersTags) {
    struct Case {
        const char* utf8;
        const char* shown;
    } cases[] = {
        {"A[rb,漢字,かんじ]B", "A漢字B"},
        {"[lim,2,あいうえ]", "あい"},
        {"[lim,x,あいうえ]", ""},
        {"[pc,ABC]", "abc"},
        {"[PR,Name]", "name"},
        {"x[q]y", "xy"},
        {"[rb,a]", ""},                         // wrong number of parts
        {"[rb,逆転,ぎゃくてん]!", "逆転!"},    // a trail byte 0x5D does not end the tag
        {"[pc,\"a,b\"]", "\"a,b\""},            // commas inside quotes do not split
        {"open[rb,x,y", "openx"},               // a tag runs to the end
    };
    for (const Case& c : cases) {
        TVekLogData log;
        AddText(log, Utf8ToSjis(c.utf8));
        EXPECT_EQ(SjisToUtf8(log.DisplayText(0)), c.shown) << c.utf8;
    }
}

TEST(VekLogData, StreamRoundTripsAndRefusesCountersOutOfBounds) {
    TVekLogData log;
    for (int i = 0; i < 260; ++i) log.Add("text" + std::to_string(i), "who", 7, 200, 30, 40, "voice.ogg");
    ByteWriter out;
    log.SaveToStream(out);

    TVekLogData back;
    ByteReader in(out.Data());
    ASSERT_TRUE(back.LoadFromStream(in));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.Count(), 256);
    EXPECT_EQ(back.Next(), log.Next());
    EXPECT_EQ(back.Text(0), "text259");
    EXPECT_EQ(back.AgcLevel(255), 7);

    // Damaged counters or a cut stream: refused, and the ring as it was.
    struct Bad {
        int32_t count, next;
        size_t cut;
    } bad[] = {{-1, 0, 0}, {257, 0, 0}, {0, -1, 0}, {0, 256, 0}, {10, 10, 1}, {10, 10, out.Size() / 2}};
    for (const Bad& b : bad) {
        std::vector<uint8_t> bytes = out.Data();
        ByteWriter head;
        head.I32(b.count);
        head.I32(b.next);
        std::copy(head.Data().begin(), head.Data().end(), bytes.begin());
        bytes.resize(bytes.size() - b.cut);
        TVekLogData target;
        AddText(target, "kept");
        ByteReader damaged(bytes);
        EXPECT_FALSE(target.LoadFromStream(damaged)) << b.count << " " << b.next << " " << b.cut;
        EXPECT_EQ(target.Count(), 1);
        EXPECT_EQ(target.Text(0), "kept");
    }
}

}  // namespace
}  // namespace vek
