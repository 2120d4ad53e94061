// The math object: each command's answer in ResultInt[0], with the edges
// where a careless conversion would overflow, divide by zero or index
// outside the sine table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../script/ScriptThread.h"
#include "base/RandomTable.h"

namespace vek {
namespace {

// A thread with the predefined math object in scope.
class MathThread {
public:
    MathThread() {
        t.Start("@@top\n");
        t.Command("\\scp,math");
    }
    int32_t Run(const std::string& command) {
        t.Command(command);
        return t.Int("ResultInt[0]");
    }
    ScriptThread t;
};

TEST(ScriptMath, AnswersOfEachCommand) {
    struct Case {
        const char* command;
        int32_t expected;
    } cases[] = {
        {"\\abs,-5", 5},
        {"\\abs,7", 7},
        // The smallest integer has no positive counterpart: it stays itself,
        // as 32-bit arithmetic has it.
        {"\\abs,-2147483648", INT32_MIN},
        {"\\sqr,-3", 9},
        {"\\sqr,65536", 0},
        {"\\sqr,46341", -2147479015},
        {"\\sqrt,10", 3},
        {"\\sqrt,12", 3},
        {"\\sqrt,13", 4},
        {"\\sqrt,2147483647", 46341},
        {"\\sqrt,-4", 0},
        {"\\pow,2,10", 1024},
        {"\\pow,3,0", 1},
        // Rounded half away from zero.
        {"\\pow,2,-1", 1},
        {"\\pow,2,-2", 0},
        {"\\pow,-2,-1", -1},
        // Beyond 32 bits: clamped, never an undefined conversion.
        {"\\pow,10,10", INT32_MAX},
        {"\\pow,-10,11", INT32_MIN},
        {"\\pow,0,-1", INT32_MAX},
        {"\\min,5,3", 3},
        {"\\min,5,,3", 3},
        {"\\max,5,,3,9", 9},
        {"\\min,,,-2", -2},
        {"\\max,-1", -1},
        {"\\max,1,2,3,4,5,6,7,8,9,10,11", 11},
        {"\\min", 0},
        {"\\max", 0},
        // The sine table has 1,024 steps a turn and truncates to its step:
        // 785 is step 127, a little short of 45 degrees.
        {"\\sin,1571", 1000},
        {"\\sin,0", 0},
        {"\\sin,785", 703},
        {"\\cos,0", 1000},
        {"\\cos,785", 711},
        {"\\cos,3142", -1000},
        // Negative angles and angles past a turn wrap into the table.
        {"\\sin,-1571", -1000},
        {"\\sin,7855", 1000},
        {"\\sin,-2147483648", 761},
        {"\\cos,-2147483648", -649},
        {"\\cos,2147483647", -653},
        {"\\tan,785", 999},
        {"\\tan,-785", -999},
        {"\\tan,1571", -4909826},
        {"\\tan,100000", -587},
        {"\\atan,1,0", 1571},
        {"\\atan,0,-1", 3142},
        {"\\atan,-1,0", 4712},
        {"\\atan,1,1", 785},
        {"\\atan,-1,-1", 3927},
        {"\\atan,0,0", 0},
        // Just short of a full turn rounds to the turn, which is angle 0.
        {"\\atan,-1,1000000", 0},
    };
    MathThread m;
    for (const Case& k : cases) EXPECT_EQ(m.Run(k.command), k.expected) << k.command;
    EXPECT_EQ(m.t.Errors(), "");
}

TEST(ScriptMath, RandomNumbersComeFromTheSharedTable) {
    std::vector<uint32_t> values(TRandomTable::kSize, 0);
    values[1] = 1234567;
    values[2] = 99;
    values[3] = 16777215 + 5;
    MathThread m;
    TRandomTable& table = m.t.Engine().random;
    table.FillValues(values);
    EXPECT_EQ(m.Run("\\rnd,10"), 7);
    // An empty range has no number in it: 0, and the table does not move.
    EXPECT_EQ(m.Run("\\rnd,0"), 0);
    EXPECT_EQ(m.Run("\\rnd,-5"), 0);
    EXPECT_EQ(table.Position(), 1);
    EXPECT_EQ(m.Run("\\rnd,50"), 49);
    // Without a range: 0 to 16777214.
    EXPECT_EQ(m.Run("\\rnd"), 5);
    EXPECT_EQ(m.t.Errors(), "");
}

TEST(ScriptMath, EveryCommandClearsTheResultsFirst) {
    for (const char* command : {"\\abs,1", "\\sqr,2", "\\sqrt,4", "\\pow,2,2", "\\min,1", "\\max,1", "\\sin,1",
                                "\\cos,1", "\\tan,1", "\\atan,1,1", "\\rnd,3"}) {
        MathThread m;
        m.t.Command("\\cal,ResultStr[0]=\"old\",ResultInt[5]=5,ResultObj[0]=math");
        m.t.Command(command);
        EXPECT_EQ(m.t.Str("ResultStr[0]"), "") << command;
        EXPECT_EQ(m.t.Int("ResultInt[5]"), 0) << command;
        EXPECT_EQ(m.t.Str("ResultObj[0]"), "") << command;
    }
}

TEST(ScriptMath, UnknownCommandsAreReportedWithTheObject) {
    MathThread m;
    m.t.Command("\\log,10");
    EXPECT_EQ(m.t.Errors().substr(0, m.t.Errors().find('\n')), "[ERROR]:未定義の命令：0_math,0(math).\\log,10");
}

}  // namespace
}  // namespace vek
