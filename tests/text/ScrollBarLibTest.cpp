// Scroll bars: where the thumb is drawn for a position, what a press on
// the track sets, the curves of moves and fades, huge script values, and
// the saved record with damaged fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../scene/ImageTestSupport.h"
#include "base/RandomTable.h"
#include "graphics/ARGB8888CellDrawLib.h"
#include "text/ScrollBarLib.h"

namespace vek {
namespace {

using test::AnimationFile;
using test::PictureKey;

// Solid colours of the track and thumb pictures, and the black the composed screen is cleared to,
// so every pixel read back names the picture it came from, or none.
constexpr uint32_t kTrack = 0xFF0000FF, kThumb = 0xFFFF0000, kBlack = 0xFF000000;

// Fixture with a horizontal 200 x 20 track and 20 x 20 thumb, and a vertical 20 x 100 track and 10
// x 10 thumb, all kept in memory. changes counts OnChange calls, so a test can tell reported moves
// from quiet ones.
class ScrollBarTest : public ::testing::Test {
protected:
    test::MemoryFiles files;
    TImageScrollBar bar;
    int changes = 0;

    void SetUp() override {
        files.Put("track.b", AnimationFile({{"Default", {PictureKey(0, 0, 200, 20)}}}, {kTrack}, 200, 20, true));
        files.Put("thumb.b", AnimationFile({{"Default", {PictureKey(0, 0, 20, 20)}}}, {kThumb}, 20, 20, true));
        files.Put("vtrack.b", AnimationFile({{"Default", {PictureKey(0, 0, 20, 100)}}}, {kTrack}, 20, 100, true));
        files.Put("vthumb.b", AnimationFile({{"Default", {PictureKey(0, 0, 10, 10)}}}, {kThumb}, 10, 10, true));
        // Counts only the changes the bar reports; SetPositionQuiet must leave this at 0.
        bar.OnChange = [this] { ++changes; };
    }
    // Loads, shows and places the bar before any check; a failed Load ends the test through
    // ASSERT_TRUE.
    void LoadAt(const char* thumb, const char* track, bool vertical, int32_t x, int32_t y) {
        ASSERT_TRUE(bar.Load(thumb, track, vertical));
        bar.Show();
        // A duration of 0 places the bar at once. The last argument is the depth, which the move
        // tests read back as Z.
        bar.MoveTo(x, y, 0, 0);
        // An update with no elapsed time applies the move, so Start, End and the thumb's place are
        // set before the caller reads them.
        bar.Update(0xFF, 0);
    }
    // One row of the composed screen.
    std::vector<uint32_t> Row(int32_t y, int32_t x1, int32_t x2) {
        // Updates first, so a position set just before shows in the picture.
        bar.Update(0xFF, 0);
        TARGB8888CellDraw cd;
        cd.SetSize(240, 120);
        bar.Draw(cd, 0xFFFFFFFF, 0, 0, 1, 1, 0);
        cd.Render(kBlack, false, 65535, 1, 1);
        const uint32_t* row = cd.Screen().ScanLine(y);
        return std::vector<uint32_t>(row + x1, row + x2);
    }
};

// The thumb's centre runs from half a thumb inside the track to half a thumb before its end: Start
// 10, End 200 - 10. Its left edge is 20 + 10 + position x 180 / 100 - 10. For example, 33 gives
// 59.4, cut to 59, so the edge is at 79.
TEST_F(ScrollBarTest, TheThumbSitsAlongTheTrackByPosition) {
    LoadAt("thumb.b", "track.b", false, 20, 10);
    EXPECT_EQ(bar.Start, 10);
    EXPECT_EQ(bar.End, 190);
    const struct {
        int32_t position, thumbLeft;
    } cases[] = {{0, 20}, {50, 110}, {100, 200}, {33, 79}};
    for (const auto& c : cases) {
        bar.SetPositionQuiet(c.position);
        // One pixel either side of the thumb's 20, plus the thumb's first and last pixels.
        const auto row = Row(15, c.thumbLeft - 1, c.thumbLeft + 21);
        // At position 0 the thumb's edge meets the track's left edge at 20, and at 100 its right
        // edge meets the track's end at 220, so the screen's black shows beside it.
        EXPECT_EQ(row.front(), c.thumbLeft > 20 ? kTrack : kBlack) << c.position;
        EXPECT_EQ(row[1], kThumb) << c.position;
        EXPECT_EQ(row[20], kThumb) << c.position;
        EXPECT_EQ(row.back(), c.thumbLeft + 20 < 220 ? kTrack : kBlack) << c.position;
    }
    EXPECT_EQ(changes, 0);
}

// A press sets (x - 20 - Start) x Max / (End - Start), rounded and held to 0..Max. It acts only
// while button bit 8 is held and the pointer is on the track picture. OnChange runs only when the
// value changes.
TEST_F(ScrollBarTest, APressOnTheTrackMovesThePositionToThePointer) {
    LoadAt("thumb.b", "track.b", false, 20, 10);
    bar.SetPositionQuiet(20);
    const struct {
        int32_t x;
        uint32_t buttons;
        int32_t position, changes;
    } cases[] = {
        {120, 8, 50, 1},   // the centre of the range
        {120, 8, 50, 1},   // the same place again: no change reported
        {25, 8, 0, 2},     // before the range's start
        {215, 8, 100, 3},  // past its end, still on the picture
        {225, 8, 100, 3},  // beyond the picture: nothing
        {130, 0, 100, 3},  // the button is not held
        {39, 8, 5, 4},     // 9 * 100 / 180 = 5
        {40, 8, 6, 5},     // 10 * 100 / 180 = 5.6
        {41, 8, 6, 5},     // 11 * 100 / 180 = 6.1
        {129, 8, 55, 6},   // 99 * 100 / 180 = 55
    };
    for (const auto& c : cases) {
        // Row 15 lies inside the track's rows 10 to 29.
        bar.PointerEvent(0xFF, c.buttons, c.x, 15);
        EXPECT_EQ(bar.Position, c.position) << c.x;
        EXPECT_EQ(changes, c.changes) << c.x;
    }
    // Input groups that do not meet the bar's take nothing.
    bar.PointerEvent(0x100, 8, 120, 15);
    EXPECT_EQ(bar.Position, 55);
    // Only the player's changes are there to claim, once.
    EXPECT_TRUE(bar.ClaimChange());
    EXPECT_FALSE(bar.ClaimChange());
    bar.SetPosition(3);
    EXPECT_FALSE(bar.ClaimChange());
}

// A 22-pixel track with the 20-pixel thumb leaves Start 10 and End 12. At x 11, maximum 3 gives
// 1.5, rounded to 2; maximum 5 gives 2.5, rounded to 2; maximum 1 gives 0.5, rounded to 0.
TEST_F(ScrollBarTest, HalvesRoundToEven) {
    // A 2-pixel range with maximum 1: the middle pixel is exactly one half.
    files.Put("short.b", AnimationFile({{"Default", {PictureKey(0, 0, 22, 20)}}}, {kTrack}, 22, 20, true));
    LoadAt("thumb.b", "short.b", false, 0, 0);
    const struct {
        int32_t max, x, position;
    } cases[] = {{3, 11, 2}, {1, 11, 0}, {1, 12, 1}, {5, 11, 2}, {5, 10, 0}};  // 1.5, 0.5, 1, 2.5, 0
    for (const auto& c : cases) {
        bar.SetMax(c.max);
        // Click takes no button state, so it acts as a held press.
        bar.Click(0xFF, c.x, 5);
        EXPECT_EQ(bar.Position, c.position) << c.max << " " << c.x;
    }
}

// Start 5 and End 95 come from the 10-pixel thumb on the 100-pixel track. At position 100 the
// thumb's top is 10 + 95 - 5. The thumb's depth is the bar's plus 10.
TEST_F(ScrollBarTest, AVerticalBarAndAThumbAsLongAsTheTrack) {
    LoadAt("vthumb.b", "vtrack.b", true, 100, 10);
    EXPECT_EQ(bar.Start, 5);
    EXPECT_EQ(bar.End, 95);
    bar.SetPosition(100);
    EXPECT_EQ(bar.Thumb().X, 105);  // centred across the track
    EXPECT_EQ(bar.Thumb().Y, 10 + 95 - 5);
    EXPECT_EQ(bar.Thumb().Z, 10);
    // y 60 is 60 - 10 - 5 = 45 of the 90-pixel range, which gives 50.
    bar.Click(0xFF, 110, 10 + 50);
    EXPECT_EQ(bar.Position, 50);

    // Every press then sets 0 or the maximum.
    LoadAt("vtrack.b", "vtrack.b", true, 0, 0);
    // End stays one past Start, so the range never has zero length and each press resolves to one
    // of its two ends.
    EXPECT_EQ(bar.End, bar.Start + 1);
    for (const auto& [y, position] : std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {51, 100}, {50, 0}}) {
        bar.Click(0xFF, 5, y);
        EXPECT_EQ(bar.Position, position) << y;
    }
}

// A missing or empty picture name still loads, with zero sizes and the same one-pixel range, and a
// press then leaves the position at 0.
TEST_F(ScrollBarTest, MissingPicturesLoadWithoutSizes) {
    EXPECT_TRUE(bar.Load("none.b", "", false));
    EXPECT_EQ(bar.ThumbW + bar.TrackW + bar.ThumbH + bar.TrackH, 0);
    EXPECT_EQ(bar.End, bar.Start + 1);
    bar.Click(0xFF, 0, 0);
    EXPECT_EQ(bar.Position, 0);
}

// A 400 ms move in four 100 ms steps: X rises by 25 each step, and Z goes toward 11 with halves
// rounded to even. The track follows the bar's X; the thumb stays 10 above the bar's depth.
TEST_F(ScrollBarTest, MovesFadesAndTheirCurves) {
    LoadAt("thumb.b", "track.b", false, 0, 0);
    bar.MoveTo(100, 0, 400, 11);
    std::vector<int32_t> xs, zs;
    for (int i = 0; i < 4; ++i) {
        bar.Update(0xFF, 100);
        xs.push_back(bar.X);
        zs.push_back(bar.Z);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{25, 50, 75, 100}));
    EXPECT_EQ(zs, (std::vector<int32_t>{3, 6, 8, 11}));  // 2.75, 5.5 (to even), 8.25
    EXPECT_EQ(bar.Track().X, 100);
    EXPECT_EQ(bar.Thumb().Z, 21);

    // After 100 of 400 ms toward 0, alpha is 255 - 63.75, which rounds to 191. The thumb takes the
    // bar's alpha.
    bar.FadeTo(0, 400);
    bar.Update(0xFF, 100);
    EXPECT_EQ(bar.Alpha, 191u);
    EXPECT_EQ(bar.Thumb().Alpha, 191);
    // A fade started during another starts from the old target.
    bar.FadeTo(255, 400);
    EXPECT_EQ(bar.FromAlpha, 0u);
    bar.Update(0xFF, 100);
    // The fade starts from 0, so a quarter of the way to 255 is 63.75, rounded to 64.
    EXPECT_EQ(bar.Alpha, 64u);
}

// The progress argument runs over 0..1024, so 512 is the middle. Curves 1, 2 and 5 give 500 at the
// middle, 3 gives 811 and 4 gives the mirror value 189. Curve 6 adds half a table draw to 810.5.
// Curves 0 and 7 jump to the target, and progress outside 0..1024 is held to the ends.
TEST(ScrollBarEase, EachCurveAtTheMiddleAndTheEnds) {
    TRandomTable table;
    // Every table entry is the same, so the result does not depend on which entry curve 6 draws.
    const std::vector<uint32_t> values(TRandomTable::kSize, 45);  // 45 mod 40 - 20 = -15
    table.FillValues(values);
    const struct {
        uint8_t type;
        int32_t progress, value;
    } cases[] = {
        {1, 512, 500}, {2, 512, 500}, {3, 512, 811}, {4, 512, 189}, {5, 512, 500},
        {6, 512, 803},  // 810.5 - 15 / 2
        {0, 512, 1000}, {7, 512, 1000}, {3, -1, 0}, {3, 1024, 1000}, {6, 2000, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollBarEase(0, 1000, c.type, c.progress, &table), c.value) << int(c.type) << " " << c.progress;
    // Without a table, curve 6 has no jitter and gives curve 3's value.
    EXPECT_EQ(ScrollBarEase(0, 1000, 6, 512, nullptr), 811);
}

// The bar sits near INT32_MAX, so adding the thumb's offset would pass the 32-bit limit; the
// result is expected to saturate.
TEST_F(ScrollBarTest, HugeScriptValuesDoNotWrap) {
    LoadAt("thumb.b", "track.b", false, 2147483600, 0);
    bar.SetMax(2000000000);
    bar.SetPosition(2000000000);
    EXPECT_EQ(bar.Thumb().X, INT32_MAX);  // saturated, not wrapped to the left
    bar.MoveTo(2000000000, 0, 0, 0);
    // From 2e9 to -2e9 is a 4e9 span, more than 32 bits hold. Halfway through, X must still come
    // out as 0, and Z halfway to 2e9 as 1e9.
    bar.MoveTo(-2000000000, 0, 1000, 2000000000);
    bar.Update(0xFF, 500);
    EXPECT_EQ(bar.Z, 1000000000);
    EXPECT_EQ(bar.X, 0);
    bar.MoveTo(0, 0, 0, 0);
    bar.Update(0xFF, 0);
    // Offset 110 - 10 is 100 pixels of 180, and 100 x 2e9 needs more than 32 bits before the
    // division.
    bar.Click(0xFF, 110, 5);
    EXPECT_EQ(bar.Position, 1111111111);  // 100 * 2e9 / 180
}

class ScrollBarRecordTest : public ScrollBarTest {
protected:
    std::vector<uint8_t> Saved() { return SavedOf(bar); }
    static std::vector<uint8_t> SavedOf(TImageScrollBar& b) {
        ByteWriter w;
        b.SaveState(w);
        return w.Take();
    }
    // Writes v little-endian over the 4 bytes at at, which must already exist in data.
    void Put32(std::vector<uint8_t>& data, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    }
    bool LoadInto(TImageScrollBar& target, const std::vector<uint8_t>& data) {
        ByteReader r(data);
        return target.LoadState(r);
    }
};

// The record keeps the thumb name as a length byte at 20 followed by 127 bytes, so the track's
// length byte falls at 148 and its name at 149.
TEST_F(ScrollBarRecordTest, TheRecordComesBackWhole) {
    LoadAt("thumb.b", "track.b", false, 30, 40);
    bar.MoveTo(30, 40, 0, 7);
    bar.SetMax(10);
    bar.SetPosition(4);
    bar.UserInts = {1, -2, 3, 4};
    bar.UserTexts = {"a", "", "c", std::string(64, 'x')};
    bar.SetInputMask(6);
    bar.Blocking = 1;
    bar.SetEaseType(3);
    bar.MoveTo(90, 40, 300, 7);
    bar.FadeTo(100, 200);
    bar.Update(0xFF, 100);
    const std::vector<uint8_t> data = Saved();
    // The record, then the two image states.
    EXPECT_EQ(data[20], 7);  // "thumb.b"
    EXPECT_EQ(std::string(data.begin() + 149, data.begin() + 156), "track.b");
    EXPECT_EQ(data[629], 3);

    TImageScrollBar copy;
    ASSERT_TRUE(LoadInto(copy, data));
    EXPECT_EQ(copy.ThumbFile, "thumb.b");
    EXPECT_EQ(copy.Position, 4);
    EXPECT_EQ(copy.Max, 10);
    EXPECT_EQ(copy.UserInts, bar.UserInts);
    EXPECT_EQ(copy.UserTexts, bar.UserTexts);
    EXPECT_EQ(copy.InputMask, 6u);
    EXPECT_EQ(copy.Blocking, 1);
    EXPECT_EQ(copy.X, bar.X);
    EXPECT_EQ(copy.ToX, 90);
    // 100 of the 300 ms move had passed before the save, so 200 remain after loading.
    EXPECT_EQ(copy.MoveRemaining, 200);
    EXPECT_EQ(copy.Alpha, bar.Alpha);
    EXPECT_EQ(copy.Start, 10);
    EXPECT_EQ(copy.End, 190);
    EXPECT_EQ(copy.Thumb().X, bar.Thumb().X);
    // Saving the loaded copy again must give back the record's first 706 bytes unchanged.
    const std::vector<uint8_t> again = SavedOf(copy);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + 706),
              std::vector<uint8_t>(data.begin(), data.begin() + 706));
}

// Max is at byte 280 and Position at 276. On load, Max is held to at least 1 and Position to
// 0..Max.
TEST_F(ScrollBarRecordTest, DamagedFieldsAreHeldToWhatTheRecordCanMean) {
    LoadAt("thumb.b", "track.b", false, 0, 0);
    bar.SetPosition(40);
    const std::vector<uint8_t> good = Saved();
    const struct {
        size_t at;
        int32_t value;
        int32_t max, position;
    } cases[] = {
        {280, 0, 1, 1},          // Max 0 would divide by zero
        {280, -5, 1, 1},         // a negative Max would turn the bar round
        {276, -7, 100, 0},       // position below the range
        {276, 1000, 100, 100},   // and above it
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> data = good;
        Put32(data, c.at, c.value);
        TImageScrollBar copy;
        ASSERT_TRUE(LoadInto(copy, data));
        EXPECT_EQ(copy.Max, c.max) << c.at << "=" << c.value;
        EXPECT_EQ(copy.Position, c.position) << c.at << "=" << c.value;
    }
    // Length bytes beyond their fields are cut to the field.
    std::vector<uint8_t> data = good;
    // Length bytes of 255 for the thumb name and the first user text; the loaded fields are cut to
    // 127 and 64 bytes.
    data[20] = 255;
    data[292] = 255;
    TImageScrollBar copy;
    ASSERT_TRUE(LoadInto(copy, data));
    EXPECT_EQ(copy.ThumbFile.size(), 127u);
    EXPECT_EQ(copy.UserTexts[0].size(), 64u);
    // Short data fails with the bar reset.
    for (size_t size : {size_t{0}, size_t{705}, good.size() - 1}) {
        TImageScrollBar cut;
        cut.SetMax(5);
        EXPECT_FALSE(LoadInto(cut, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size))));
        EXPECT_EQ(cut.Max, 100);
        EXPECT_EQ(cut.ThumbFile, "");
    }
}

}  // namespace
}  // namespace vek
