// Commands of plug-in objects run by a script thread: what reaches the
// library (argument values, cut texts and names), what comes back into the
// Result arrays (also from a library that leaves its texts unterminated),
// the undefined command of an answer 0, and saved games, which keep no
// plug-in state and do not load without the plug-in.
#include "commands/VekPluginCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../script/ScriptThread.h"
#include "script/PluginHost.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

TEST(PluginBuffers, TextsAreCutAtACharacterBoundaryAndAlwaysEndInZero) {
    const std::string a(300, 'a');
    const std::string kana = Utf8ToSjis("あ");
    const struct {
        std::string text;
        size_t kept;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {a.substr(0, 255), 255},
        {a, 255},
        {a.substr(0, 253) + kana, 255},               // the character fits whole
        {a.substr(0, 254) + kana + "b", 254},         // it would not: cut before it
        {a.substr(0, 254) + kana.substr(0, 1), 255},  // a lone lead byte is one byte
    };
    for (const auto& c : cases) {
        char buffer[256];
        std::memset(buffer, 0, sizeof buffer);
        CopyToBuffer(buffer, sizeof buffer, c.text);
        EXPECT_EQ(strnlen(buffer, sizeof buffer), c.kept) << c.text.size();
        EXPECT_EQ(std::string(buffer), c.text.substr(0, c.kept));
    }
}

// The libraries' folder, with their log there from before they load until
// after they are unloaded.
struct LibraryFolder : test::TempFolder {
    LibraryFolder() : TempFolder("vek-plugin-libs") {
        fs::create_directories(fs::path(Path()) / "DLL");
        fs::copy_file(VEK_TEST_PLUGIN, *this / "DLL/tp.so");
        fs::copy_file(VEK_TEST_PLUGIN_GARBAGE, *this / "DLL/junk.so");
        setenv("VEK_TEST_PLUGIN_LOG", (*this / "log.txt").c_str(), 1);
    }
    ~LibraryFolder() { unsetenv("VEK_TEST_PLUGIN_LOG"); }
};

class PluginCommands : public ::testing::Test {
protected:
    PluginCommands() {
        TSettings settings;
        settings[0] = {"DLL\\tp.dll", "tp"};
        settings[1] = {"DLL\\junk.dll", "junk"};
        loaded_ = host_.LoadPlugins(settings, EngineObjectTypes());
    }
    void SetUp() override {
        ASSERT_TRUE(loaded_) << host_.Error();
        s.Engine().objectTypes = &host_;
        s.Start("@@top\n\\gvar,tp,p,q\n\\gvar,junk,g\n\\scp,p\n\\clk\n");
        s.Steps(1);
        ASSERT_EQ(s.Errors(), "");
    }
    using TSettings = std::array<TDLLObjectSetting, kDLLObjects>;

    // Declared before the thread, so it outlives every plug-in object.
    LibraryFolder libraries_;
    TVekDLLCustomObject host_{libraries_.Path()};
    bool loaded_ = false;
    ScriptThread s;
};

TEST_F(PluginCommands, ArgumentsGoInAndResultsComeBack) {
    const std::string a(300, 'a');
    const struct {
        std::string command;  // UTF-8
        std::vector<int32_t> ints;
        std::vector<std::string> texts;
    } cases[] = {
        // Argument 2 left empty leaves its integer and text zero.
        {"\\echo,7,,\"x\",8+8", {7, 0, 0, 16}, {"7", "", "x", "16"}},
        {"\\echo,\"" + a + "\"", {0}, {a.substr(0, 255)}},
        {"\\echo,1,2,3,4,5,6,7,8", {1, 2, 3, 4, 5, 6, 7, 8}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        // Names longer than four bytes reach the library as written; a name
        // past the buffer is cut.
        {"\\longname", {9}, {"\\longname"}},
        {"\\long" + a, {255}, {("\\long" + a).substr(0, 255)}},
        // Answer 2 with an empty block: the Results are cleared.
        {"\\clear", {0, 0, 0, 0, 0, 0, 0, 0}, {"", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        s.Command("\\cal,ResultInt[7]=99,ResultStr[7]=\"old\"");
        s.Command(c.command);
        for (size_t j = 0; j < c.ints.size(); ++j)
            EXPECT_EQ(s.Int("ResultInt[" + std::to_string(j) + "]"), c.ints[j]) << c.command << " " << j;
        for (size_t j = 0; j < c.texts.size(); ++j)
            EXPECT_EQ(s.Str("ResultStr[" + std::to_string(j) + "]"), c.texts[j]) << c.command << " " << j;
        EXPECT_EQ(s.Int("ResultInt[7]"), c.ints.size() == 8 ? c.ints[7] : 0) << c.command;
    }
    // Answers 1 and 7 are taken and leave the Results alone.
    s.Command("\\cal,ResultInt[0]=42");
    for (const char* command : {"\\add,3", "\\odd"}) s.Command(command);
    EXPECT_EQ(s.Int("ResultInt[0]"), 42);
    s.Command("\\get");
    EXPECT_EQ(s.Int("ResultInt[0]"), 3);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(PluginCommands, AnAnswerOfZeroIsAnUndefinedCommand) {
    s.Command("\\nosuch,1");
    EXPECT_NE(s.Errors().find("未定義の命令："), std::string::npos) << s.Errors();
    EXPECT_NE(s.Errors().find("(tp).\\nosuch,1"), std::string::npos) << s.Errors();
}

TEST_F(PluginCommands, TextsLeftUnterminatedAreReadToTheEndOfTheirSlot) {
    s.Command("\\scp,g");
    s.Command("\\results,\"abc\"");
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(s.Int("ResultInt[" + std::to_string(j) + "]"), 0x7FFFFFFF - j);
        EXPECT_EQ(s.Str("ResultStr[" + std::to_string(j) + "]"), std::string(256, 'Z'));
    }
    s.Command("\\cal,ResultInt[0]=1");
    s.Command("\\anything");  // answers -12345: taken
    EXPECT_EQ(s.Int("ResultInt[0]"), 1);
    EXPECT_EQ(s.Errors(), "");
}

TEST_F(PluginCommands, SwappedObjectsExchangeTheirInstances) {
    s.Command("\\add,5");
    s.Command("\\scp,q");
    s.Command("\\add,100");
    s.Command("\\swap,p,q");
    s.Command("\\get");
    EXPECT_EQ(s.Int("ResultInt[0]"), 5);
    s.Command("\\scp,p");
    s.Command("\\get");
    EXPECT_EQ(s.Int("ResultInt[0]"), 100);
    // Objects of another plug-in type are of type 35 too, but keep their
    // own library's instances.
    s.Command("\\swap,p,g");
    EXPECT_NE(s.Errors().find("オブジェクトのスワップに失敗しました:p/g"), std::string::npos) << s.Errors();
    s.Command("\\get");
    EXPECT_EQ(s.Int("ResultInt[0]"), 100);
}

TEST_F(PluginCommands, ASavedGameKeepsNoPluginStateAndNeedsThePlugin) {
    s.Command("\\add,5");
    ByteWriter out;
    s.thread.SaveState(out);
    const std::vector<uint8_t> saved = out.Data();
    std::string error;
    ByteReader in(saved.data(), saved.size());
    ASSERT_TRUE(s.thread.LoadState(in, error)) << error;
    // A fresh instance: what the library held is not restored.
    s.Command("\\scp,p");
    s.Command("\\get");
    EXPECT_EQ(s.Int("ResultInt[0]"), 0);
    EXPECT_GE(s.Int("ResultInt[1]"), 3);  // a serial after those of p and q
    EXPECT_EQ(s.Errors(), "");

    // Without the plug-in the save does not load, and nothing breaks.
    s.Engine().objectTypes = nullptr;
    ByteReader again(saved.data(), saved.size());
    EXPECT_FALSE(s.thread.LoadState(again, error));
    s.Engine().objectTypes = &host_;
}

}  // namespace
}  // namespace vek
