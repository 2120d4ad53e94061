// The misc object: check values and scrambling, file names taken apart
// (never at the second byte of a two-byte character), files on disk behind
// the game path gate, and game files copied out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../script/ScriptThread.h"
#include "platform/posix/SystemInfoLib.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// A thread with the predefined misc object in scope; its game folder is
// the current directory, with main.s in GameData\data0.pack.
class MiscThread {
public:
    // Starts a script that is only a label, then makes misc the scope, so every later command goes
    // to the misc object.
    MiscThread() {
        t.Start("@@top\n");
        t.Command("\\scp,misc");
    }
    // Runs one command and returns the string answer left in ResultStr[0].
    std::string Text(const std::string& command) {
        t.Command(command);
        return t.Str("ResultStr[0]");
    }
    // Runs one command and returns the number answer left in ResultInt[0].
    int32_t Int(const std::string& command) {
        t.Command(command);
        return t.Int("ResultInt[0]");
    }
    ScriptThread t;
};

// Creates any missing parent folders, then writes the bytes. Forget is called after the write so
// that later lookups through the engine's loose files are not answered from what they held before.
void WriteHostFile(TLooseFiles& files, const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    files.Forget();
}

// A file that is missing gives an empty string, because a failed stream yields an empty range.
std::string ReadHostFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(ScriptMisc, TextAnswers) {
    struct Case {
        const char* command;  // UTF-8
        const char* expected;
    } cases[] = {
        {R"(\crc,"")", "0000"},
        {R"(\crc,"A")", "4100"},
        {R"(\code,"A",0)", "A1"},
        {R"(\code,"A1",1)", "A"},
        {R"(\code,"a1",2)", "A"},
        // Malformed hexadecimal decodes to nothing.
        {R"(\code,"A1B",1)", ""},
        {R"(\code,"ZZ",1)", ""},
        {R"(\cfe,"bg\a.txt",".bmp")", "bg\\a.bmp"},
        {R"(\cfe,"a.b\c",".x")", "a.b\\c.x"},
        {R"(\cfe,"a.tar.gz","")", "a.tar"},
        {R"(\efe,"bg\a.txt")", ".txt"},
        {R"(\efe,"bg.d\noext")", ""},
        {R"(\efn,"bg\a.txt")", "a.txt"},
        {R"(\efn,"C:a.txt")", "a.txt"},
        {R"(\exp,"bg\sub\a.txt")", "bg\\sub\\"},
        {R"(\exp,"a.txt")", ""},
        // 表 and ソ end in the byte of "\" in Shift-JIS.
        {R"(\efn,"表.txt")", "表.txt"},
        {R"(\exp,"ソ\表.txt")", "ソ\\"},
        {R"(\efe,"表")", ""},
        {R"(\gsf,5)", ""},
        {R"(\info,"nothing,at,all")", ""},
    };
    // One thread serves every case, so the error list is checked once, after all of them have run.
    MiscThread m;
    for (const Case& k : cases) EXPECT_EQ(m.Text(k.command), k.expected) << k.command;
    EXPECT_EQ(m.t.Errors(), "");
}

// A fresh thread for each command. ResultStr[1] and ResultInt[5] are filled first, so reading them
// back empty shows the command clears slots beyond the one it answers in.
TEST(ScriptMisc, QueriesClearTheResults) {
    for (const char* command : {R"(\crc,"a")", R"(\code,"a",0)", R"(\efn,"a")", R"(\gfe,"a")", R"(\glpk,0)", "\\id"}) {
        MiscThread m;
        m.t.Command(R"(\cal,ResultStr[1]="old",ResultInt[5]=5)");
        m.t.Command(command);
        EXPECT_EQ(m.t.Str("ResultStr[1]"), "") << command;
        EXPECT_EQ(m.t.Int("ResultInt[5]"), 0) << command;
    }
}

TEST(ScriptMisc, IdentifiersAreNewEachTime) {
    MiscThread m;
    const std::string a = m.Text("\\id");
    const std::string b = m.Text("\\id");
    // The identifier is 32 upper-case hexadecimal digits.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

TEST(ScriptMisc, MemoryFiguresInMebibytes) {
    MiscThread m;
    const std::string bytes = SystemInfo("MEM,TotalMemory");
    ASSERT_FALSE(bytes.empty());
    // Whole mebibytes by integer division: 8589934592 bytes gives 8192.
    EXPECT_EQ(m.Text(R"(\info,"mem,TotalMemory")"), std::to_string(std::stoll(bytes) / 1048576));
}

TEST(ScriptMisc, FilesOnDiskPassTheGate) {
    MiscThread m;
    WriteHostFile(m.t.Engine().files.Loose(), "SaveData/Notes.TXT", "notes");
    // The lookup ignores case: savedata\notes.txt finds SaveData/Notes.TXT written with other
    // letter cases.
    EXPECT_EQ(m.Int(R"(\gfe,"savedata\notes.txt")"), 1);
    EXPECT_EQ(m.Int(R"(\gfe,"nothing.txt")"), 0);
    EXPECT_EQ(m.Int(R"(\gfe,"SaveData")"), 0);  // a folder
    EXPECT_EQ(m.Int(R"(\gfe,"main.s")"), 0);    // only in the pack
    // A path with ".." is refused before the disk is touched. The answer is 0, and the only sign
    // is the message on standard error, with no script error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.Int(R"(\gfe,"..\..\etc\passwd")"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vek: refused the game path \"..\\..\\etc\\passwd\": \"..\" is refused\n");
    // Only pack index 0 exists, since the game folder holds data0.pack alone. Index 1, a negative
    // index and index 16 all answer 0.
    EXPECT_EQ(m.Int(R"(\glpk,0)"), 1);
    EXPECT_EQ(m.Int(R"(\glpk,1)"), 0);
    EXPECT_EQ(m.Int(R"(\glpk,-1)"), 0);
    EXPECT_EQ(m.Int(R"(\glpk,16)"), 0);
    EXPECT_EQ(m.t.Errors(), "");
}

TEST(ScriptMisc, GameFilesCopiedOut) {
    MiscThread m;
    // Writing an empty file here creates the SaveData folder, so the copy has somewhere to go.
    WriteHostFile(m.t.Engine().files.Loose(), "SaveData/keep.txt", "");
    m.t.Command(R"(\ptof,"main.s","savedata\copy.s")");
    // The copy holds the packed main.s exactly as stored in the pack.
    EXPECT_EQ(ReadHostFile("SaveData/copy.s"), "@@top\n");
    EXPECT_EQ(m.t.Errors(), "");

    // A destination the gate refuses: nothing written, no script error.
    const std::string pack = ReadHostFile("GameData/data0.pack");
    testing::internal::CaptureStderr();
    m.t.Command(R"(\ptof,"main.s","GameData\data0.pack")");
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadHostFile("GameData/data0.pack"), pack);
    EXPECT_EQ(m.t.Errors(), "");

    // A source missing from the game files is a script error, and no destination file is created.
    m.t.Command(R"(\ptof,"nothing.bmp","SaveData\x.bmp")");
    EXPECT_EQ(m.t.Errors().substr(0, m.t.Errors().find('\n')), "[ERROR]:\\fout:指定されたファイルが見つかりません");
    EXPECT_FALSE(std::filesystem::exists("SaveData/x.bmp"));
}

}  // namespace
}  // namespace vek
