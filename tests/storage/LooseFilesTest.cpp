/*
 * Tests that TLooseFiles maps a game path to a host path under its root folder, with backslashes
 * or slashes, any letter case and Shift-JIS names. FindFile answers only regular files, while Find
 * also answers folders. Empty paths, ".." steps and paths running on past a file give an empty
 * string. When two host names fold alike, the exact case wins, else the smaller host name.
 * PathForNewFile reuses an existing name, else keeps the game's spelling, and refuses paths that
 * leave the root.
 */
#include "storage/LooseFiles.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace vek {
namespace {

TEST(LooseFiles, MatchesEveryComponentWithoutRegardToCase) {
    test::TempFolder dir;
    test::WriteFile(dir / "GameData/System/Config.txt", "x");
    test::WriteFile(dir / "画像/ソ.BMP", "y");  // UTF-8 on disk, Shift-JIS in the game
    TLooseFiles loose(dir.Path());
    EXPECT_EQ(loose.FindFile("gamedata\\SYSTEM\\config.TXT"), dir / "GameData/System/Config.txt");
    // The last component's trail byte 0x5C is the byte of "\", so it must not be taken as a
    // separator.
    EXPECT_EQ(loose.FindFile("\x89\xE6\x91\x9C\\\x83\x5C.bmp"), dir / "画像/ソ.BMP");
    // A "." step is dropped, while ".." below is refused even though it would come back inside the
    // root.
    EXPECT_EQ(loose.FindFile("GameData/./System/Config.txt"), dir / "GameData/System/Config.txt");
    EXPECT_EQ(loose.FindFile("GameData\\System"), "");  // a folder is not a file
    // The same path that FindFile refuses as a folder is answered by Find.
    EXPECT_EQ(loose.Find("GameData\\System"), dir / "GameData/System");
    EXPECT_EQ(loose.FindFile("GameData\\..\\GameData\\System\\Config.txt"), "");
    EXPECT_EQ(loose.FindFile("GameData\\System\\Config.txt\\x"), "");
    EXPECT_EQ(loose.FindFile(""), "");
}

TEST(LooseFiles, PrefersTheExactCaseWhenTwoNamesFoldAlike) {
    test::TempFolder dir;
    test::WriteFile(dir / "a.txt", "lower");
    test::WriteFile(dir / "A.txt", "upper");
    TLooseFiles loose(dir.Path());
    EXPECT_EQ(loose.FindFile("A.txt"), dir / "A.txt");
    EXPECT_EQ(loose.FindFile("a.txt"), dir / "a.txt");
    // Neither host name matches exactly, so the smaller one wins: 'A' is 0x41 and 'a' is 0x61.
    EXPECT_EQ(loose.FindFile("A.TXT"), dir / "A.txt");  // the smaller host name
}

TEST(LooseFiles, ANewFileKeepsAnExistingNameElseTheGamesCase) {
    test::TempFolder dir;
    test::WriteFile(dir / "SaveData/Save01.svd", "old");
    TLooseFiles loose(dir.Path());
    EXPECT_EQ(loose.PathForNewFile("savedata\\SAVE01.SVD"), dir / "SaveData/Save01.svd");
    // The lookup above listed SaveData, so this miss comes from that listing.
    EXPECT_EQ(loose.FindFile("savedata\\save02.svd"), "");  // listing now cached
    const std::string fresh = loose.PathForNewFile("savedata\\Save02.svd");
    EXPECT_EQ(fresh, dir / "SaveData/Save02.svd");
    test::WriteFile(fresh, "new");
    // The file was written behind TLooseFiles' back, so a miss must lead to listing the folder
    // again.
    EXPECT_EQ(loose.FindFile("SAVEDATA\\SAVE02.SVD"), fresh);  // the folder was listed again
    // A folder that does not exist yet takes the game's spelling, and the Shift-JIS name becomes
    // UTF-8 on disk.
    EXPECT_EQ(loose.PathForNewFile("NewDir\\\x83\x5C.txt"), dir / "NewDir/ソ.txt");
    EXPECT_EQ(loose.PathForNewFile("..\\escape.txt"), "");
}

}  // namespace
}  // namespace vek
