// The objects that reach the desktop through the engine's shell, on a
// script thread with a fake shell: clipboard texts and lists, the key
// store behind `reg`, special folders, the clock and the opener of
// addresses and documents; and `tcp` and `ext`, which reach nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../script/ScriptThread.h"
#include "platform/KeyStore.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessDisplay.h"
#include "services/EngineContext.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// The clipboard stays empty until a text is set. Open records every target in order and reports
// success. Only Documents and Home map to folders; every other folder gives an empty string. Keys
// is an in-memory store.
class FakeShell final : public IShell {
public:
    std::optional<std::string> ClipboardText() override { return clipboard; }
    bool SetClipboardText(const std::string& utf8) override {
        clipboard = utf8;
        return true;
    }
    bool Open(const std::string& target) override {
        opened.push_back(target);
        return true;
    }
    std::string SpecialFolder(TSpecialFolder folder) override {
        return folder == TSpecialFolder::Documents ? "/home/p/Documents" : folder == TSpecialFolder::Home ? "/home/p" : "";
    }
    TKeyStore& Keys() override { return keys; }

    std::optional<std::string> clipboard;
    std::vector<std::string> opened;
    TKeyStore keys;
};

struct ShellCommands : ::testing::Test {
    ScriptThread s;
    FakeShell shell;

    // The engine uses the fake shell from the start of each test. The error list is cleared here
    // and again in TearDown, so each test sees only its own errors.
    void SetUp() override {
        s.Engine().shell = &shell;
        s.ClearErrorList();
    }
    void TearDown() override { s.ClearErrorList(); }
    // Only the text before the first newline, that is, the first error reported.
    std::string FirstError() {
        const std::string all = s.Errors();
        return all.substr(0, all.find('\n'));
    }
};

TEST_F(ShellCommands, ClipboardTextAndLists) {
    s.Command(R"(\gvar,list,lines)");
    s.Command(R"(\scp,clip)");
    s.Command(R"(\gt)");
    // With nothing set, the clipboard reads as holding no text, so \gt answers 0.
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command(R"(\ct,"一行目")");
    EXPECT_EQ(shell.clipboard, "一行目");
    s.Command(R"(\gt)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    // Reading converts each line feed to CR LF and turns a character with no Shift-JIS form into
    // "?". So "a\nb😀\n" reads as "a\r\nb?\r\n".
    shell.clipboard = "a\nb😀\n";
    s.Command(R"(\pt)");
    EXPECT_EQ(s.Str("ResultStr[0]"), "a\r\nb?\r\n");
    // \pl splits the text into the lines "a" and "b?"; the trailing line break adds no empty item.
    // \cl later joins the list with a line feed after each item.
    s.Command(R"(\pl,lines)");
    s.Command(R"(\scp,lines)");
    s.Command(R"(\txt,"/")");
    EXPECT_EQ(s.Str("ResultStr[0]"), "a/b?");
    s.Command(R"(\a,"三")");
    s.Command(R"(\scp,clip)");
    s.Command(R"(\cl,lines)");
    EXPECT_EQ(shell.clipboard, "a\nb?\n三\n");
    // No picture ever goes on the clipboard, and nothing else is touched.
    s.Command(R"(\cb,"bg.png")");
    // \ci, like the \cb before it, leaves the text clipboard as it was, so \gt still answers 1.
    s.Command(R"(\ci)");
    s.Command(R"(\gt)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(ShellCommands, ClipboardListsMustExistAndBeLists) {
    const struct {
        const char* command;
        const char* error;
    } cases[] = {
        {R"(\cl,"nothing")", R"([ERROR]:\cl:オブジェクトが存在しません："nothing")"},
        {R"(\pl,"")", R"([ERROR]:\pl:オブジェクトが存在しません："")"},
        {R"(\pl,math)", R"([ERROR]:\pl:異なるオブジェクトはAssignできません：math)"},
    };
    // Errors are cleared for each case so that FirstError shows only this command's error.
    for (const auto& k : cases) {
        s.ClearErrorList();
        s.Command(R"(\scp,clip)");
        s.Command(k.command);
        EXPECT_EQ(FirstError(), k.error) << k.command;
    }
}

// With no shell the clipboard commands report no errors. \ct is dropped, \pt answers an empty
// text, and \pl leaves the list holding just its one item.
TEST_F(ShellCommands, WithoutAShellTheClipboardIsEmpty) {
    s.Engine().shell = nullptr;
    s.Command(R"(\gvar,list,lines)");
    s.Command(R"(\scp,lines)");
    s.Command(R"(\a,"kept")");
    s.Command(R"(\scp,clip)");
    s.Command(R"(\ct,"x")");
    s.Command(R"(\pl,lines)");
    s.Command(R"(\pt)");
    EXPECT_EQ(s.Str("ResultStr[0]"), "");
    s.Command(R"(\gt)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command(R"(\scp,lines)");
    s.Command(R"(\?c)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(ShellCommands, RegistryKeysAndValues) {
    const struct {
        const char* command;
        int32_t resultInt;
        const char* resultStr;
    } cases[] = {
        {R"(\?k,"HKEY_CURRENT_USER","Software\Maker")", 0, ""},
        {R"(\k,"hkey_current_user","Software\Maker")", 1, ""},
        {R"(\?k,"HKEY_CURRENT_USER","software\MAKER")", 1, ""},
        {R"(\?k,"HKEY_LOCAL_MACHINE","Software\Maker")", 0, ""},
        {R"(\vs,"HKEY_CURRENT_USER","Software\Maker","Name","三郎")", 1, ""},
        {R"(\vi,"HKEY_CURRENT_USER","Software\Maker","Runs",42)", 1, ""},
        {R"(\vs,"HKEY_CURRENT_USER","Software\Maker","Digits","12ab")", 1, ""},
        {R"(\?v,"HKEY_CURRENT_USER","Software\Maker","name")", 0, "三郎"},
        {R"(\?v,"HKEY_CURRENT_USER","Software\Maker","Runs")", 42, "42"},
        {R"(\?v,"HKEY_CURRENT_USER","Software\Maker","Digits")", 0, "12ab"},
        {R"(\?v,"HKEY_CURRENT_USER","Software\Maker","none")", 0, ""},
        {R"(\?vl,"HKEY_CURRENT_USER","Software\Maker")", 3, "Name"},
        {R"(\k,"HKEY_CURRENT_USER","Software\Maker\Sub")", 1, ""},
        {R"(\?kl,"HKEY_CURRENT_USER","Software\Maker")", 1, "Sub"},
        {R"(\dv,"HKEY_CURRENT_USER","Software\Maker","Runs")", 1, ""},
        {R"(\dv,"HKEY_CURRENT_USER","Software\Maker","Runs")", 0, ""},
        // An unknown root is the local machine's.
        {R"(\vi,"HKEY_NOWHERE","K","v",1)", 1, ""},
        {R"(\?v,"HKEY_LOCAL_MACHINE","K","v")", 1, "1"},
        {R"(\dk,"HKEY_CURRENT_USER","Software")", 1, ""},
        {R"(\?k,"HKEY_CURRENT_USER","Software\Maker\Sub")", 0, ""},
        {R"(\dk,"HKEY_CURRENT_USER","")", 0, ""},
    };
    // Root and key names match without regard to case, and so do value names: "name" finds "Name".
    // An integer value answers both as a number and as its text. A string such as "12ab" answers 0
    // as a number. \dv succeeds once and then answers 0. \dk on "Software" also removes Maker\Sub
    // beneath it.
    s.Command(R"(\scp,reg)");
    for (const auto& k : cases) {
        // "stale" is put in place before each case, so an expected empty text shows the command
        // cleared ResultStr[0].
        s.Command(R"(\cal,ResultStr[0]="stale")");
        s.Command(k.command);
        EXPECT_EQ(s.Int("ResultInt[0]"), k.resultInt) << k.command;
        EXPECT_EQ(s.Str("ResultStr[0]"), k.resultStr) << k.command;
    }
    s.Command(R"(\?vl,"HKEY_LOCAL_MACHINE","K")");
    EXPECT_EQ(s.Str("ResultStr[0]"), "v");
    EXPECT_EQ(s.Errors(), "");
    // Without a shell every command gives its failure value.
    s.Engine().shell = nullptr;
    s.Command(R"(\vi,"HKEY_CURRENT_USER","A","b",1)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
}

TEST_F(ShellCommands, FoldersClockAndOpening) {
    Platform platform;
    // The platform takes ownership of the clock through reset. The raw pointer is kept only to
    // advance time: \tgt reads 5000, then 5025 after a 25 ms sleep.
    auto* clock = new HeadlessClock(5000);
    platform.clock.reset(clock);
    s.Engine().platform = &platform;
    std::filesystem::create_directory("Manual");
    std::ofstream("Manual/readme.txt") << "read me";
    std::ofstream("setup.exe") << "MZ";
    // The files were written straight to disk, so the loose files are told to forget what they
    // held before.
    s.Engine().files.Loose().Forget();
    const struct {
        const char* command;
        const char* resultStr;
    } cases[] = {
        {R"(\gsf,5)", R"(\home\p\Documents\)"},
        {R"(\gsf,40)", R"(\home\p\)"},
        {R"(\gsf,13)", ""},  // the fake has no music folder
        {R"(\gsf,99)", ""},
    };
    // Folder 5 comes back as the fake's Documents path and folder 40 as its Home path. Separators
    // are turned into backslashes, with one added at the end. A folder the fake does not map gives
    // an empty text.
    s.Command(R"(\scp,misc)");
    for (const auto& k : cases) {
        s.Command(k.command);
        EXPECT_EQ(s.Str("ResultStr[0]"), k.resultStr) << k.command;
    }
    s.Command(R"(\gcd)");
    // The answer is the current directory with backslashes and a trailing backslash.
    std::string here = std::filesystem::current_path().string() + "/";
    for (char& ch : here)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(s.Str("ResultStr[0]"), here);
    s.Command(R"(\tgt)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 5000);
    clock->SleepMs(25);
    s.Command(R"(\tgt)");
    EXPECT_EQ(s.Int("ResultInt[0]"), 5025);

    s.Command(R"(\exct,"https://example.com/","--parameters")");
    s.Command(R"(\exct,"manual\readme.txt","")");
    s.Command(R"(\exct,"setup.exe","")");
    s.Command(R"(\exct,"file:///etc/passwd","")");
    s.Command(R"(\exct,"..\..\x.txt","")");
    // Only the address and the existing document reach the shell, and the document is opened by
    // its full path with the folder's real case, "Manual". The program file, the file address and
    // the ".." path are not opened, and none of them is a script error.
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[0], "https://example.com/");
    EXPECT_EQ(shell.opened[1], std::filesystem::current_path().string() + "/Manual/readme.txt");
    EXPECT_EQ(s.Errors(), "");
    // platform is local to this test, so the engine must let go of it before it is destroyed.
    s.Engine().platform = nullptr;
}

TEST_F(ShellCommands, NetworkAcceptsEverythingAndExtPausesAFrame) {
    s.Start(R"(@@top
\gvar,int,sent,after
\scp,tcp
\open,"example.com",80
\anything
\scp,ext
\s,"hello"
\cal,sent=1
\i
\cal,after=1
@@idle
\wait,1000
\go,@@idle
)");
    // tcp takes any command, even \anything, without an error. The ext \s leaves "hello" as the
    // request text and ends the step before sent is set. \i then holds back the next line for one
    // more step.
    s.Steps(1);
    EXPECT_EQ(s.thread.RequestText(), "hello");
    EXPECT_EQ(s.Int("sent"), 0);  // one frame drawn before the next command
    s.Steps(1);
    EXPECT_EQ(s.Int("sent"), 1);
    EXPECT_EQ(s.Int("after"), 0);
    s.Steps(1);
    EXPECT_EQ(s.Int("after"), 1);
    EXPECT_EQ(s.Errors(), "");
    // The scope is still ext, which rejects a command it does not know, unlike tcp.
    s.Command(R"(\unknown)");
    EXPECT_NE(s.Errors().find("未定義の命令"), std::string::npos) << s.Errors();
}

}  // namespace
}  // namespace vek
