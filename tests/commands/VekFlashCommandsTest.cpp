// The flash family with no Flash runtime behind it: every one of its names
// is taken, the queries answer as a player with nothing loaded, place and
// size read back what the script set, a load fails with the script's report
// (and says why on stderr when the movie is there), and a saved game's Flash
// record comes back as nothing loaded.
#include <gtest/gtest.h>

#include <algorithm>

#include "../script/ScriptThread.h"
#include "base/ByteStream.h"
#include "script/VekScriptRecords.h"

namespace vek {
namespace {

class ScriptFlash : public ::testing::Test {
protected:
    void SetUp() override {
        s.Start("@@top\n\\scp,flash\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
    }
    ScriptThread s;
};

TEST_F(ScriptFlash, QueriesAnswerNothingLoadedAndEchoPlaceAndSize) {
    // The player's own operations change nothing a query can see.
    for (const char* c : {"\\pp,12,-7", "\\ss,640,480", "\\p", "\\s", "\\sk,5", "\\vv,\"a\",\"7\"", "\\i", "\\v,3"})
        s.Command(c);
    const struct {
        const char* query;
        int32_t int0, int1;
        const char* str0;
    } cases[] = {
        {"\\?p", 0, 0, ""},  {"\\?sk", 0, 0, ""},   {"\\tt", 0, 0, ""},
        {"\\?tt", 0, 0, ""}, {"\\?l", 0, 0, ""},    {"\\?vv,\"a\"", 0, 0, ""},
        {"\\?v", 0, 0, ""},  {"\\?pp", 12, -7, ""}, {"\\?ss", 640, 480, ""},
    };
    for (const auto& c : cases) {
        // Every query clears what the Results held before.
        s.Command("\\cal,ResultInt[0]=99");
        s.Command("\\cal,ResultInt[1]=98");
        s.Command("\\cal,ResultStr[0]=\"old\"");
        s.Command(c.query);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.int0) << c.query;
        EXPECT_EQ(s.Int("ResultInt[1]"), c.int1) << c.query;
        EXPECT_EQ(s.Str("ResultStr[0]"), c.str0) << c.query;
    }
    EXPECT_EQ(s.Errors(), "");
    // A name outside the family stays unknown.
    s.Command("\\zz");
    EXPECT_NE(s.Errors().find("未定義の命令"), std::string::npos) << s.Errors();
}

TEST_F(ScriptFlash, LoadFailsWithTheReportAndSaysWhyWhenTheMovieIsThere) {
    s.AddFile("movie\\op.swf", "FWS\x09");
    const struct {
        const char* command;
        const char* report;
        bool unsupportedLine;
    } cases[] = {
        {"\\l,\"op.swf\"", "\\l:フラッシュファイルのロードに失敗：op.swf", true},
        {"\\l,\"none.swf\"", "\\l:フラッシュファイルのロードに失敗：none.swf", false},
    };
    for (const auto& c : cases) {
        s.ClearErrorList();
        ::testing::internal::CaptureStderr();
        s.Command(c.command);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // One report, of the load, with the name as the script gave it.
        const std::string errors = s.Errors();
        EXPECT_EQ(errors.find(std::string("[ERROR]:") + c.report + "\n"), 0u) << errors;
        EXPECT_EQ(errors.find("[ERROR]:", 1), std::string::npos) << errors;
        EXPECT_EQ(err.find("not supported") != std::string::npos, c.unsupportedLine) << err;
        s.Command("\\?l");
        EXPECT_EQ(s.Str("ResultStr[0]"), "");
        s.Command("\\?p");
        EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    }
}

// A save from a game that had a Flash movie playing: the record is read
// past, and the thread writes the reset record again.
TEST_F(ScriptFlash, SavedFlashRecordLoadsAsNothingLoaded) {
    ByteWriter out;
    s.thread.SaveState(out);
    std::vector<uint8_t> state = out.Take();
    ASSERT_GE(state.size(), kFlashRecordSize);
    uint8_t* record = state.data() + state.size() - kFlashRecordSize;
    ASSERT_TRUE(std::all_of(record, record + kFlashRecordSize, [](uint8_t b) { return b == 0; }));
    record[0] = 2;  // playing
    record[1] = 6;  // "op.swf"
    std::copy_n("op.swf", 6, record + 2);
    record[129] = 40;  // X
    record[145] = 17;  // Frame

    ByteReader in(state.data(), state.size());
    std::string error;
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    EXPECT_EQ(s.Errors(), "");
    s.Command("\\scp,flash");
    s.Command("\\?p");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);

    ByteWriter again;
    s.thread.SaveState(again);
    const std::vector<uint8_t> saved = again.Take();
    ASSERT_EQ(saved.size(), state.size());
    EXPECT_TRUE(std::all_of(saved.end() - kFlashRecordSize, saved.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace vek
