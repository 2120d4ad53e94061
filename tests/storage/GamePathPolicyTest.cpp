// The gate for script-named files: a table of paths read and written in a
// small game folder that holds packs, a library folder, links that lead out
// of the folder and back into it, and a name whose second byte is "\".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRefused = "(refused)";
constexpr const char* kMissing = "(missing)";

struct Case {
    std::string path;  // UTF-8 here, handed over in Shift-JIS
    const char* expected;  // the host path under the game folder, or a mark
};

class GamePathPolicyTest : public ::testing::Test {
protected:
    GamePathPolicyTest() {
        game_.WriteFile("GameData/data0.pack", "pack");
        game_.WriteFile("GameData/data0.hash", "hash");
        game_.WriteFile("GameData/config.txt", "x=1");
        game_.WriteFile("GameData/sub/keep.txt", "");
        game_.WriteFile("SaveData/Notes.TXT", "notes");
        game_.WriteFile("DLL/lib.so", "lib");
        game_.WriteFile("表.txt", "sjis");
        outside_.WriteFile("secret.txt", "secret");
        fs::create_directory_symlink(outside_.Path(), game_ / "out");
        fs::create_symlink(outside_ / "secret.txt", game_ / "link.txt");
        fs::create_symlink(game_ / "SaveData/Notes.TXT", game_ / "inner.txt");
        fs::create_directory_symlink(game_ / "GameData", game_ / "packs");
    }

    void Expect(const Case& k, const TGamePath& r) {
        const bool found = k.expected != kRefused && k.expected != kMissing;
        EXPECT_EQ(r.hostPath, found ? game_ / k.expected : std::string()) << k.path;
        EXPECT_EQ(r.refusal.empty(), k.expected != kRefused) << k.path << ": " << r.refusal;
    }

    test::TempFolder game_{"vek-game"};
    test::TempFolder outside_{"vek-outside"};
    TLooseFiles files_{game_.Path()};
    TGamePathPolicy policy_{files_, game_.Path()};
};

TEST_F(GamePathPolicyTest, Reads) {
    const Case cases[] = {
        {"savedata\\notes.txt", "SaveData/Notes.TXT"},
        {"SaveData/Notes.TXT", "SaveData/Notes.TXT"},
        {".\\SaveData\\\\NOTES.txt", "SaveData/Notes.TXT"},
        {"SaveData", "SaveData"},
        {"表.txt", "表.txt"},  // 表 is 0x95 0x5C in Shift-JIS
        {"GameData\\data0.pack", "GameData/data0.pack"},  // reading the packs is harmless
        {"nothing.txt", kMissing},
        {"SaveData\\nothing.txt", kMissing},
        {"", kRefused},
        {".", kRefused},
        {std::string("Save\0Data\\Notes.TXT", 19), kRefused},
        {"/etc/passwd", kRefused},
        {"\\etc\\passwd", kRefused},
        {"C:\\Windows\\win.ini", kRefused},
        {"c:Notes.TXT", kRefused},
        {"..\\secret.txt", kRefused},
        {"SaveData\\..\\..\\secret.txt", kRefused},
        {"link.txt", kRefused},    // a link to a file outside
        {"inner.txt", kRefused},   // a link, even one that stays inside
        {"out\\secret.txt", kRefused},  // a linked folder outside
    };
    for (const Case& k : cases) Expect(k, policy_.ForRead(Utf8ToSjis(k.path)));
}

TEST_F(GamePathPolicyTest, Writes) {
    const Case cases[] = {
        {"SaveData\\new.txt", "SaveData/new.txt"},
        {"savedata\\NOTES.txt", "SaveData/Notes.TXT"},  // the file there, in its own case
        {"gamedata\\config.txt", "GameData/config.txt"},
        {"GameData\\data.txt", "GameData/data.txt"},
        {"表.txt", "表.txt"},
        {"SaveData//./new.txt", "SaveData/new.txt"},
        {"GameData\\sub\\data0.pack", "GameData/sub/data0.pack"},  // only the packs beside the game's
        {"GameData\\data0.pack", kRefused},
        {"gamedata\\DATA12.PACK", kRefused},
        {"GameData\\data0.hash", kRefused},
        {"SaveData\\my.hash", kRefused},
        {"x.HASH", kRefused},
        {"DLL\\lib.so", kRefused},
        {"dll/new.so", kRefused},
        {"packs\\data0.pack", kRefused},  // a linked folder that leads to the packs
        {"packs\\new.txt", "packs/new.txt"},
        {"out\\new.txt", kRefused},
        {"link.txt", kRefused},
        {"inner.txt", kRefused},
        {"nofolder\\new.txt", kRefused},
        {"SaveData", kRefused},
        {"..\\new.txt", kRefused},
        {"SaveData\\..\\..\\new.txt", kRefused},
        {"/tmp/new.txt", kRefused},
        {"\\new.txt", kRefused},
        {"C:new.txt", kRefused},
        {"c:\\new.txt", kRefused},
        {std::string("Save\0Data\\new.txt", 17), kRefused},
        {"", kRefused},
        {".\\", kRefused},
    };
    for (const Case& k : cases) Expect(k, policy_.ForWrite(Utf8ToSjis(k.path)));
}

// The game folder as \gcd gives it ("\" between the components) leads
// into the game; anything else absolute stays refused.
TEST_F(GamePathPolicyTest, AbsolutePathsOfTheGameFolder) {
    std::string folder = fs::canonical(game_.Path()).string();
    for (char& ch : folder)
        if (ch == '/') ch = '\\';
    const Case reads[] = {
        {folder + "\\SaveData\\notes.txt", "SaveData/Notes.TXT"},
        {folder + "\\..\\vek-outside\\secret.txt", kRefused},
        {folder + "\\", kRefused},
        {folder + "x\\SaveData\\notes.txt", kRefused},
        {"\\" + folder.substr(1, 3) + "\\notes.txt", kRefused},
    };
    for (const Case& k : reads) Expect(k, policy_.ForRead(Utf8ToSjis(k.path)));
    const Case writes[] = {
        {folder + "\\SaveData\\new.txt", "SaveData/new.txt"},
        {folder + "\\GameData\\data0.pack", kRefused},
    };
    for (const Case& k : writes) Expect(k, policy_.ForWrite(Utf8ToSjis(k.path)));
}

TEST(GamePathWrite, WritesAtomicallyAndLeavesRefusedFilesAlone) {
    test::TestSandbox game;
    TLooseFiles& files = game.Files().Loose();
    game.WriteFile("GameData/data0.pack", "pack");
    game.WriteFile("SaveData/Notes.TXT", "old");

    EXPECT_TRUE(WriteGameFile(files, "savedata\\notes.txt", "new"));
    EXPECT_EQ(game.ReadFile("SaveData/Notes.TXT"), "new");
    EXPECT_FALSE(fs::exists(game / "SaveData/Notes.TXT.tmp"));
    EXPECT_TRUE(WriteGameFile(files, "SaveData\\Fresh.txt", "fresh"));
    EXPECT_EQ(game.ReadFile("SaveData/Fresh.txt"), "fresh");
    // A file written now is found by the next lookup.
    EXPECT_EQ(ResolveGamePathForRead(files, "savedata\\fresh.TXT").value_or(""), "SaveData/Fresh.txt");

    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteGameFile(files, "GameData\\data0.pack", "overwritten"));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.ReadFile("GameData/data0.pack"), "pack");
    EXPECT_EQ(told, "vek: refused the game path \"GameData\\data0.pack\": pack archives are not written by scripts\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResolveGamePathForWrite(files, "..\\x.txt"), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vek: refused the game path \"..\\x.txt\": \"..\" is refused\n");
}

}  // namespace
}  // namespace vek
