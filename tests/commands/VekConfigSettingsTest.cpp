// The plain settings of `cfg` on a script thread: each value brought into
// its range, the settings applier run only for a real change of a setting
// that needs it, the "d" forms read from the factory record, and fnl.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "services/EngineContext.h"
#include "services/SettingsText.h"
#include "text/ARGB8888Font.h"

namespace vek {
namespace {

// Each test gets a fresh thread with cfg as the current object, and `changes` counts calls of the
// settings-changed hook.
struct ConfigSettings : ::testing::Test {
    ScriptThread s;
    int changes = 0;

    void SetUp() override {
        s.Engine().settingsChanged = [this] { ++changes; };
        s.ClearErrorList();
        s.Command(R"(\scp,cfg)");
    }
    void TearDown() override { s.ClearErrorList(); }
};

TEST_F(ConfigSettings, ValuesAreClampedAndOnlyChangesApply) {
    // All rows run in order on one thread, so each row starts from what the rows before it left.
    // For example, fs,1 after fs,5 (clamped to 1) finds the value already set, so no hook runs.
    // The same holds for ma,300 when ma already is 255.
    const struct {
        const char* command;
        const char* query;
        int32_t value;
        int applied;  // settings applier runs
    } cases[] = {
        {R"(\fs,5)", R"(\?fs)", 1, 1},
        {R"(\fs,1)", R"(\?fs)", 1, 0},  // unchanged
        {R"(\fs,-3)", R"(\?fs)", 0, 1},
        {R"(\cm,0)", R"(\?cm)", 0, 1},
        {R"(\fps,3)", R"(\?fps)", 10, 0},  // no applier for the frame rate
        {R"(\fps,60)", R"(\?fps)", 60, 0},
        {R"(\il,2)", R"(\?il)", 1, 1},
        {R"(\sb,100)", R"(\?sb)", 8192, 0},
        {R"(\cs,-5)", R"(\?cs)", 0, 0},  // already 0
        {R"(\cs,1000)", R"(\?cs)", 1000, 1},
        {R"(\md,0)", R"(\?md)", 0, 0},
        {R"(\crc,7)", R"(\?crc)", 1, 0},  // already 1
        {R"(\crc,0)", R"(\?crc)", 0, 1},
        {R"(\sm,1)", R"(\?sm)", 1, 0},
        {R"(\ttm,9)", R"(\?ttm)", 3, 0},
        {R"(\ttm,-1)", R"(\?ttm)", 0, 0},
        {R"(\sfs,11)", R"(\?sfs)", 10, 0},
        {R"(\a43,1)", R"(\?a43)", 1, 1},
        {R"(\ms,-20)", R"(\?ms)", -20, 0},
        {R"(\ma,300)", R"(\?ma)", 255, 0},  // already 255
        {R"(\ma,128)", R"(\?ma)", 128, 1},
        {R"(\mtw,5)", R"(\?mtw)", 5, 0},
        {R"(\mcw,-1)", R"(\?mcw)", -1, 0},
    };
    for (const auto& k : cases) {
        // Counts the hook calls of this row alone.
        const int before = changes;
        s.Command(k.command);
        s.Command(k.query);
        EXPECT_EQ(s.Int("ResultInt[0]"), k.value) << k.command;
        EXPECT_EQ(changes - before, k.applied) << k.command;
    }
    // The last ma row left 128 in the live settings.
    EXPECT_EQ(s.Engine().settings.MessageAlpha, 128);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(ConfigSettings, FactoryValuesAreReadWithoutChangingAnything) {
    TSystemData& factory = s.Engine().factory;
    factory.FPSLimit = 30;
    factory.TaskTrayMode = 2;
    factory.AutoPlayClickTime = 1234;
    factory.Force43AspectMode = 1;
    const struct {
        const char* command;
        int32_t value;
    } cases[] = {{R"(\dfps)", 30}, {R"(\dttm)", 2}, {R"(\dmcw)", 1234}, {R"(\da43)", 1}, {R"(\dfs)", 0}};
    for (const auto& k : cases) {
        // Presets a string, so the check below can see the d form clear the results.
        s.Command(R"(\cal,ResultStr[0]="stale")");
        s.Command(k.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), k.value) << k.command;
        EXPECT_EQ(s.Str("ResultStr[0]"), "") << k.command;  // a query clears the Results
    }
    // The live frame rate keeps its default, as the d forms only read.
    EXPECT_EQ(s.Engine().settings.FPSLimit, TSystemData().FPSLimit);
    EXPECT_EQ(changes, 0);
}

TEST_F(ConfigSettings, AGameThatNeverGoesFullScreenKeepsTheWindow) {
    // With this flag set, a full-screen request reads back 0. Since nothing changed, the hook does
    // not run.
    s.Engine().settings.ConfigForceWindowMode = true;
    s.Command(R"(\fs,1)");
    s.Command(R"(\?fs)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ConfigSettings, FontCandidatesFillAList) {
    // Font 1 gets candidates 0 and 3; the gap between them is skipped. A path candidate is listed
    // by its file name only.
    TFontTable fonts(nullptr);
    fonts.LoadFontCandidates(TSettingsText("font[1].list[0]=Gothic\nfont[1].list[3]=c:\\fonts\\Mincho.of\n"));
    // The engine holds a pointer to this local table, so it is cleared again before the test ends.
    s.Engine().fonts = &fonts;
    s.Command(R"(\gvar,list,names)");
    s.Command(R"(\fnl,1,names)");
    s.Command(R"(\scp,names)");
    // txt joins the list's lines with the given separator into ResultStr[0].
    s.Command(R"(\txt,"|")");
    EXPECT_EQ(s.Str("ResultStr[0]"), "Gothic|Mincho.of");
    s.Command(R"(\scp,cfg)");
    s.Command(R"(\fnl,9,names)");  // no such font: no candidates
    s.Command(R"(\scp,names)");
    // ?c reads the list's line count, 0 here.
    s.Command(R"(\?c)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_EQ(s.Errors(), "");
    s.Command(R"(\scp,cfg)");
    s.Command(R"(\fnl,1,"nothing")");
    // Only the first line of the error text is compared.
    EXPECT_EQ(s.Errors().substr(0, s.Errors().find('\n')), "[ERROR]:\\fnl:指定されたオブジェクトが存在しません。:\"nothing\"");
    s.Engine().fonts = nullptr;
}

}  // namespace
}  // namespace vek
