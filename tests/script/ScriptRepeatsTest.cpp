// The interpreter remembers what it met lately: a command's items, an
// expression's compiled form, where a name was found, a script line read in
// place. Each test runs the same text again after something it depends on
// changed, and checks that what runs is what stands there now.
#include <gtest/gtest.h>

#include "ScriptThread.h"
#include "base/ByteStream.h"

namespace vek {
namespace {

TEST(ScriptRepeats, ScriptsReplacedOrLeftReadAsTheyStandNow) {
    ScriptThread s;
    // The same line of two scripts, and the same lines again after the
    // script is replaced under its name.
    s.AddFile("other.s", "@@top\r\n\\cal,r=r*10+2\r\n\\go,\"@@end\",\"main.s\"\r\n");
    s.Start("@@top\n\\gvar,int,r\n\\cal,r=r*10+1\n\\go,\"@@top\",\"other.s\"\n@@end\n\\cal,r=r*10+3\n");
    s.Steps(1);
    EXPECT_EQ(s.Int("r"), 123);
    s.Start("@@top\n\\gvar,int,r\n\\cal,r=r*10+4\n\\go,\"@@top\",\"other.s\"\n@@end\n\\cal,r=r*10+5\n");
    s.Steps(1);
    EXPECT_EQ(s.Int("r"), 425);

    // A replacement added while a line repeats: the line read in place on
    // the first pass is read through the table on the second.
    s.Start(R"(@@top
\gvar,int,n,k
\for,k=0,k<2,k++
\cal,n=n*10+1
\scp,rep
\a,"n*10+1","n*10+2",0
\next
)");
    s.Steps(1);
    EXPECT_EQ(s.Int("n"), 12);
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptRepeats, NamesAreFoundWhereTheyStandNow) {
    ScriptThread s;
    // One expression text reads the locals of three routines: two at one
    // level (the first one's deleted, the second's declared behind another)
    // and one a level deeper. Then a variable is deleted and declared again
    // with another type.
    s.Start(R"(@@top
\gvar,int,x,seen
\gvar,str,out
\sub,@@one
\sub,@@two
\cal,x=1
\cal,out=out+x
\del,x
\gvar,str,x
\cal,x="y"
\cal,out=out+x
\clk
@@one
\var,int,v
\cal,v=1
\cal,seen=seen*10+v
\del,v
\ret
@@two
\var,int,w,v
\cal,v=2
\cal,seen=seen*10+v
\sub,@@three
\cal,seen=seen*10+v
\ret
@@three
\var,int,v
\cal,v=3
\cal,seen=seen*10+v
\ret
)");
    s.Steps(1);
    EXPECT_EQ(s.Int("seen"), 1232);
    EXPECT_EQ(s.Str("out"), "1y");
    EXPECT_EQ(s.Errors(), "");
}

TEST(ScriptRepeats, ALoadedSaveIsWhatTheNextCommandsSee) {
    ScriptThread s;
    s.Start(R"(@@top
\gvar,int,n
\cal,n=n+1
\clk
\cal,n=n+1
\clk
)");
    s.Steps(1);
    ASSERT_EQ(s.Int("n+0"), 1);
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();
    // Variables come and go before the load: the one the compiled texts
    // found moves to another place in the store.
    s.Command(R"(\del,n)");
    s.Command(R"(\gvar,int,m,n)");
    s.Command(R"(\cal,n=50)");
    ASSERT_EQ(s.Int("n+0"), 50);

    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    EXPECT_EQ(s.Int("n+0"), 1);
    s.thread.Click(-65536, -65536);
    s.Steps(1);
    EXPECT_EQ(s.Int("n+0"), 2);
    EXPECT_EQ(s.Errors(), "");
}

// Integers read or computed inside an expression make their text only when
// it is read; every way a text is read gives the text the integer had.
TEST(ScriptRepeats, IntegersMadeOnTheWayHaveTheirText) {
    ScriptThread s;
    s.Start("@@top\n\\gvar,int,x,y\n\\gvar,str,t\n\\cal,x=5\n");
    s.Steps(1);
    struct Case {
        const char* expression;
        const char* text;
    };
    const Case cases[] = {
        {"x+1", "6"},
        {"\"a\"+(x*2)", "a10"},
        {"\"a\"+x", "a5"},
        {"\"a\"+-x", "a-5"},
        {"\"a\"+(^x)", "a-6"},
        {"\"a\"+$10", "a$10"},     // a literal keeps its text as written
        {"\"a\"+007+(0+7)", "a0077"},
        {"\"5\"==(x+0)", "1"},
        {"\"05\"==(x+0)", "0"},     // compared as texts
        {"x>1&&x<9", "1"},
        {"t=(x*-3)", "1"},
        {"t", "-15"},
        {"y=x*x", "1"},
        {"y", "25"},
        {"(y)", "25"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.Str(c.expression), c.text) << c.expression;
    EXPECT_EQ(s.Errors(), "");
}

}  // namespace
}  // namespace vek
