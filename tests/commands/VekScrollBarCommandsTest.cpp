// Scroll bars in a script thread with input: the "bar" family's commands
// and queries, a drag with the pointer claimed by inp gsc, and a bar
// variable saved and loaded.
#include <gtest/gtest.h>

#include "../scene/ImageTestSupport.h"
#include "../script/InputThread.h"
#include "commands/ObjectTypeTable.h"
#include "text/ScrollBarObject.h"

namespace vek {
namespace {

// A 200 x 20 track at (20, 100) with a 20 x 20 thumb: the thumb's centre
// runs from x = 30 to x = 210. Values 7..10 and texts "alpha" .. "omega".
constexpr const char* kSetup = R"(@@top
\gvar,bar,sb
\gvar,int,done
\scp,sb
\l,"thumb.b","track.b",0
\p,20,100,5,0
\e
\ui,7,8,9,10
\us,"alpha","","","omega"
)";

class ScrollBarThread : public ::testing::Test, protected InputThread {
protected:
    void SetUp() override {
        auto put = [this](const char* name, int16_t w, uint32_t color) {
            const std::vector<uint8_t> file =
                test::AnimationFile({{"Default", {test::PictureKey(0, 0, w, 20)}}}, {color}, w, 20, true);
            AddFile(name, std::string(file.begin(), file.end()));
        };
        put("track.b", 200, 0xFF0000FF);
        put("thumb.b", 20, 0xFFFF0000);
    }
    void Start(const std::string& rest) { InputThread::Start(std::string(kSetup) + rest); }
    TImageScrollBar& Bar(const char* name) {
        TVekObjectDataCustom* o = thread.Objects().Find(std::string("0_") + name + ",0");
        EXPECT_NE(o, nullptr);
        return *ScrollBarOf(*o);
    }
    std::string Ints(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(Int("ResultInt[" + std::to_string(i) + "]"));
        return s;
    }
};

TEST_F(ScrollBarThread, CommandsAndQueries) {
    Start("\\clk\n");
    const struct {
        const char* command;
        const char* query;
        const char* ints;  // ResultInt[0..2]
    } cases[] = {
        {"\\v,40", "\\?v", "40,0,0"},
        {"\\v,500", "\\?v", "100,0,0"},  // clamped to the maximum
        {"\\mv,0", "\\?mv", "100,0,0"},  // 0 and less are ignored
        {"\\mv,30", "\\?v", "30,0,0"},   // the position follows a smaller maximum
        {"\\p,1,2,3,0", "\\?p", "1,2,3"},
        {"\\a,99,100", "\\?a", "99,0,0"},
        {"\\mm,259", "\\?mm", "3,0,0"},  // the low byte
        {"\\in", "\\?in", "255,0,0"},
        {"\\in,6", "\\?in", "6,0,0"},
        {"\\out,4", "\\?out", "4,0,0"},
        {"\\mi,2", "\\?mi", "0,0,0"},  // a flag is set only by 1
        {"\\mi,1", "\\?mi", "1,0,0"},
        {"\\dc,3", "\\?dc", "3,0,0"},
        {"\\sc,2", "\\?sc", "2,0,0"},
        {"\\vtn,5", "\\?vtn", "5,0,0"},
        {"\\ui,,,-1", "\\?ui", "7,8,-1"},
        {"\\e", "\\?e", "1,0,0"},
    };
    for (const auto& c : cases) {
        Command(c.command);
        Command(c.query);
        EXPECT_EQ(Ints(3), c.ints) << c.command;
    }
    EXPECT_EQ(Bar("sb").Track().CueChannel, 3);
    Command("\\us,,\"" + std::string(70, 'x') + "\"");
    Command("\\?us");
    EXPECT_EQ(Str("ResultStr[0]+\"/\"+ResultStr[3]"), "alpha/omega");
    EXPECT_EQ(Str("ResultStr[1]").size(), 64u);
    Command("\\?l");
    EXPECT_EQ(Str("ResultStr[0]+\",\"+ResultStr[1]"), "thumb.b,track.b");
    // A hidden bar keeps its position but does not tell it.
    Command("\\d");
    Command("\\?v");
    EXPECT_EQ(Ints(1), "0");
    EXPECT_EQ(Bar("sb").Position, 30);
    Command("\\i");
    Command("\\?l");
    EXPECT_EQ(Str("ResultStr[0]"), "");
    // Out-of-range channels change nothing (and are reported).
    Command("\\dc,4");
    Command("\\dc,99");
    EXPECT_EQ(Bar("sb").Thumb().CueChannel, 4);
}

TEST_F(ScrollBarThread, DraggingMovesThePositionAndGscClaimsTheChange) {
    Start("\\v,20\n\\stop,@@nothing\n\\cal,done=1\n");
    Frames(1);
    TImageScrollBar& bar = Bar("sb");
    EXPECT_EQ(bar.Thumb().X, 20 + 10 + 36 - 10);
    Command("\\scp,inp");
    Command("\\gsc");  // the script's \v is not the player's change
    EXPECT_EQ(Str("ResultObj[0]"), "");
    const struct {
        int x, y;
        bool held;
        int position;
    } steps[] = {
        {120, 110, false, 20},  // hovering moves nothing
        {120, 110, true, 50},   // the press
        {160, 110, true, 72},   // the drag: 130 * 100 / 180 = 72.2
        {400, 110, true, 72},   // off the track the thumb stays
        {25, 110, true, 0},     // back on it, before the range
        {100, 110, false, 0},   // released
    };
    for (const auto& s : steps) {
        Pointer(s.x, s.y, s.held);
        EXPECT_EQ(bar.Position, s.position) << s.x << (s.held ? " held" : "");
    }
    EXPECT_EQ(Int("done"), 0);  // no click reaches the wait
    Command("\\gsc");
    EXPECT_EQ(Str("ResultObj[0]"), "0_sb,0");
    EXPECT_EQ(Ints(4) + "," + Str("ResultStr[0]+ResultStr[3]"), "7,8,9,10,alphaomega");
    Command("\\cal,ResultInt[0]=0");
    Command("\\gsc");  // claimed once: the results stay
    EXPECT_EQ(Int("ResultInt[0]"), 0);
    // Input groups that do not meet the thread's take nothing.
    Command("\\scp,sb");
    Command("\\in,0");
    Pointer(120, 110, true);
    EXPECT_EQ(bar.Position, 0);
}

TEST_F(ScrollBarThread, ABarVariableSavesAndLoadsAsABar) {
    Start("\\mv,10\n\\v,4\n\\clk\n");
    ByteWriter out;
    ASSERT_TRUE(thread.Objects().SaveObject("0_sb,0", out));
    ByteReader in(out.Data().data(), out.Data().size());
    ASSERT_TRUE(
        thread.Objects().LoadObject(NewSceneObject(EngineObjectTypes(), thread.Engine(), "bar", "0_copy,0"), in));
    TImageScrollBar& copy = Bar("copy");
    EXPECT_EQ(copy.Position, 4);
    EXPECT_EQ(copy.Max, 10);
    EXPECT_EQ(copy.UserTexts[3], "omega");
    EXPECT_EQ(copy.Thumb().X, Bar("sb").Thumb().X);
    // A damaged record does not make a bar.
    std::vector<uint8_t> cut(out.Data().begin(), out.Data().begin() + 300);
    ByteReader short_(cut.data(), cut.size());
    EXPECT_FALSE(
        thread.Objects().LoadObject(NewSceneObject(EngineObjectTypes(), thread.Engine(), "bar", "0_cut,0"), short_));
    EXPECT_EQ(thread.Objects().Find("0_cut,0"), nullptr);
}

}  // namespace
}  // namespace vek
