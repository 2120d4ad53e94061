// The show family on the engine's movie player, through a script: loads
// with the script's report when they fail, the queries, the window's place
// and size, a volume below 0, and the player's record carried by the
// thread's saved state, so that a loaded game finds its movie where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../script/ScriptThread.h"
#include "animation/MoviePlayer.h"
#include "base/ByteStream.h"
#include "platform/ffmpeg/FfmpegMovieDecoder.h"
#include "platform/ffmpeg/MovieEncoder.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

class ScriptMovie : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten 8 x 6 pictures of 40 ms without sound, in the game's movie
        // folder; the container gives its length as the last picture's start.
        std::filesystem::create_directories("GameData/movie");
        TMovieEncoder e;
        TMovieEncodeOptions o;
        o.width = 8;
        o.height = 6;
        o.withSound = false;
        std::string error;
        ASSERT_TRUE(e.Open("GameData/movie/op.mkv", o, error)) << error;
        std::vector<uint32_t> px(48);
        for (uint32_t k = 0; k < 10; ++k) {
            std::fill(px.begin(), px.end(), 0xFF000000u | k);
            ASSERT_TRUE(e.AddPicture(px.data(), 32));
        }
        ASSERT_TRUE(e.Finish(error)) << error;
        s.Engine().files.Loose().Forget();
        s.Engine().movie = &player;
        s.Start("@@top\n\\scp,show\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
    }
    ScriptThread s;
    TVekMoviePlayer player{NewFfmpegMovieDecoder, nullptr, {}, &s.Engine().files};
};

TEST_F(ScriptMovie, CommandsDriveThePlayerAndQueriesReadIt) {
    s.Command("\\l,\"OP.mkv\"");
    EXPECT_EQ(s.Errors(), "");
    const struct {
        const char* command;
        const char* query;
        int32_t int0, int1;
    } cases[] = {
        {"", "\\?ss", 8, 6},          {"", "\\tt", 360, 0},          {"", "\\?tt", 360, 0},
        {"\\pp,30,-4", "\\?pp", 30, -4}, {"\\ss,640,480", "\\?ss", 640, 480}, {"\\v,-20", "\\?v", 0, 0},
        {"\\v,128", "\\?v", 128, 0},  {"\\sk,120", "\\?sk", 120, 0}, {"", "\\?p", 0, 0},
        {"\\p", "\\?p", 1, 0},        {"\\s", "\\?p", 0, 0},
    };
    for (const auto& c : cases) {
        if (*c.command) s.Command(c.command);
        s.Command("\\cal,ResultInt[1]=99");
        s.Command(c.query);
        EXPECT_EQ(s.Int("ResultInt[0]"), c.int0) << c.command << " " << c.query;
        EXPECT_EQ(s.Int("ResultInt[1]"), c.int1) << c.command << " " << c.query;
    }
    s.Command("\\?l");
    EXPECT_EQ(s.Str("ResultStr[0]"), "OP.mkv");
    // A reset closes the movie and gives the record its first values.
    s.Command("\\i");
    s.Command("\\?ss");
    EXPECT_EQ(s.Int("ResultInt[0]"), 200);
    s.Command("\\?l");
    EXPECT_EQ(s.Str("ResultStr[0]"), "");
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(ScriptMovie, AFailedLoadIsReportedWithTheName) {
    for (const char* name : {"missing.mkv", "..\\movie\\op.mkv", "http://example.com/op.mkv"}) {
        s.ClearErrorList();
        s.Command(std::string("\\l,\"") + name + "\"");
        EXPECT_NE(s.Errors().find(std::string("\\l:ムービーファイルのロードに失敗：") + name), std::string::npos)
            << s.Errors();
        EXPECT_FALSE(player.Open());
    }
    // Movies switched off: even a movie that is there fails to load.
    s.ClearErrorList();
    s.Engine().settings.MovieDecoder = 0;
    TVekMoviePlayer off(NewFfmpegMovieDecoder, nullptr, [&] { return s.Engine().settings.MovieDecoder != 0; },
                        &s.Engine().files);
    s.Engine().movie = &off;
    s.Command("\\l,\"op.mkv\"");
    EXPECT_NE(s.Errors().find("ムービーファイルのロードに失敗：op.mkv"), std::string::npos) << s.Errors();
}

TEST_F(ScriptMovie, TheSavedThreadStateCarriesTheMovie) {
    s.Command("\\l,\"op.mkv\"");
    s.Command("\\pp,5,6");
    s.Command("\\p");
    player.Update(130);
    ByteWriter out;
    s.thread.SaveState(out);
    player.Reset();
    ByteReader in(out.Data());
    std::string error;
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    EXPECT_EQ(player.State(), TVekMoviePlayer::kPlaying);
    EXPECT_EQ(player.PositionMs(), 130);
    EXPECT_EQ(player.X(), 5);
    EXPECT_EQ(player.FileName(), "op.mkv");
    EXPECT_EQ(player.Picture().ScanLine(0)[0], 0xFF000003u);
}

}  // namespace
}  // namespace vek
