// The replacement object: the line prefixes that turn a scenario's plain
// text lines and empty lines into commands, the replacement table and its
// switch, as the reader applies them to the lines that follow.
#include <gtest/gtest.h>

#include "../script/ScriptThread.h"
#include "script/VekReaderLib.h"

namespace vek {
namespace {

TEST(ScriptRepObject, PrefixesMakeTextLinesAndEmptyLinesCommands) {
    ScriptThread t;
    t.Start(R"(@@top
\gvar,int,n,e
\scp,rep
\et,{\cal,n=n+}
5
 7
10

\et,""
100
\nt,{\cal,e=e+1}


\nt,""

\clk
)");
    t.Steps(1);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors();
    // A line that begins with a space gets no prefix and is no command.
    EXPECT_EQ(t.Int("n"), 15);
    EXPECT_EQ(t.Int("e"), 2);
}

TEST(ScriptRepObject, TheTableRewritesLinesWhileItIsOn) {
    ScriptThread t;
    t.Start(R"(@@top
\gvar,int,n,on,off
\scp,rep
\a,"hello",{\cal,n=n+1},0
hello
\lk,1
\cal,ResultInt[4]=9
\?lk
\cal,off=ResultInt[0]*10+ResultInt[4]
hello
\lk,0
\?lk
\cal,on=ResultInt[0]
HELLO
\lk,1
\d,"HeLLo"
\lk,0
hello
\a,"hi",{\cal,n=n+100},0
\i
hi
\clk
)");
    t.Steps(1);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors();
    EXPECT_EQ(t.Int("n"), 2);
    EXPECT_EQ(t.Int("off"), 0);  // off, and the query cleared the Results
    EXPECT_EQ(t.Int("on"), 1);
    EXPECT_TRUE(t.thread.Reader().Replacements().Empty());
}

TEST(ScriptPathObject, SearchFoldersFindFilesAndTheLockIsKept) {
    ScriptThread t;
    t.AddFile("sub\\data.txt", "line");
    t.Start(R"(@@top
\gvar,list,names
\gvar,int,lk1,lk2,lk3,count
\scp,path
\a,"sub"
\scp,names
\l,"data.txt"
\?c
\cal,count=ResultInt[0]
\scp,path
\lk,2
\?lk
\cal,lk2=ResultInt[0]
\lk,1
\?lk
\cal,lk1=ResultInt[0]
\clk
)");
    t.Steps(1);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors();
    EXPECT_EQ(t.Int("count"), 1);
    EXPECT_EQ(t.Int("lk2"), 0);  // a flag counts only when it is 1
    EXPECT_EQ(t.Int("lk1"), 1);
    ASSERT_EQ(t.thread.Path().Folders().size(), 1u);
    EXPECT_EQ(t.thread.Path().Folders()[0], "sub\\");

    t.Command("\\d,\"SUB\"");
    EXPECT_TRUE(t.thread.Path().Folders().empty());
    t.Command("\\a,\"x\"");
    t.Command("\\i");
    EXPECT_TRUE(t.thread.Path().Folders().empty());
    EXPECT_FALSE(t.thread.Path().Locked());
}

}  // namespace
}  // namespace vek
