// End-to-end tests of the vekpack program: build, list, extract and verify
// packs of a generated tree, then open them through the data-file layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../storage/TestFiles.h"
#include "base/ShiftJis.h"
#include "storage/DataFile.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// Runs vekpack with stdout and stderr sent to outputFile, and returns its exit status. The status
// is -1 when the program did not exit normally, for example on a crash.
int RunVekPack(const std::string& args, const std::string& outputFile) {
    const std::string command = std::string(VEK_BINARY_DIR) + "/vekpack " + args + " >" + outputFile + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Output(const std::string& file) {
    const auto bytes = test::ReadFile(file);
    return std::string(bytes.begin(), bytes.end());
}

class VekPackTest : public ::testing::Test {
protected:
    // One tree is built for the whole suite: a name that needs Shift-JIS, an empty file, a 3 MiB
    // file and 2500 small scripts of 0 to 299 bytes. Game.dat brings the count to 2504 entries.
    static void SetUpTestSuite() {
        tree_ = new test::TempFolder("vekpack-tree");
        const std::string src = *tree_ / "src";
        test::WriteFile(src + "/System/etc/Game.dat", "Title=Test\r\n");
        test::WriteFile(src + "/画像/ソース.bmp", test::Pattern(700, 1, 256));  // trail byte 0x5C in ソ
        test::WriteFile(src + "/empty.txt", std::vector<uint8_t>{});
        test::WriteFile(src + "/Large.bin", test::Pattern(3 << 20, 2));
        for (int i = 0; i < 2500; ++i)
            test::WriteFile(src + "/many/f" + std::to_string(i) + ".s", test::Pattern(static_cast<size_t>(i % 300), i));
    }
    static void TearDownTestSuite() {
        delete tree_;
        tree_ = nullptr;
    }

    // The source tree is shared by all the tests, while work_ is made anew for each test so that
    // packs and logs do not carry over.
    static test::TempFolder* tree_;
    test::TestSandbox work_{"vekpack"};
};

test::TempFolder* VekPackTest::tree_ = nullptr;

TEST_F(VekPackTest, EveryVersionListsExtractsAndVerifiesByteIdentical) {
    const std::string src = *tree_ / "src";
    const std::string log = work_ / "log.txt";
    // Each version is built, then verified, listed and extracted. The build must also leave a
    // .hash file beside the pack.
    for (int version : {1, 2, 3}) {
        SCOPED_TRACE(version);
        const std::string pack = work_ / ("v" + std::to_string(version) + "/data0.pack");
        ASSERT_EQ(RunVekPack("build " + pack + " " + src + " --version " + std::to_string(version), log), 0)
            << Output(log);
        EXPECT_TRUE(fs::exists(work_ / ("v" + std::to_string(version) + "/data0.hash")));
        ASSERT_EQ(RunVekPack("verify " + pack, log), 0) << Output(log);
        ASSERT_EQ(RunVekPack("list " + pack, log), 0) << Output(log);
        const std::string listing = Output(log);
        EXPECT_NE(listing.find("画像\\ソース.bmp"), std::string::npos);
        // 2500 scripts plus Game.dat, the picture, empty.txt and Large.bin make 2504.
        EXPECT_NE(listing.find("2504 entries"), std::string::npos);
        EXPECT_NE(listing.find(" ok "), std::string::npos);

        const std::string dest = work_ / ("x" + std::to_string(version));
        ASSERT_EQ(RunVekPack("extract " + pack + " " + dest, log), 0) << Output(log);
        // Version 1.0 keeps names folded: its tree comes back in lower case.
        const std::string diff = "diff -r " + (version == 1 ? "--ignore-file-name-case " : std::string()) + src +
                                 " " + dest + " >" + log + " 2>&1";
        EXPECT_EQ(std::system(diff.c_str()), 0) << Output(log);
        // Both spellings are added up because version 1 lowers the name, so the test passes
        // whichever name holds the 3 MiB.
        EXPECT_EQ(test::ReadFile(dest + "/large.bin").size() + test::ReadFile(dest + "/Large.bin").size(), 3u << 20);
    }
}

TEST_F(VekPackTest, TheEngineReadsEveryEntryOfThePacksItBuilds) {
    const std::string src = *tree_ / "src";
    const std::string log = work_ / "log.txt";
    // Two packs of different versions, numbered 3 and 7, are opened together through the engine's
    // data-file layer.
    ASSERT_EQ(RunVekPack("build " + (work_ / "GameData/data3.pack") + " " + src + " --version 1", log), 0) << Output(log);
    ASSERT_EQ(RunVekPack("build " + (work_ / "GameData/data7.pack") + " " + src + " --version 3", log), 0) << Output(log);
    TDataFiles files;
    // The folder is relative, so it must lead to work_'s GameData, where the two packs were just
    // built.
    ASSERT_TRUE(files.OpenPacks("GameData\\")) << files.LastError();
    // With checksums on, every Open below also checks the entry, not just its bytes.
    files.SetChecksumCheck(true);
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        // Entries are looked up by their Shift-JIS names with backslash separators, the form the
        // engine uses.
        std::string name = Utf8ToSjis(rel);
        for (char& c : name) c = c == '/' ? '\\' : c;  // none of these names has a trail byte '/'
        auto stream = files.Open(name);
        ASSERT_NE(stream, nullptr) << rel;
        EXPECT_EQ(stream->Buffer(), test::ReadFile(entry.path().string())) << rel;
    }
}

TEST_F(VekPackTest, RefusesWhatItCannotDoAndSaysSoInItsExitStatus) {
    const std::string log = work_ / "log.txt";
    // Usage errors, including an unknown version such as 4, end with status 2. Failures while
    // working end with 1.
    EXPECT_EQ(RunVekPack("", log), 2);
    EXPECT_EQ(RunVekPack("frobnicate x", log), 2);
    EXPECT_EQ(RunVekPack("build only-one-arg", log), 2);
    EXPECT_EQ(RunVekPack("build out.pack dir --version 4", log), 2);
    EXPECT_EQ(RunVekPack("build " + (work_ / "out.pack") + " " + (work_ / "missing"), log), 1);
    EXPECT_NE(Output(log).find("not a folder"), std::string::npos);

    test::WriteFile(work_ / "odd/emoji-\xF0\x9F\x98\x80.txt", "x");  // no Shift-JIS form
    EXPECT_EQ(RunVekPack("build " + (work_ / "odd.pack") + " " + (work_ / "odd"), log), 1);
    EXPECT_NE(Output(log).find("Shift-JIS"), std::string::npos);
    // A file that is not a pack fails to list, with status 1.
    EXPECT_EQ(RunVekPack("list " + (work_ / "log.txt"), log), 1);

    // A flipped byte in an entry: verify fails, naming it.
    test::WriteFile(work_ / "one/data.bin", test::Pattern(4000, 5, 256));
    const std::string pack = work_ / "one.pack";
    ASSERT_EQ(RunVekPack("build " + pack + " " + (work_ / "one"), log), 0);
    auto bytes = test::ReadFile(pack);
    // The test expects byte 100 to fall inside data.bin's stored bytes, so verify must name that
    // entry.
    bytes[100] ^= 0x20;
    test::WriteFile(pack, bytes);
    EXPECT_EQ(RunVekPack("verify " + pack, log), 1);
    EXPECT_NE(Output(log).find("checksum of data.bin"), std::string::npos) << Output(log);
    // Extracting the damaged entry by name also fails.
    EXPECT_EQ(RunVekPack("extract " + pack + " " + (work_ / "out") + " data.bin", log), 1);
}

}  // namespace
}  // namespace vek
