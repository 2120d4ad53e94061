#include <gtest/gtest.h>

#include "CalculationTestSupport.h"
#include "script/VekCalculationLib.h"

namespace vek {
namespace {

using testing_support::CalculationTest;
using testing_support::RecordingFactory;

class EvaluateTest : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        calc.DeclarePredefinedVariables();
        Var("x", kElementInteger, "5");
        Var("i", kElementInteger, "2");
        Var("s", kElementString, "\"abc\"");
        Var("t", kElementString, "\"10\"");
        Var("a[3]", kElementInteger);
        Var("o", kElementObject, "\"0_bg,0\"");
        for (int k = 0; k < 3; ++k) calc.AssignVariable("a[" + std::to_string(k) + "]", 0, TReturnValue::Integer(10 * (k + 1)));
        ASSERT_TRUE(Errors().empty());
    }
    void Var(const std::string& ref, uint8_t type, const char* init = nullptr) {
        ASSERT_TRUE(calc.Declare(ref, "", 1, kAccessAll, kStoreLocal, type, 0)) << ref;
        if (init) {
            ASSERT_EQ(calc.Evaluate(ref + "=" + init, 0).integer, 1) << ref;
        }
    }
    int32_t Int(const char* name) { return calc.GetVariable(name, 0).integer; }
    std::string Str(const char* name) { return calc.GetVariable(name, 0).text; }

    RecordingFactory objects;
    TVekCalculation calc{&objects};
};

struct Case {
    const char* expr;
    uint8_t type;
    int32_t integer;
    const char* text;  // nullptr: not checked
};

TEST_F(EvaluateTest, OperatorsPrecedenceAndTypes) {
    const Case cases[] = {
        {"1+2*3", kValueInteger, 7, "7"},
        {"1<2==1", kValueInteger, 1, "1"},
        {"1|2==3", kValueInteger, 1, nullptr},  // the or binds first
        {"2&&1", kValueInteger, 0, nullptr},     // only 1 counts as true
        {"1&&1||0", kValueInteger, 1, nullptr},
        {"10-2-3", kValueInteger, 5, nullptr},   // left-associative
        {"2*3%4", kValueInteger, 2, nullptr},
        {"1<<4>>2", kValueInteger, 4, nullptr},
        {"1|2&3", kValueInteger, 3, nullptr},    // one group, left to right
        {"6^3", kValueInteger, 5, nullptr},
        {"(1+2)*3", kValueInteger, 9, nullptr},
        {"((2))*(3+(4-1))", kValueInteger, 12, nullptr},
        {" 1 +  2 ", kValueInteger, 3, "3"},
        {"7/0", kValueInteger, 0, nullptr},
        {"7%0", kValueInteger, 0, nullptr},
        {"-7/2", kValueInteger, -3, nullptr},
        {"-7%2", kValueInteger, -1, nullptr},
        {"-1>>28", kValueInteger, 15, nullptr},
        {"1<<33", kValueInteger, 2, nullptr},    // shift count mod 32
        {"2147483647+1", kValueInteger, INT32_MIN, "-2147483648"},
        {"-2147483648/-1", kValueInteger, INT32_MIN, nullptr},
        {"-2147483648%-1", kValueInteger, 0, nullptr},
        {"65536*65536", kValueInteger, 0, nullptr},
        // Literals.
        {"$FF", kValueInteger, 255, "$FF"},
        {"0x10", kValueInteger, 16, "0x10"},
        {"4294967295", kValueInteger, -1, "4294967295"},
        {"-5", kValueInteger, -5, "-5"},
        {"$FFFFFFFFFFFFFFFF", kValueInteger, -1, nullptr},
        {"\"abc\"", kValueString, 0, "abc"},
        {"\"12\"", kValueString, 12, "12"},
        {"\"x1F\"", kValueString, 31, "x1F"},
        {"\"ab\"cd", kValueString, 0, "ab"},  // text after the closing quote is dropped
        {"\"a+b\"+\"c\"", kValueString, 0, "a+bc"},
        // Strings take part by the left value's type.
        {"\"abc\"==\"ABC\"", kValueInteger, 1, nullptr},
        {"\"10\"==10", kValueInteger, 1, nullptr},
        {"10==\"abc\"", kValueInteger, 0, nullptr},
        {"10==\"10\"", kValueInteger, 1, nullptr},
        {"\"10\"==$A", kValueInteger, 0, nullptr},  // texts differ
        {"\"a\"+1", kValueString, 1, "a1"},
        {"1+\"2\"", kValueInteger, 3, "3"},
        {"\"10\"+5", kValueString, 15, "105"},
        {"\"ab\"&\"cd\"", kValueString, 0, "abcd"},
        {"\"5\"-2", kValueInteger, 3, "3"},
        {"3*\"4\"", kValueInteger, 12, nullptr},
        {"\"b\">\"A\"", kValueInteger, 1, nullptr},
        {"\"abc\"<\"abd\"", kValueInteger, 1, nullptr},
        {"\"ab\"<\"abc\"", kValueInteger, 1, nullptr},
        {"\"\x82\xA0\">\"z\"", kValueInteger, 1, nullptr},  // bytes compare unsigned
        // Variables and signs.
        {"x", kValueInteger, 5, "5"},
        {"-x", kValueInteger, -5, "-5"},
        {"^x", kValueInteger, -6, "-6"},
        {"+x", kValueInteger, 5, nullptr},
        {"-s", kValueString, 0, "abc"},
        {"t", kValueString, 10, "10"},
        {"X*2", kValueInteger, 10, nullptr},  // names fold
        {"a[1]+1", kValueInteger, 21, nullptr},
        {"a[i]", kValueInteger, 30, nullptr},
        {"a[ i - 1 ]*2", kValueInteger, 40, nullptr},
        {"a[a[0]/10]", kValueInteger, 20, nullptr},
        {"s+#quot", kValueString, 0, "abc\""},
        {"o", kValueObject, 0, "0_bg,0"},
        {"o+\"x\"", kValueObject, 0, "0_bg,0x"},
        {"o==\"0_BG,0\"", kValueInteger, 1, nullptr},
        {"x==5&&i<10", kValueInteger, 1, nullptr},
        {"_lkMenu|_lkSkip", kValueInteger, 640, nullptr},
        {"", kValueInteger, 0, ""},
        // An operator followed by a sign: the sign starts the next operand.
        {"x+-1", kValueInteger, 4, nullptr},
        {"x<-1", kValueInteger, 0, nullptr},
        {"x>-1", kValueInteger, 1, nullptr},
        {"x*-2", kValueInteger, -10, nullptr},
        {"x==-5", kValueInteger, 0, nullptr},
        {"x- -1", kValueInteger, 6, nullptr},
        // A sign before parentheses applies to their value.
        {"-(1+2)", kValueInteger, -3, "-3"},
        {"^(0)", kValueInteger, -1, nullptr},
        {"2*-(x)", kValueInteger, -10, nullptr},
        {"-(\"a\")", kValueString, 0, "a"},
    };
    for (const Case& c : cases) {
        const TReturnValue v = calc.Evaluate(c.expr, 0);
        EXPECT_EQ(v.type, c.type) << c.expr;
        EXPECT_EQ(v.integer, c.integer) << c.expr;
        if (c.text) {
            EXPECT_EQ(v.text, c.text) << c.expr;
        }
        EXPECT_FALSE(calc.Assigned()) << c.expr;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EvaluateTest, AssignmentWritesConvertsAndSetsTheFlag) {
    EXPECT_EQ(calc.Evaluate("x=3", 0).integer, 1);
    EXPECT_TRUE(calc.Assigned());
    EXPECT_EQ(Int("x"), 3);
    calc.Evaluate("x==3", 0);
    EXPECT_FALSE(calc.Assigned());

    calc.Evaluate("x=-1", 0);
    EXPECT_EQ(Int("x"), -1);
    calc.Evaluate("s=$1F", 0);  // a string takes the literal's text
    EXPECT_EQ(Str("s"), "$1F");
    calc.Evaluate("x=\"12\"", 0);  // an integer takes the string's number
    EXPECT_EQ(Int("x"), 12);
    calc.Evaluate("x=\"abc\"", 0);
    EXPECT_EQ(Int("x"), 0);
    calc.Evaluate("a[i]=a[0]+i*100", 0);
    EXPECT_EQ(Int("a[2]"), 210);
    calc.Evaluate("(x)=7", 0);  // parentheses keep the operand unresolved
    EXPECT_EQ(Int("x"), 7);
    // An index expression inside the expression does not hide the assignment.
    calc.Evaluate("(x=1)+a[0]", 0);
    EXPECT_TRUE(calc.Assigned());
    EXPECT_TRUE(Errors().empty());

    // Literals and values cannot be assigned to.
    for (const char* e : {"3=4", "\"a\"=1", "$10=1", "x=i=3"}) {
        EXPECT_TRUE(calc.Evaluate(e, 0).IsInvalid()) << e;
        EXPECT_EQ(Errors(), std::vector<std::string>{"計算式が間違っています。"}) << e;
    }
}

TEST_F(EvaluateTest, IncrementDuringTokenizing) {
    // The variable changes at once and the operand keeps its place.
    Var("y", kElementInteger, "0");
    calc.Evaluate("y = i++", 0);
    EXPECT_EQ(Int("i"), 3);
    EXPECT_EQ(Int("y"), 3);
    EXPECT_EQ(calc.Evaluate("x-- + 0", 0).integer, 4);
    EXPECT_EQ(Int("x"), 4);
    calc.Evaluate("a[1]++ +0", 0);
    EXPECT_EQ(Int("a[1]"), 21);
    // A string variable keeps its text.
    calc.Evaluate("s++ +\"\"", 0);
    EXPECT_EQ(Str("s"), "abc");
    EXPECT_TRUE(Errors().empty());
    // In "++i" the first "+" is a sign and nothing is incremented.
    EXPECT_TRUE(calc.Evaluate("++i", 0).IsInvalid());
    EXPECT_EQ(Int("i"), 3);
    Errors();
}

TEST_F(EvaluateTest, IncrementAndDecrementCases) {
    // Each text runs twice from i = 2, x = 5, a = {10, 20, 30}: once as it
    // is cut into tokens, once from its compiled form. Every step is taken
    // before anything is read, the outer text's first and then those of
    // parenthesised groups.
    const struct {
        const char* expr;
        bool valid;
        int32_t result;
        int32_t i, x, a2;  // afterwards
    } cases[] = {
        {"i++", true, 3, 3, 5, 30},
        {"i--", true, 1, 1, 5, 30},
        {"x = i++", true, 1, 3, 3, 30},
        {"x = i + i++", true, 1, 3, 6, 30},   // the read left of it sees the step
        {"x = i++ + i++", true, 1, 4, 8, 30},
        {"x = i+++x", true, 1, 3, 8, 30},     // i++ + x
        {"x = i---x", true, 1, 1, -4, 30},    // i-- - x
        {"x = -i++", true, 1, 3, -3, 30},     // the signed operand steps its variable
        {"x = (i++)*10", true, 1, 3, 30, 30},
        {"x = a[i--]", true, 1, 1, 20, 30},   // an index steps when it is read
        {"x = a[i]++", true, 1, 2, 31, 31},
        {"x = a[i]++ + (i--)", true, 1, 1, 21, 31},  // a[2] steps, then i: a[1] + 1
        {"x = ++i", false, 0, 2, 5, 30},     // "+" is a sign here: nothing steps
        {"i++ + (", false, 0, 3, 5, 30},     // steps met before the fault are taken
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(std::string(c.expr) + (round ? " (compiled)" : ""));
            calc.Evaluate("i = 2", 0);
            calc.Evaluate("x = 5", 0);
            calc.Evaluate("a[1] = 20", 0);
            calc.Evaluate("a[2] = 30", 0);
            const TReturnValue v = calc.Evaluate(c.expr, 0);
            EXPECT_EQ(!v.IsInvalid(), c.valid);
            if (c.valid) {
                EXPECT_EQ(v.integer, c.result);
            }
            EXPECT_EQ(Int("i"), c.i);
            EXPECT_EQ(Int("x"), c.x);
            EXPECT_EQ(Int("a[2]"), c.a2);
            Errors();
        }
    }
}

TEST_F(EvaluateTest, TheSameTextEvaluatedAgainSeesTheVariablesOfNow) {
    // A text evaluated before keeps its compiled form; what it reads is
    // looked up anew every time.
    Var("v", kElementInteger, "1");
    EXPECT_EQ(calc.Evaluate("v+1", 0).integer, 2);
    ASSERT_TRUE(calc.DeleteVariable("v", 0));
    Var("v", kElementString, "\"a\"");
    const TReturnValue s = calc.Evaluate("v+1", 0);
    EXPECT_EQ(s.type, kValueString);
    EXPECT_EQ(s.text, "a1");
    ASSERT_TRUE(calc.DeleteVariable("v", 0));
    EXPECT_TRUE(calc.Evaluate("v+1", 0).IsInvalid());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"未定義の変数：v", "計算式が間違っています。"}));
    // A local of a deeper routine hides the one of level 0 there only.
    ASSERT_TRUE(calc.Declare("x", "", 1, kAccessAll, kStoreLocal, kElementInteger, 1));
    EXPECT_EQ(calc.Evaluate("x*2", 1).integer, 0);
    EXPECT_EQ(calc.Evaluate("x*2", 0).integer, 10);

    // Steps happen on every evaluation, in text order, before the rest.
    Var("y", kElementInteger, "0");
    for (int round = 1; round <= 2; ++round) {
        calc.Evaluate("y = (i++)*100 + a[i--]", 0);
        EXPECT_EQ(Int("i"), 2) << round;
        EXPECT_EQ(Int("y"), 330) << round;
    }
    // A text that fails to tokenize still steps each time it is met.
    for (int round = 1; round <= 2; ++round) {
        EXPECT_TRUE(calc.Evaluate("i++ + (1", 0).IsInvalid());
        EXPECT_EQ(Int("i"), 2 + round);
    }
    Errors();
}

struct ErrorCase {
    const char* expr;
    std::vector<std::string> messages;
    uint8_t type;
};

TEST_F(EvaluateTest, MalformedExpressionsReportAndYieldInvalid) {
    const std::string bad = "計算式が間違っています。";
    const std::string brackets = "カッコが正しく閉じられていません";
    const ErrorCase cases[] = {
        {"(1+2", {brackets}, kValueInvalid},
        {"1+2)", {brackets}, kValueInvalid},
        {"a[1+(2]", {brackets}, kValueInvalid},
        {"\"abc+1", {brackets}, kValueInvalid},
        {"1+", {bad}, kValueInvalid},
        {"*5", {bad}, kValueInvalid},
        {"1**2", {bad}, kValueInvalid},
        {"1<>2", {bad}, kValueInvalid},
        {"1&&\"1\"", {bad}, kValueInvalid},
        {"()", {"未定義の変数：()", "計算中エラーが発生しました。"}, kValueInvalid},
        {"nothing", {"未定義の変数：nothing"}, kValueInvalid},
        {"nothing+1", {"未定義の変数：nothing", bad}, kValueInvalid},
        {"-nothing", {"未定義の変数：-nothing", "計算中エラーが発生しました。"}, kValueInvalid},
        {"(nothing)", {"未定義の変数：nothing", "計算中エラーが発生しました。"}, kValueInvalid},
        {"!x", {"未定義の変数：!x", "計算中エラーが発生しました。"}, kValueInvalid},  // "!" belongs to the operand
        // Out of range reads give integer 0 after the report.
        {"a[3]", {"範囲外の配列を読み込もうとしました:a"}, kValueInteger},
        {"a[-1]+1", {"範囲外の配列を読み込もうとしました:a"}, kValueInteger},
        {"a[2147483647]", {"範囲外の配列を読み込もうとしました:a"}, kValueInteger},
    };
    for (const ErrorCase& c : cases) {
        const TReturnValue v = calc.Evaluate(c.expr, 0);
        EXPECT_EQ(v.type, c.type) << c.expr;
        EXPECT_EQ(Errors(), c.messages) << c.expr;
    }
    // Reports can be switched off; the results stay the same.
    calc.SetReporting(false);
    EXPECT_TRUE(calc.Evaluate("nothing+1", 0).IsInvalid());
    EXPECT_TRUE(calc.Evaluate("ResultInt[99]", 0).integer == 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EvaluateTest, HugeAndDeepExpressionsFailCleanly) {
    std::string sum = "1";
    while (sum.size() < 10000) sum += "+1";
    EXPECT_EQ(calc.Evaluate(sum, 0).integer, 5001);

    const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_TRUE(calc.Evaluate(deep, 0).IsInvalid());
    EXPECT_FALSE(Errors().empty());
    const std::string shallow = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_EQ(calc.Evaluate(shallow, 0).integer, 1);

    std::string nested = "0";
    for (int k = 0; k < 3000; ++k) nested = "a[" + nested + "]";
    calc.Evaluate(nested, 0);  // 30 is out of range long before the depth limit
    Errors();
    std::string indices = "i";
    for (int k = 0; k < 3000; ++k) indices = "x[" + indices + "]";
    calc.Evaluate(indices, 0);
    Errors();
    EXPECT_EQ(calc.Evaluate("1+1", 0).integer, 2);  // the evaluator is still sound
}

TEST_F(EvaluateTest, ResolveOperandAndGetVariable) {
    TReturnValue v{kValueUnresolved, 0, "a[1]"};
    calc.ResolveOperand(v, 0);
    EXPECT_EQ(v.type, kValueInteger);
    EXPECT_EQ(v.integer, 20);
    TReturnValue s = TReturnValue::String("x");
    calc.ResolveOperand(s, 0);  // resolved values stay
    EXPECT_EQ(s.text, "x");
    EXPECT_EQ(calc.GetVariable("\"lit\"", 0).text, "lit");
    EXPECT_EQ(calc.GetVariable(" -x ", 0).integer, -5);
}

}  // namespace
}  // namespace vek
