/*
 * Tests for TDataFiles, which opens numbered pack slots in a sandbox's GameData folder and reads
 * entries from them, from loose files and from pseudo-files. The fixture's Pack builds a slot file
 * with TFilePackWriter, and each test must call it before OpenPacks. Text reads a name back
 * through Open. The tests cover slot precedence, name resolution, the loose-file rules, the file
 * memory cache, checksum handling and error reporting.
 */
#include "storage/DataFile.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "base/ErrorLog.h"
#include "storage/LooseFiles.h"
#include "storage/PackWriter.h"
#include "storage/uCache.h"

namespace vek {
namespace {

class DataFileTest : public ::testing::Test {
protected:
    // Writes slot N as GameData/dataN.pack with the given format version; the ASSERTs inside this
    // void helper only return from the helper, so a failed build surfaces as a failure rather than
    // stopping the test.
    void Pack(int slot, std::vector<std::pair<std::string, std::string>> entries, int version = 30) {
        TFilePackWriter w;
        TFilePackOptions options;
        options.version = version;
        std::filesystem::create_directories(dir_ / "GameData");
        ASSERT_TRUE(w.Begin(dir_ / ("GameData/data" + std::to_string(slot) + ".pack"), options));
        for (auto& [name, text] : entries) ASSERT_TRUE(w.Add(name, test::Bytes(text)));
        ASSERT_TRUE(w.Finish());
    }

    std::string Text(std::string_view name) {
        auto s = files.Open(name);
        return s ? std::string(s->Buffer().begin(), s->Buffer().end()) : std::string("<none>");
    }

    test::TestSandbox dir_{"vek-datafile"};
    // Declared after dir_ because members are initialised in declaration order, so the sandbox
    // exists before its files are taken.
    TDataFiles& files = dir_.Files();
};

TEST_F(DataFileTest, HigherSlotsWinAndNamesResolveInAnyForm) {
    // Slots 3 and 7 hold the same name in different case; the read below must return slot 7's
    // text.
    Pack(3, {{"img\\a.bmp", "slot3"}, {"only3.txt", "three"}}, 10);
    Pack(7, {{"Img\\A.bmp", "slot7"}}, 20);
    ASSERT_TRUE(files.OpenPacks("GameData\\")) << files.LastError();
    EXPECT_TRUE(files.SlotInUse(3));
    EXPECT_TRUE(files.SlotInUse(7));
    EXPECT_FALSE(files.SlotInUse(0));
    EXPECT_FALSE(files.SlotInUse(16));
    EXPECT_EQ(Text("img\\a.bmp"), "slot7");
    // Resolve gives back the normalised request, not the stored spelling: the leading "/" and the
    // doubled separator go and the case typed is kept.
    EXPECT_EQ(files.Resolve("/IMG//A.BMP"), "IMG\\A.BMP");
    // "sys/../" cancels out, leaving ONLY3.txt, which only slot 3 holds.
    EXPECT_EQ(Text("sys/../ONLY3.txt"), "three");
    EXPECT_EQ(files.Resolve("missing.txt"), "");
    EXPECT_EQ(files.Open("missing.txt"), nullptr);
    EXPECT_EQ(files.Resolve(""), "");
    // The folder passed with a trailing backslash is reported with a forward slash.
    EXPECT_EQ(files.PackFolder(), "GameData/");
}

TEST_F(DataFileTest, ALooseScriptHidesItsNameAndLooseFilesStopAfterSetup) {
    Pack(0, {{"StartUp.s", "packed"}, {"a.txt", "packed a"}});
    test::WriteFile(dir_ / "startup.S", "loose");
    test::WriteFile(dir_ / "Loose.txt", "loose only");
    test::WriteFile(dir_ / "A.TXT", "loose a");
    ASSERT_TRUE(files.OpenPacks("GameData\\"));
    // A loose "startup.S" hides the packed script of the same folded name entirely: it neither
    // resolves nor opens.
    EXPECT_EQ(files.Resolve("StartUp.s"), "");
    EXPECT_EQ(files.Open("StartUp.s"), nullptr);
    EXPECT_EQ(Text("a.txt"), "packed a");  // packs come before loose files when reading
    EXPECT_EQ(Text("loose.txt"), "loose only");

    // After setup: the name still resolves, but only packs and pseudo-files are read.
    files.SetPseudoFiles([](const std::string& n) { return n == "$$$screen"; },
                         [](const std::string& n) {
                             return n == "$$$screen" ? std::make_unique<TMemoryStream>(test::Bytes("pseudo")) : nullptr;
                         });
    // From here Resolve still finds loose names, but Open serves them no longer.
    files.SetLooseFilesAllowed(false);
    EXPECT_EQ(files.Resolve("loose.txt"), "loose.txt");
    EXPECT_EQ(files.Open("loose.txt"), nullptr);
    EXPECT_EQ(Text("$$$screen"), "pseudo");
    EXPECT_EQ(Text("a.txt"), "packed a");
}

TEST_F(DataFileTest, SmallFilesAreServedFromTheFileMemoryCache) {
    Pack(0, {{"small.txt", "cached"}});
    ASSERT_TRUE(files.OpenPacks("GameData"));
    TFileMemoryCache* cache = files.FileCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(Text("small.txt"), "cached");
    // Reads before a capacity is set go uncached.
    EXPECT_EQ(cache->Count(), 0u);  // capacity 0 until the settings apply
    files.SetFileCacheCapacity(1 << 20);
    EXPECT_EQ(Text("small.txt"), "cached");
    ASSERT_EQ(cache->Count(), 1u);
    auto s = files.Open("SMALL.TXT");
    // Writing into the returned buffer must not reach the cached copy, as the next read shows.
    s->Buffer()[0] = 'X';  // the caller's copy is its own
    EXPECT_EQ(Text("small.txt"), "cached");
    // Three reads since the capacity was set: the first load counts one hit and each later read
    // adds one.
    EXPECT_EQ(cache->Items()[0].hitCount, 3);
    files.FlushFileCache();
    EXPECT_EQ(cache->Count(), 0u);
    files.ClosePacks();
    // Closing the packs also drops the file memory cache.
    EXPECT_EQ(files.FileCache(), nullptr);
}

TEST_F(DataFileTest, AFlippedByteFiresTheChecksumHandlerWhenCheckingIsOn) {
    const auto data = test::Pattern(5000, 4, 256);
    Pack(0, {{"data.bin", std::string(data.begin(), data.end())}});
    std::string path = dir_ / "GameData/data0.pack";
    auto bytes = test::ReadFile(path);
    // Flips one bit inside the written pack so that the stored checksum no longer matches.
    bytes[20] ^= 0x01;
    test::WriteFile(path, bytes);
    ASSERT_TRUE(files.OpenPacks("GameData\\"));
    std::vector<std::string> failures;
    files.SetChecksumFailureHandler([&](const std::string& name) { failures.push_back(name); });
    // The result is not checked: with checking off, damaged data may come back or fail to expand.
    files.Open("data.bin");  // unchecked: the damage goes unnoticed (or fails to expand)
    EXPECT_TRUE(failures.empty());
    files.SetChecksumCheck(true);
    EXPECT_EQ(files.Open("data.bin"), nullptr);
    EXPECT_EQ(failures, std::vector<std::string>{"data.bin"});
}

// Without a handler a mismatch is printed and asks the frame loop to end
// the program; the read itself delivers nothing and never exits.
TEST_F(DataFileTest, WithoutAHandlerAChecksumMismatchRequestsTheEnd) {
    Pack(0, {{"data.bin", std::string(64, 'q')}});
    std::string path = dir_ / "GameData/data0.pack";
    auto bytes = test::ReadFile(path);
    // Damages the pack while no checksum failure handler is installed.
    bytes[3] ^= 0x01;
    test::WriteFile(path, bytes);
    files.OpenPacks("GameData\\");
    files.SetChecksumCheck(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(files.Open("data.bin"), nullptr);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("checksum of pack entry data.bin"), std::string::npos) << printed;
    EXPECT_TRUE(FatalExitRequested());
}

TEST_F(DataFileTest, OpenPacksFailsOnADamagedSlotOrWhenNoneExists) {
    // The sandbox holds no pack yet.
    EXPECT_FALSE(files.OpenPacks("GameData\\"));
    EXPECT_NE(files.LastError().find("no pack"), std::string::npos);
    Pack(0, {{"a", "a"}});
    // One unreadable slot fails the whole OpenPacks call even though slot 0 is sound, and the
    // error names that file.
    test::WriteFile(dir_ / "GameData/data5.pack", "not a pack at all, just text that is long enough");
    EXPECT_FALSE(files.OpenPacks("GameData\\"));
    EXPECT_NE(files.LastError().find("data5.pack"), std::string::npos) << files.LastError();
    EXPECT_FALSE(files.SlotInUse(5));
}

TEST_F(DataFileTest, AReadFailureIsLoggedWithTheName) {
    Pack(0, {{"broken.txt", std::string(3000, 'b')}});
    ASSERT_TRUE(files.OpenPacks("GameData\\"));
    // Cut the pack file's data after opening: the read runs past the end.
    std::filesystem::resize_file(dir_ / "GameData/data0.pack", 10);
    // Earlier errors are cleared so that the last logged line can only come from this read, and
    // they are cleared again afterwards.
    ClearErrors();
    EXPECT_EQ(files.Open("broken.txt"), nullptr);
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_NE(ErrorLines().back().find("broken.txt"), std::string::npos);
    ClearErrors();
}

}  // namespace
}  // namespace vek
