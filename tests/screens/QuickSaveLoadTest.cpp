// Which slot a quick save writes, and the quick-load form's lines.
#include <gtest/gtest.h>

#include "base/DayCount.h"
#include "screens/QuickSaveLoad.h"

namespace vek {
namespace {

// Builds one slot record with its real file name, its save time as a day count, and its first
// name.
TQuickSlot Slot(int n, bool exists, bool readable, double time = 0, const char* name = "") {
    TQuickSlot s;
    s.file = QuickSaveFileName(n);
    s.exists = exists;
    s.readable = readable;
    s.time = time;
    s.names[0] = name;
    return s;
}

// The chooser takes the first slot that does not exist. Otherwise it takes the readable slot with
// the smallest time, breaking ties toward the lower slot; unreadable slots are skipped, and slot 0
// is the fallback. For example, times 5, 2, 9 pick slot 1.
TEST(QuickSave, TheFirstMissingSlotThenTheOldestReadableOne) {
    struct Case {
        const char* what;
        std::vector<TQuickSlot> slots;
        int32_t expected;
    } cases[] = {
        {"a gap in the middle", {Slot(0, true, true, 5), Slot(1, false, false), Slot(2, true, true, 1)}, 1},
        {"none yet", {Slot(0, false, false), Slot(1, false, false)}, 0},
        {"all present: the oldest", {Slot(0, true, true, 5), Slot(1, true, true, 2), Slot(2, true, true, 9)}, 1},
        {"a tie: the lowest slot", {Slot(0, true, true, 5), Slot(1, true, true, 3), Slot(2, true, true, 3)}, 1},
        {"unreadable ones are passed over", {Slot(0, true, false), Slot(1, true, true, 8), Slot(2, true, true, 7)}, 2},
        {"none readable: slot 0", {Slot(0, true, false), Slot(1, true, false)}, 0},
        {"a missing slot beats an unreadable one", {Slot(0, true, false), Slot(1, false, false)}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseQuickSaveSlot(c.slots), c.expected) << c.what;
    // A count of zero or below still gives one slot.
    EXPECT_EQ(QuickSaveSlotCount(0), 1);
    EXPECT_EQ(QuickSaveSlotCount(-3), 1);
    EXPECT_EQ(QuickSaveSlotCount(4), 4);
    EXPECT_EQ(QuickSaveFileName(2), "QuickSaveData2.svd");
}

TEST(QuickLoad, LinesNewestFirstFilledFromTheHeaderAndNumbered) {
    // %%%NO is the line's position in the list. %%%name0 and %%%Name3 are names 0 and 3, with the
    // key matched regardless of case. The date fields come from the slot's stored year, month, day
    // and hour.
    const TQuickLoadTexts texts = ReadQuickLoadLayout(
        "formcaption=Q\r\nFileExistsText=%%%NO %%%name0/%%%Name3 %%%yy-%%%mm-%%%dd %%%hh:%%%nn:%%%ss %%%4y %%%text\r\n"
        "FileEmptyText=%%%no empty\r\n");
    EXPECT_EQ(texts.caption, "Q");
    TQuickSlot older = Slot(0, true, true, 46000.5, "old");
    TQuickSlot newer = Slot(2, true, true, 46001.25, "new");
    // 46001.25 is 2025-12-10 plus a quarter day, giving hour 06. Minutes and seconds are left
    // unset and print as 00.
    const TCivilTime t = CivilTimeOfDayCount(newer.time);
    newer.year = t.year;
    newer.month = t.month;
    newer.day = t.day;
    newer.hour = t.hour;
    newer.names[3] = "four";
    newer.text = "msg";
    const auto lines = QuickLoadLines(texts, {older, Slot(1, true, false), newer, Slot(3, false, false)});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "1 new/four 25-12-10 06:00:00 2025 msg");
    EXPECT_EQ(lines[0].file, "QuickSaveData2.svd");
    EXPECT_EQ(lines[1].text.substr(0, 6), "2 old/");
    // Slots without a readable save come last, in slot order, and cannot
    // be chosen.
    EXPECT_EQ(lines[2].text, "3 empty");
    EXPECT_EQ(lines[2].file, "");
    EXPECT_EQ(lines[3].text, "4 empty");
}

// Day 0 is 1899-12-30 and the fraction is the time of day: .75 is 18:00. The time is rounded to
// the nearest millisecond before being cut to seconds. 86399.9994 s is 86399999.4 ms, which rounds
// to 23:59:59; 86399.9996 s rounds up to 86400000 ms, the next midnight.
TEST(DayCount, CalendarDatesAndTimesOfDay) {
    struct Case {
        double days;
        TCivilTime expected;
    } cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}},
        {2.0, {1900, 1, 1, 0, 0, 0}},
        {25569.0, {1970, 1, 1, 0, 0, 0}},
        {36526.75, {2000, 1, 1, 18, 0, 0}},
        {43890.0, {2020, 2, 29, 0, 0, 0}},
        // Taken to the millisecond, then cut to the second.
        {46000.0 + 86399.9994 / 86400.0, {2025, 12, 9, 23, 59, 59}},
        {46000.0 + 86399.9996 / 86400.0, {2025, 12, 10, 0, 0, 0}},
        {-1.0, {1899, 12, 29, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TCivilTime t = CivilTimeOfDayCount(c.days);
        EXPECT_EQ((std::vector<int32_t>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::vector<int32_t>{c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                        c.expected.minute, c.expected.second}))
            << c.days;
    }
}

}  // namespace
}  // namespace vek
