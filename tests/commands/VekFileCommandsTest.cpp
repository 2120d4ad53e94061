// The file family run by a script thread: a game file read into lines the
// way a list reads one, the answers and their cleared Results, the reports
// of a failed read or a line outside the file (which leave the object as it
// was), names that try to leave the game folder, and a saved game that
// reads the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../script/ScriptThread.h"
#include "scene/FileObject.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override {
        s.AddFile("table\\items.txt", Utf8ToSjis("name=剣\r\nHP=120\n42\rlast"));
        s.Start("@@top\n\\gvar,file,tbl\n\\gvar,list,lst\n\\scp,tbl\n\\clk\n");
        s.Steps(1);
        s.ClearErrorList();
    }
    ScriptThread s;
};

TEST_F(ScriptFile, ReadsAGameFileAndAnswers) {
    s.Command("\\l,\"TABLE\\Items.txt\"");
    ASSERT_TRUE(s.Errors().empty()) << s.Errors();
    const struct {
        const char* command;
        const char* text;
        int32_t number;
    } cases[] = {
        {"\\c", "", 4},
        {"\\gl,0", "name=剣", 0},
        {"\\gl,2", "42", 42},
        {"\\gl,3", "last", 0},
        {"\\g,\"hp\"", "120", 120},  // keys without regard to case
        {"\\g,\"NAME\"", "剣", 0},
        {"\\g,\"none\"", "", 0},
        {"\\g,\"last\"", "", 0},     // a line without "=" has no key
        {"\\?l", "TABLE\\Items.txt", 0},
    };
    for (const auto& k : cases) {
        s.Command("\\cal,ResultInt[5]=7,ResultStr[3]=\"old\",ResultStr[0]=\"old\"");
        s.Command(k.command);
        EXPECT_EQ(s.Str("ResultStr[0]"), k.text) << k.command;
        EXPECT_EQ(s.Int("ResultInt[0]"), k.number) << k.command;
        EXPECT_EQ(s.Int("ResultInt[5]"), 0) << k.command;
        EXPECT_EQ(s.Str("ResultStr[3]"), "") << k.command;
    }
    s.Command("\\i");
    s.Command("\\c");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    s.Command("\\?l");
    EXPECT_EQ(s.Str("ResultStr[0]"), "");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptFile, CutsLinesAsAListDoes) {
    for (const char* text : {"a\r\nb\nc\rd\n\n", "", "\r\n", "one", "x\r\r\ny\n\r"}) {
        s.AddFile("cut.txt", text);
        s.Command("\\scp,lst");
        s.Command("\\l,\"cut.txt\"");
        s.Command("\\?c");
        const int32_t count = s.Int("ResultInt[0]");
        s.Command("\\scp,tbl");
        s.Command("\\l,\"cut.txt\"");
        s.Command("\\c");
        ASSERT_EQ(s.Int("ResultInt[0]"), count) << testing::PrintToString(text);
        for (int32_t i = 0; i < count; ++i) {
            s.Command("\\gl," + std::to_string(i));
            const std::string line = s.Str("ResultStr[0]");
            s.Command("\\scp,lst");
            s.Command("\\?s," + std::to_string(i));
            EXPECT_EQ(s.Str("ResultStr[0]"), line) << testing::PrintToString(text) << i;
            s.Command("\\scp,tbl");
        }
    }
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST_F(ScriptFile, FailuresAreReportedAndChangeNothing) {
    s.Command("\\l,\"table\\items.txt\"");
    const struct {
        const char* command;
        const char* report;
    } cases[] = {
        {"\\l,\"missing.txt\"", "\\l:ファイルの読み込みに失敗：missing.txt"},
        {"\\l,\"\"", "\\l:ファイルの読み込みに失敗："},
        {"\\gl,4", "\\gl:範囲外の行にアクセスしました：4"},
        {"\\gl,-1", "\\gl:範囲外の行にアクセスしました：-1"},
        {"\\gl,1+2147483647", "\\gl:範囲外の行にアクセスしました：1+2147483647"},
    };
    for (const auto& k : cases) {
        s.ClearErrorList();
        s.Command(k.command);
        EXPECT_NE(s.Errors().find(std::string(k.report) + "\n"), std::string::npos) << k.command << s.Errors();
        s.Command("\\c");
        EXPECT_EQ(s.Int("ResultInt[0]"), 4) << k.command;
        s.Command("\\?l");
        EXPECT_EQ(s.Str("ResultStr[0]"), "table\\items.txt") << k.command;
    }
}

// Names that climb out of the game folder or name a host path find nothing
// there: the data-file layer keeps every name inside the game.
TEST_F(ScriptFile, NamesOutsideTheGameFolderReadNothing) {
    const std::filesystem::path game = std::filesystem::current_path();
    const std::filesystem::path outside = game.parent_path() / (game.filename().string() + "-outside.txt");
    std::ofstream(outside) << "secret=1\r\n";
    const std::string name = outside.filename().string();
    for (const std::string& path : {"..\\" + name, "../" + name, "table\\..\\..\\" + name, outside.string(),
                                    "\\\\" + outside.string()}) {
        s.ClearErrorList();
        s.Command("\\l,\"" + path + "\"");
        EXPECT_NE(s.Errors().find("\\l:ファイルの読み込みに失敗：" + path + "\n"), std::string::npos)
            << path << s.Errors();
        s.Command("\\g,\"secret\"");
        EXPECT_EQ(s.Str("ResultStr[0]"), "") << path;
    }
    std::filesystem::remove(outside);
}

TEST_F(ScriptFile, ASavedGameReadsTheFileAgain) {
    s.Command("\\l,\"table\\items.txt\"");
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();

    // The file changed since the save: the load shows it as it is now.
    s.AddFile("table\\items.txt", "HP=7\r\n");
    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    s.Command("\\scp,tbl");
    s.Command("\\g,\"hp\"");
    EXPECT_EQ(s.Int("ResultInt[0]"), 7);
    s.Command("\\?l");
    EXPECT_EQ(s.Str("ResultStr[0]"), "table\\items.txt");
    EXPECT_TRUE(s.Errors().empty()) << s.Errors();
}

TEST(FileIOLib, AFileGoneSinceTheSaveComesBackEmpty) {
    test::TestSandbox folder;
    folder.WriteFile("notes.txt", "a=1\r\n");
    TFileIOLib file(&folder.Files());
    ASSERT_TRUE(file.LoadFromFile("notes.txt"));
    ByteWriter out;
    file.SaveState(out);
    std::filesystem::remove("notes.txt");
    folder.Files().Loose().Forget();

    TFileIOLib loaded;
    loaded.SetText("old.txt", "x\r\ny\r\n");
    ByteReader in(out.Data());
    EXPECT_TRUE(loaded.LoadState(in));
    EXPECT_EQ(loaded.Lines().Count(), 0u);
    EXPECT_EQ(loaded.FileName(), "notes.txt");

    // A record cut short is the only failure.
    ByteReader cut(std::span<const uint8_t>(out.Data().data(), 3));
    EXPECT_FALSE(loaded.LoadState(cut));
}

}  // namespace
}  // namespace vek
