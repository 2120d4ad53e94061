// The settings files: Game.dat, the factory and player configurations and
// the voice lists read into the record, and the player's file written back.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/ShiftJis.h"
#include "services/SystemConfigLib.h"
#include "storage/LooseFiles.h"
#include "../storage/TestFiles.h"

namespace vek {
namespace {

using test::WriteFile;

// The player's file is named with backslashes, as the engine names files. In the sandbox it is
// GameData/System/config.txt.
constexpr const char* kPlayer = "GameData\\System\\config.txt";

class SystemConfigTest : public ::testing::Test {
protected:
    std::string Read(const std::string& rel) {
        auto bytes = test::ReadFile(dir_ / rel);
        return std::string(bytes.begin(), bytes.end());
    }

    // Each test gets its own sandbox. live, factory and files refer into that sandbox's engine, so
    // reads and writes go through the same engine state.
    test::TestSandbox dir_{"vek-config"};
    TSystemData& live = dir_.Engine().settings;
    TSystemData& factory = dir_.Engine().factory;
    TDataFiles& files = dir_.Engine().files;
};

// Writes a record's configuration keys as text, to compare two records.
std::string ConfigText(const TSystemData& d) {
    // Comparing the text written from the configuration keys compares every such key at once,
    // which the round trip at the end of the write test relies on.
    TSettingsText t;
    d.WriteConfigKeys(t);
    return t.ToText();
}

TEST_F(SystemConfigTest, InitialValuesStandWithoutFilesAndKeyDefaultsApplyWithAnEmptyFile) {
    // With no player file the record keeps its initial values. These differ from the key defaults
    // applied once a file exists: MessageSpeed, for example, is 10 without a file but 20 with an
    // empty one.
    ReadConfig(files, live, kPlayer);
    const TSystemData& s = live;
    EXPECT_EQ(s.GameTitle, "UnTitled");
    EXPECT_EQ(s.ScriptFrameSkip, 1);
    EXPECT_EQ(s.Force43AspectMode, 0);
    EXPECT_EQ(s.MessageSpeed, 10);
    EXPECT_EQ(s.AutoPlayClickTime, 2000);
    EXPECT_EQ(s.ExVolume[12], 0);
    EXPECT_EQ(s.Font[7].AA, 0);
    EXPECT_EQ(s.ThumWidth, 96);
    EXPECT_EQ(s.ActorVolume[31], 255);
    EXPECT_EQ(s.DefaultFont, Sjis("ＭＳ ゴシック"));
    // A speaker listed in no voice list gets actor 0 while no voice lists have been read.
    EXPECT_EQ(s.ActorOf(Sjis("誰か")), 0);

    WriteFile(dir_ / "GameData/System/config.txt", "");
    // Forget is called after the empty file is written so that the next ReadConfig finds it.
    files.Loose().Forget();
    ReadConfig(files, live, kPlayer);
    EXPECT_EQ(s.ScriptFrameSkip, 0);
    EXPECT_EQ(s.Force43AspectMode, 1);
    EXPECT_EQ(s.MessageSpeed, 20);
    EXPECT_EQ(s.AutoPlayClickTime, 3000);
    EXPECT_EQ(s.ExVolume[12], 255);
    EXPECT_EQ(s.Font[7].AA, 1);
}

TEST_F(SystemConfigTest, ReadsTheTrioAndWritesBackInPlaceWithABackup) {
    // This Game.dat covers several rules. Names ignore case, and a repeated key keeps its first
    // value. CodeKey 0x123456789 keeps only its low 24 bits, 0x456789. The unreadable ThumWidth
    // takes its key default of 128, not the initial 96. The DLLObject value splits into a name and
    // a quoted parameter, with the note dropped.
    WriteFile(dir_ / "System/etc/Game.dat",
              Sjis("screenwidth=1024\r\nGameTitle=設定 テスト\r\nCodeKey=$123456789\r\nThumWidth=abc\r\n"
                   "MulBGMVolume=128\r\nOLDFILEPACKMBCSMODE=false\r\nConfigStartupSkip=maybe\r\n"
                   "ConfigForceWindowMode=True\r\nDLLObject[2]=plug.dll , \"A,B\" // note\r\n"
                   "DefaultFont=\r\nScreenHeight=480\r\nScreenHeight=999\r\n"));
    // The factory file fills factory, not live. Keys it lacks take their key defaults there, so
    // MessageSpeed is 20.
    WriteFile(dir_ / "System/etc/Config.txt", "FPSLimit=60\r\nBGMVolume=200\r\n");
    // The player file mixes valid keys, bad or out-of-range values, a foreign key and a line
    // without "=", all of which the rewrite must keep or correct in place.
    const std::string player = Sjis(
        "// my settings\r\nfullscreen=5\r\nFPSLimit=fast\r\nFont[0].Name=NONE\r\nFont[1].Name=ＭＳ 明朝\r\n"
        "Font[1].StyleColor=$FF8040\r\nforeign=keep\r\nActorVolume[3]=255\r\nActorVolume[4]=100\r\n"
        "ActorMute[4]=0\r\nCacheSize=$100\r\nno equals sign\r\nMessageAlpha=99999999999\r\n");
    WriteFile(dir_ / "GameData/System/config.txt", player);

    // Game.dat and the factory file are read first, and then the player file is applied on top of
    // live.
    ASSERT_TRUE(ReadGameSettings(files, live, factory));
    ReadConfig(files, live, kPlayer);
    const TSystemData& s = live;
    EXPECT_EQ(s.ScreenWidth, 1024);
    EXPECT_EQ(s.ScreenHeight, 480);  // the first line wins
    EXPECT_EQ(s.GameTitle, Sjis("設定 テスト"));
    EXPECT_EQ(s.CodeKey, 0x456789);
    EXPECT_EQ(s.ThumWidth, 128);
    EXPECT_EQ(s.ThumHeight, 96);
    EXPECT_EQ(s.MulBGMVolume, 128);
    EXPECT_FALSE(s.OldFilePackMBCSMode);
    EXPECT_TRUE(s.ConfigStartupSkip);
    EXPECT_TRUE(s.ConfigForceWindowMode);
    EXPECT_EQ(s.DLLObject[2].Name, "plug.dll");
    EXPECT_EQ(s.DLLObject[2].Param, "A,B");
    EXPECT_EQ(s.DefaultFont, Sjis("ＭＳ ゴシック"));
    EXPECT_EQ(s.QuickSaveCount, 8);

    EXPECT_EQ(factory.FPSLimit, 60);
    EXPECT_EQ(factory.BGMVolume, 200);
    EXPECT_EQ(factory.MessageSpeed, 20);

    // fullscreen=5 comes back as 1, and FPSLimit=fast falls back to 40.
    EXPECT_EQ(s.FullScreen, 1);
    EXPECT_EQ(s.FPSLimit, 40);
    // A font name of NONE reads as empty, and it is written back as "none".
    EXPECT_EQ(s.Font[0].Name, "");
    EXPECT_EQ(s.Font[1].Name, Sjis("ＭＳ 明朝"));
    EXPECT_EQ(s.Font[1].StyleColor, 0xFF8040);
    EXPECT_EQ(s.ActorVolume[4], 100);
    // $100 is read as hexadecimal, giving 256.
    EXPECT_EQ(s.CacheSize, 256);
    EXPECT_EQ(s.MessageAlpha, 255);  // out of 32-bit range: the default

    live.ActorMute[5] = 1;
    // The write keeps the previous file as config.txt.bak and leaves no .tmp file behind. Lines
    // keep their places and names take the record's spelling. ActorVolume entries at 255 and
    // ActorMute entries at 0 are dropped, while other keys, such as Font[2].Name, are written even
    // at their defaults.
    ASSERT_TRUE(WriteConfig(files, live, kPlayer));
    EXPECT_EQ(Read("GameData/System/config.txt.bak"), player);
    TSettingsText written(Read("GameData/System/config.txt"));
    ASSERT_GT(written.LineCount(), 12u);
    EXPECT_EQ(written.Line(0), "// my settings");
    EXPECT_EQ(written.Line(1), "FullScreen=1");
    EXPECT_EQ(written.Line(3), "Font[0].Name=none");
    EXPECT_EQ(written.Line(5), "Font[1].StyleColor=$FF8040");
    EXPECT_EQ(written.Line(6), "foreign=keep");
    EXPECT_EQ(written.Line(7), "ActorVolume[4]=100");  // ActorVolume[3] at 255 is gone
    EXPECT_EQ(written.Line(8), "CacheSize=256");        // ActorMute[4] at 0 is gone
    EXPECT_EQ(written.Line(9), "no equals sign");
    EXPECT_EQ(written.Text("Font[2].Name", ""), "none");
    // Colors are written as $ followed by six hex digits.
    EXPECT_EQ(written.Text("Font[3].StyleColor", ""), "$000000");
    EXPECT_EQ(written.Text("ActorMute[5]", ""), "1");
    EXPECT_FALSE(written.Find("ActorVolume[0]"));
    EXPECT_FALSE(written.Find("ActorMute[0]"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "GameData/System/config.txt.tmp"));

    // Reading the written file into a fresh record must give back the same configuration keys.
    const std::string before = ConfigText(live);
    live = TSystemData();
    ReadConfig(files, live, kPlayer);
    EXPECT_EQ(ConfigText(live), before);
}

// Files saved by a UTF-8 editor begin with a byte-order mark; the first key
// behind it still counts.
TEST_F(SystemConfigTest, AByteOrderMarkDoesNotHideTheFirstKey) {
    // Both readers skip a leading UTF-8 byte-order mark, so the first key behind it is found.
    const std::string bom = "\xEF\xBB\xBF";
    WriteFile(dir_ / "System/etc/Game.dat", bom + "ScreenWidth=1024\r\nScreenHeight=768\r\n");
    WriteFile(dir_ / "GameData/System/config.txt", bom + "FPSLimit=60\r\nBGMVolume=7\r\n");
    ASSERT_TRUE(ReadGameSettings(files, live, factory));
    ReadConfig(files, live, kPlayer);
    EXPECT_EQ(live.ScreenWidth, 1024);
    EXPECT_EQ(live.ScreenHeight, 768);
    EXPECT_EQ(live.FPSLimit, 60);
    EXPECT_EQ(live.BGMVolume, 7);
    // Written back, the file keeps the key once, without the mark.
    ASSERT_TRUE(WriteConfig(files, live, kPlayer));
    const std::string written = Read("GameData/System/config.txt");
    EXPECT_TRUE(written.starts_with("FPSLimit=60\r\n")) << written;
    EXPECT_EQ(TSettingsText(written).Int("BGMVolume", -1), 7);
}

TEST_F(SystemConfigTest, WritingMakesMissingFoldersAndAFailureKeepsTheOldFile) {
    live.FPSLimit = 60;
    // The missing GameData/System folders are created. With no earlier file there is nothing to
    // back up.
    ASSERT_TRUE(WriteConfig(files, live, kPlayer));
    EXPECT_NE(Read("GameData/System/config.txt").find("FPSLimit=60\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "GameData/System/config.txt.bak"));

    // A folder where the file should be cannot be replaced: the write fails,
    // is reported, and nothing is lost.
    std::filesystem::create_directories(dir_ / "Other/config.txt/inside");
    EXPECT_FALSE(WriteConfig(files, live, "Other\\config.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Other/config.txt/inside"));
    // The temporary file is removed after a failed write as well.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Other/config.txt.tmp"));
}

TEST_F(SystemConfigTest, VoiceListsDecideTheActorOfASpeaker) {
    WriteFile(dir_ / "system/voice/voicedata.dat",
              Sjis("act[0]=ヒロイン, 妹\t// the leads\r\nACT[2]=Taro,,Jiro\r\nact[5]=*\r\n"));
    ReadVoiceData(files, live);
    const TSystemData& s = live;
    EXPECT_EQ(s.Actors[0], (std::vector<std::string>{Sjis("ヒロイン"), Sjis("妹")}));
    struct Case {
        std::string speaker;
        int actor;
    } cases[] = {{Sjis("ヒロイン"), 0}, {Sjis("妹"), 0}, {"taro", 2}, {"JIRO", 2}, {"Hanako", 5}};
    for (const Case& c : cases) EXPECT_EQ(s.ActorOf(c.speaker), c.actor) << c.speaker;

    // Reading again replaces all earlier lists. With no * entry, an unlisted speaker now gets 31.
    WriteFile(dir_ / "system/voice/voicedata.dat", "act[1]=Taro\r\n");
    ReadVoiceData(files, live);
    EXPECT_EQ(s.ActorOf("Hanako"), 31);
    EXPECT_TRUE(s.Actors[0].empty());
}

TEST(SystemConfigSplit, DLLObjectValuesAndLists) {
    struct Case {
        const char* value;
        const char* name;
        const char* param;
    } cases[] = {
        {"", "", ""},
        {"plug.dll", "plug.dll", ""},
        {" plug.dll\t, obj ", "plug.dll", "obj"},
        {"plug.dll,f(a,b),third", "plug.dll", "f(a,b)"},
        {"\"my plug.dll\",\"x, y\"", "my plug.dll", "x, y"},
        {"plug.dll//,commented", "plug.dll", ""},
        {"\"a//b\",c", "a//b", "c"},
    };
    // SplitDLLObject trims spaces and tabs and splits at the first comma outside quotes and
    // parentheses. It drops anything after a later comma, strips quotes, and ends the value at //
    // unless the // is inside quotes.
    for (const Case& c : cases) {
        TDLLObjectSetting s = SplitDLLObject(c.value);
        EXPECT_EQ(s.Name, c.name) << c.value;
        EXPECT_EQ(s.Param, c.param) << c.value;
    }
    // Two-byte characters stay whole; a lead byte cut off at the end is kept.
    EXPECT_EQ(SplitSettingList(Sjis("ソ,a") + "\x83"), (std::vector<std::string>{Sjis("ソ"), "a\x83"}));
}

}  // namespace
}  // namespace vek
