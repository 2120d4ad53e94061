// The general commands as scripts use them: text, format, split and
// regular-expression commands with their Result variables, swapping
// variables and objects, and the messages of commands used wrongly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ObjectTypeTable.h"
#include "ScriptThread.h"

namespace vek {
namespace {

// One thread runs every case in turn. Each command leaves its answers in the Result variables, and
// the expression reads them back. For example, \pos counts characters from 1 and ignores case,
// while \hpos counts bytes, so う is at 3 in characters but at 5 in bytes. \cpy takes a start and a
// length in characters, and \copy shortens a length that runs past the end. \div splits "a,b,,c"
// into 4 pieces with an empty third. A \bsub whose expression cannot be used leaves the text
// unchanged.
TEST(ScriptCommands, TextCommandsAnswerInResultVariables) {
    ScriptThread s;
    s.Start("@@top\n");
    const struct {
        const char* command;
        const char* expression;
        const char* expected;
    } cases[] = {
        {R"(\fmt,"%.3d",7,"-%s","x")", "ResultStr[0]", "007-x"},
        {R"(\fmt,"%3d",7)", "ResultStr[0]", "  7"},
        {R"(\fmt,"%-3d|",7,"%d","x","%x",255)", "ResultStr[0]", "7  |FF"},  // a misfit pair adds nothing
        {R"(\div,",","a,b,,c")", "ResultInt[0]", "4"},
        {R"(\div,",","a,b,,c")", "ResultStr[2]+\"/\"+ResultStr[3]", "/c"},
        {R"(\div,","," a , b",1)", "ResultStr[0]+ResultStr[1]", "ab"},
        {R"(\pos,"う","あいう")", "ResultInt[0]", "3"},
        {R"(\hpos,"う","あいう")", "ResultInt[0]", "5"},
        {R"(\pos,"B","abc")", "ResultInt[0]", "2"},
        {R"(\pos,"x","abc")", "ResultInt[0]", "0"},
        {R"(\cpy,"あいう",2,1)", "ResultStr[0]", "い"},
        {R"(\copy,"あいう",2,9)", "ResultStr[0]", "いう"},
        {R"(\hcpy,"abc",2,1)", "ResultStr[0]", "b"},
        {R"(\len,"あいa")", "ResultInt[0]", "3"},
        {R"(\hlen,"あいa")", "ResultInt[0]", "5"},
        {R"(\zenc,"ｶﾞa,")", "ResultStr[0]", "ガａ、"},
        {R"(\hanc,"ガａ")", "ResultStr[0]", "ｶﾞa"},
        {R"(\upc,"abあz")", "ResultStr[0]", "ABあZ"},
        {R"(\lowc,"ABC")", "ResultStr[0]", "abc"},
        {R"(\trim,"  x y  ")", "ResultStr[0]", "x y"},
        {R"(\rep,"aXa","x","-")", "ResultStr[0]", "a-a"},
        {R"(\bsub,{s/a\,b/c/},"xa,by")", "ResultStr[0]", "xcy"},
        {R"(\bsub,{s/(/x/},"keep")", "ResultStr[0]", "keep"},
        {R"(\btra,{tr/ab/xy/},"abc")", "ResultStr[0]", "xyc"},
        {R"(\bmat,{m/(\d+)-(\d+)/},"a12-34")", "\"\"+ResultInt[0]+\":\"+ResultStr[1]+\":\"+ResultStr[2]", "3:12:34"},
        {R"(\lexs,@@top)", "ResultInt[0]", "1"},
        {R"(\lexs,"@@nowhere")", "ResultInt[0]", "0"},
        {R"(\fexs,"main.s")", "ResultInt[0]", "1"},
        {R"(\fexs,"none.s")", "ResultInt[0]+ResultStr[0]", "0"},
        {R"(\vexs,ResultInt)", "ResultInt[0]", "2"},
        {R"(\vexs,nothing)", "ResultInt[0]", "0"},
        {R"(\fobj,"sys")", "ResultObj[0]", "0_sys,0"},
    };
    for (const auto& c : cases) {
        s.Command(R"(\len,"stale text")");  // results must be cleared first
        s.Command(c.command);
        EXPECT_EQ(s.Str(c.expression), c.expected) << c.command;
    }
    // Errors build up over the whole loop, so this checks that no case logged anything.
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptCommands, VariablesDeclaredCalculatedAndSwapped) {
    ScriptThread s;
    s.Start("@@top\n");
    for (const char* c : {R"(\var,int,a,b,arr[3])", R"(\gvar,str,t,u)", R"(\cal,a=1,b=a+1)", R"(\cal,t="x",u="y")",
                          R"(\swap,t,u)", R"(\cal,arr[2]=7)", R"(\IF,1)", R"(\cal,a=a+10)", R"(\fi)"})
        s.Command(c);
    // The \IF block ran, so a is 1 + 10 = 11. \swap exchanged the string values, so t+u gives
    // "yx".
    EXPECT_EQ(s.Int("a"), 11);
    EXPECT_EQ(s.Int("b"), 2);
    EXPECT_EQ(s.Str("t+u"), "yx");
    EXPECT_EQ(s.Int("arr[2]"), 7);
    s.Command(R"(\init,arr)");
    s.Command(R"(\del,b)");
    // \init sets the array back to 0. After \del, \vexs no longer finds b.
    EXPECT_EQ(s.Int("arr[2]"), 0);
    s.Command(R"(\vexs,b)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command(R"(\var,img,bg,fg)");
    // Declaring an img variable creates an object named "0_bg,0", and \del removes that object
    // too.
    EXPECT_NE(s.thread.Objects().Find("0_bg,0"), nullptr);
    s.Command(R"(\del,bg)");
    EXPECT_EQ(s.thread.Objects().Find("0_bg,0"), nullptr);
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptCommands, SwappedObjectsExchangeWhatTheyShowAndHold) {
    const struct {
        const char* type;
        const char* setA;
        const char* setB;
        const char* query;
        const char* expression;
        int32_t a, b;  // what a and b answer after the swap
    } cases[] = {
        {"img", R"(\p,1,2,3,0)", R"(\p,4,5,6,0)", R"(\?p,0,0)", "ResultInt[2]", 6, 3},
        {"simg", R"(\p,1,2,3,0)", R"(\p,4,5,6,0)", R"(\?p,0,0)", "ResultInt[2]", 6, 3},
        {"csr", R"(\p,1,2,3,0)", R"(\p,4,5,6,0)", R"(\?p,0,0)", "ResultInt[2]", 6, 3},
        {"msg", R"(\ns,7)", R"(\ns,9)", R"(\?ns)", "ResultInt[0]", 9, 7},
        {"btn", R"(\ck,1)", R"(\ck,0)", R"(\?ck)", "ResultInt[0]", 0, 1},
        {"sbtn", R"(\ck,0)", R"(\ck,1)", R"(\?ck)", "ResultInt[0]", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ScriptThread s;
        s.Start("@@top\n");
        s.Command(std::string(R"(\gvar,)") + c.type + ",a,b");
        s.Command(R"(\scp,a)");
        s.Command(c.setA);
        s.Command(R"(\scp,b)");
        s.Command(c.setB);
        s.Command(R"(\swap,a,b)");
        s.Command(R"(\scp,a)");
        s.Command(c.query);
        // For img, a was set with 3 and b with 6, so after the swap a answers 6 and b answers 3.
        EXPECT_EQ(s.Int(c.expression), c.a);
        s.Command(R"(\scp,b)");
        s.Command(c.query);
        EXPECT_EQ(s.Int(c.expression), c.b);
        // The variables still name their own objects.
        EXPECT_EQ(s.Str("a"), "0_a,0");
        EXPECT_EQ(s.Errors(), "");
    }
    // Objects of two types, or of a type that holds nothing, do not swap.
    const std::vector<std::vector<std::string>> refused = {
        {R"(\gvar,img,a)", R"(\gvar,msg,b)"},
        {R"(\gvar,img,a)", R"(\gvar,simg,b)"},
        {R"(\gvar,math,a,b)"},
        {R"(\gvar,img,a)", R"(\gvar,obj,b)"},  // b names no object
    };
    for (const auto& setup : refused) {
        ScriptThread s;
        s.Start("@@top\n");
        for (const std::string& line : setup) s.Command(line);
        // Clears the declaration messages, so only the swap's report is searched.
        s.ClearErrorList();
        s.Command(R"(\swap,a,b)");
        EXPECT_NE(s.Errors().find("オブジェクトのスワップに失敗しました:a/b"), std::string::npos)
            << setup.back() << "\n" << s.Errors();
    }
}

TEST(ScriptCommands, MisusedCommandsReportTheirMessages) {
    const struct {
        const char* setup;
        const char* command;
        const char* message;
    } cases[] = {
        {"", R"(\nosuch,1)", "オブジェクトが指定されていません。\\scpで指定してください。"},
        {"", R"(\ifx,1)", "オブジェクトが指定されていません。"},
        {"", R"(\toolong,1)", "オブジェクトが指定されていません。"},
        {"", R"(\ret)", "\\ret : 対となる\\subが見つかりません : "},
        {"", R"(\ret,@@x)", "\\ret : 対となる\\subが見つかりません : @@x"},
        {"", R"(\brk)", "\\brkは\\for～\\nextの中でしか使用できません"},
        {"", R"(\cnt)", "\\cntは\\for～\\nextの中でしか使用できません"},
        {"", R"(\else)", "\\else：対となる\\if,\\caseがみつかりません"},
        {"", R"(\next)", "\\end : 対となる制御命令(\\if,\\for,\\swit)が見つかりません"},
        {"", R"(\ans,1)", "\\ans：対応する\\caseが見つかりません"},
        {"", R"(\cal,1+)", "計算に失敗しました：1+"},
        {"", R"(\scp,1)", "オブジェクト型以外の変数はスコープ出来ません：1"},
        {R"(\scp,"ghost")", R"(\x,1)", "未定義のオブジェクト：ghost"},
        {R"(\scp,sys)", R"(\x,1)", "未定義の命令：0_sys,0(sys).\\x,1"},
        {R"(\gvar,int,a)", R"(\if,a=1)", "if:評価・比較に『=』は使用できません。"},
        {"", R"(\if,"s")", "if：評価式が間違っています：\"s\""},
        {"", R"(\go,@@nowhere,self)", "\\go：ジャンプ先が見つかりません：@@nowhere:self"},
        {"", R"(\jmp,@@top,"none.s")", "\\jmp：ジャンプ先が見つかりません：@@top:\"none.s\""},
        {"", R"(\sub,@@nowhere)", "\\sub：不明なファイル名かラベル：@@nowhere:"},
        {"", R"(\swap,ResultInt,ResultStr)", "型が異なります:ResultInt"},
    };
    for (const auto& c : cases) {
        ScriptThread s;
        s.Start("@@top\n");
        // An empty setup string is skipped.
        if (*c.setup) s.Command(c.setup);
        s.ClearErrorList();
        s.Command(c.command);
        EXPECT_NE(s.Errors().find(c.message), std::string::npos) << c.command << "\n" << s.Errors();
        // Every report is followed by where it happened.
        EXPECT_NE(s.Errors().find("[スレッド名]:GameThread"), std::string::npos) << c.command;
    }
}

TEST(ScriptCommands, ScopeSendsACommandToEveryObjectUpToTheFirstGap) {
    ScriptThread s;
    s.Start("@@top\n");
    s.Command(R"(\var,img,bg,fg,c)");
    s.Command(R"(\scp,bg,fg,,c)");
    s.ClearErrorList();
    // \x is not a command img objects know, so each object that receives it logs its name and
    // type. bg and fg are reached. The empty entry in the \scp list ends the list, so c is not.
    s.Command(R"(\x,10)");
    const std::string errors = s.Errors();
    EXPECT_NE(errors.find("0_bg,0(img).\\x,10"), std::string::npos) << errors;
    EXPECT_NE(errors.find("0_fg,0(img).\\x,10"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("0_c,0"), std::string::npos) << errors;
}

}  // namespace
}  // namespace vek

namespace vek {
namespace {

TEST(ScriptCommands, TheSystemThreadReachesTheGameThroughItsPartner) {
    ScriptThread game;
    game.Start("@@top\n");
    // The system thread shares the game's engine and has the game thread as its partner. A
    // separate store means a game \gvar is out of reach except through \vget and \vset.
    TVekScript system("SystemThread", EngineObjectTypes(), &game.Engine());
    system.Initialize({}, &game.thread, 64, 48);
    game.Command(R"(\gvar,int,score)");
    game.Command(R"(\svar,int,shared)");
    game.Command(R"(\cal,score=7,shared=3)");
    // The system store is one; game variables are reached by \vget/\vset.
    EXPECT_EQ(system.Calculation().Evaluate("shared", 0).integer, 3);
    system.ExecuteCommand("\\gvar,int,copy");
    // \vget evaluates score*2 in the game thread, 7 × 2 = 14, and stores it in copy. \vset then
    // writes copy + 1 = 15 back into score.
    system.ExecuteCommand("\\vget,copy,score*2");
    EXPECT_EQ(system.Calculation().Evaluate("copy", 0).integer, 14);
    system.ExecuteCommand("\\vset,score,copy+1");
    EXPECT_EQ(game.Int("score"), 15);
    // With the partner switch on, declarations land in the game thread.
    system.ExecuteCommand("\\srct,1");
    system.ExecuteCommand("\\gvar,img,overlay");
    EXPECT_NE(game.thread.Objects().Find("0_overlay,0"), nullptr);
    EXPECT_EQ(system.Objects().Find("0_overlay,0"), nullptr);
    // \thrd leaves its request for the engine.
    system.ExecuteCommand("\\thrd,0");
    // \thrd only records a request: 0 asks to end the system thread, and 1 asks to run it from the
    // given label.
    EXPECT_EQ(system.RequestCode(), TSystemRequest::EndSystem);
    system.ExecuteCommand("\\thrd,1,@@menu");
    EXPECT_EQ(system.RequestCode(), TSystemRequest::RunSystem);
    EXPECT_EQ(system.RequestText(), "@@menu");
    EXPECT_EQ(game.Errors(), "");
}

}  // namespace
}  // namespace vek
