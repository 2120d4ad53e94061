// The font commands of `cfg` on a script thread.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "services/EngineContext.h"

namespace vek {
namespace {

// Each test gets a fresh thread with cfg as the current object. `changes` counts calls of the
// settings-changed hook. `liveBefore` is a default TSystemData, used to show that a d form left
// the live settings alone.
struct ConfigFonts : ::testing::Test {
    ScriptThread s;
    int changes = 0;
    const TSystemData liveBefore;

    void SetUp() override {
        s.Engine().settingsChanged = [this] { ++changes; };
        s.ClearErrorList();
        s.Command(R"(\scp,cfg)");
    }
    void TearDown() override { s.ClearErrorList(); }
};

TEST_F(ConfigFonts, SetOneOrAllAndReadBack) {
    // fn2 takes a font number and a name. The name is stored as Shift-JIS, so it is read back
    // through SjisToUtf8.
    s.Command(R"(\fn2,3,"ＭＳ 明朝")");
    EXPECT_EQ(SjisToUtf8(s.Engine().settings.Font[3].Name), "ＭＳ 明朝");
    EXPECT_EQ(changes, 1);
    s.Command(R"(\fn2,3,"ＭＳ 明朝")");  // unchanged: no hook
    EXPECT_EQ(changes, 1);
    // All eight: empty arguments keep their font's value; one hook.
    s.Command(R"(\faa,2,,0,,,,,1)");
    // The first argument goes to font 0, the third to font 2 and the last to font 7.
    EXPECT_EQ(s.Engine().settings.Font[0].AA, 2);
    EXPECT_EQ(s.Engine().settings.Font[2].AA, 0);
    EXPECT_EQ(s.Engine().settings.Font[7].AA, 1);
    EXPECT_EQ(changes, 2);
    s.Command(R"(\fst2,7,6)");
    // $FF8000 is a hexadecimal number.
    s.Command(R"(\fsc2,0,$FF8000)");
    EXPECT_EQ(s.Engine().settings.Font[7].Style, 6);
    EXPECT_EQ(s.Engine().settings.Font[0].StyleColor, 0xFF8000);
    s.Command(R"(\?fn)");
    EXPECT_EQ(s.Str("ResultStr[3]"), "ＭＳ 明朝");
    s.Command(R"(\?faa)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 2);
    EXPECT_EQ(s.Int("ResultInt[7]"), 1);
    s.Command(R"(\?fst)");
    EXPECT_EQ(s.Int("ResultInt[7]"), 6);
    s.Command(R"(\?fsc)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0xFF8000);
    // The "d" forms read the factory record and change nothing.
    s.Engine().factory.Font[5].Name = "Factory";
    s.Engine().factory.Font[5].Style = 9;
    s.Command(R"(\dfn)");
    EXPECT_EQ(s.Str("ResultStr[5]"), "Factory");
    // Font 3's factory name is empty, so the live name set above does not show: the d form reads
    // only the factory record.
    EXPECT_EQ(s.Str("ResultStr[3]"), "");
    s.Command(R"(\dfst)");
    EXPECT_EQ(s.Int("ResultInt[5]"), 9);
    EXPECT_EQ(s.Engine().settings.Font[5].Style, liveBefore.Font[5].Style);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(ConfigFonts, FontNumberOutsideTheTableIsReported) {
    // The table has fonts 0 to 7, so 8, -1 and 99 all fall outside it.
    for (const char* line : {R"(\fn2,8,"x")", R"(\faa2,-1,1)", R"(\fst2,99,1)", R"(\fsc2,8,1)"}) {
        s.ClearErrorList();
        s.Command(line);
        // Builds the expected message from the line itself: the command name between the backslash
        // and the first comma, then the font number after that comma.
        const std::string name = std::string(line).substr(1, std::string(line).find(',') - 1);
        const std::string number = std::string(line).substr(std::string(line).find(',') + 1);
        EXPECT_NE(s.Errors().find("\\" + name +
                                  ":指定された番号のフォントは存在しません。:" + number.substr(0, number.find(','))),
                  std::string::npos)
            << s.Errors();
    }
    // A refused command never runs the hook.
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace vek
