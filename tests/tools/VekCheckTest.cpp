// End-to-end tests of the vekcheck program: the built demo passes, a game
// with planted faults has each one reported with its file and line in the
// text and in the JSON, and what no game should hold gives report lines,
// never a crash.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../TestSandbox.h"
#include "../sound/SoundFixtures.h"
#include "../storage/TestFiles.h"
#include "graphics/ImageCodecs.h"
#include "storage/uFilePack.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

struct CheckRun {
    int status = -1;
    std::string output;
    std::string json;
};

CheckRun RunVekCheck(const std::string& gameDir, const std::string& workDir, const std::string& options = "") {
    const std::string out = workDir + "/vekcheck.out", json = workDir + "/vekcheck.json";
    const std::string command = std::string(VEK_BINARY_DIR) + "/vekcheck " + gameDir + " --json " + json + options + " >" +
                                out + " 2>&1";
    const int status = std::system(command.c_str());
    CheckRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto text = test::ReadFile(out), js = test::ReadFile(json);
    r.output.assign(text.begin(), text.end());
    r.json.assign(js.begin(), js.end());
    return r;
}

// Every file under a folder with its size: what a read-only tool leaves as
// it was.
std::map<std::string, uintmax_t> Listing(const std::string& dir) {
    std::map<std::string, uintmax_t> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        files[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
    return files;
}

TEST(VekCheckTest, TheBuiltDemoHasNoErrorAndIsLeftUntouched) {
    const std::string demo = std::string(VEK_BINARY_DIR) + "/games/demo";
    if (!fs::exists(demo + "/GameData/data0.pack")) GTEST_SKIP() << "the demo is not built";
    test::TempFolder work("vekcheck-demo");
    const auto before = Listing(demo);
    const CheckRun r = RunVekCheck(demo, work.Path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("0 errors"), std::string::npos) << r.output;
    EXPECT_NE(r.json.find("\"error\": 0"), std::string::npos) << r.json;
    EXPECT_EQ(Listing(demo), before);
}

class VekCheckFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game_ = new test::TempFolder("vekcheck-faults");
        const std::string src = game_->Path() + "/src";
        test::WriteFile(src + "/System/etc/Game.dat",
                        "GameTitle=Faults\r\nDLLObject[0]=DLL\\Old.dll,old\r\nScreenWidht=640\r\n");
        // Line by line, this script plants these faults: 3 loads missing.png, 4 jumps to the
        // absent @@nowhere, 5 reaches @@here (which exists) and loads ok.png, 6 names the absent
        // @@gone, 7 calls its own @@top, 8 has a computed target, 9 is an unknown command, 10
        // includes apart.s, 11 is \zz under an img scope, 13 names a sound not packed, 15 a movie,
        // 17 a Flash file, 19 an empty folder and 20 a folder with files.
        test::WriteFile(src + "/StartUp.s",
                        "@@top\r\n"
                        "\\scp,bg\r\n"
                        "\\l,\"graphics\\missing.png\"\r\n"
                        "\\go,\"@@nowhere\",\"self\"\r\n"
                        "\\sub,@@here,\"scene.s\"\\l,\"graphics\\ok.png\"\r\n"
                        "\\jmp,@@gone,\"scene.s\"\r\n"
                        "\\sub,@@top,self\r\n"
                        "\\go,ResultStr[0],\"self\"\r\n"
                        "\\frobnicate,1\r\n"
                        "@@@apart.s\r\n"
                        // Object commands, read as the types in this file's scopes read them.
                        "\\zz,1\r\n"
                        "\\scp,snd[0]\r\n"
                        "\\l,\"sound\\gone.ogg\"\r\n"
                        "\\scp,show\r\n"
                        "\\l,\"intro.mpg\"\r\n"
                        "\\scp,flash\r\n"
                        "\\l,\"anim.swf\"\r\n"
                        "\\scp,path\r\n"
                        "\\a,\"nofolder\"\r\n"
                        "\\a,\"graphics\"\r\n");
        // Included, read before its includer: "self" is the includer.
        test::WriteFile(src + "/apart.s", "\\go,\"@@top\",\"self\"\r\n");
        test::WriteFile(src + "/scene.s", "@@here\r\n\\ret\r\n@@@nothere.s\r\n\\gvar,img,bg\r\n");
        // Packed here and written again loose into the game folder below, so the loose copy hides
        // it.
        test::WriteFile(src + "/hidden.s", "@@h\r\n");
        // A binary file named like a script: NUL bytes, lone lead bytes.
        std::vector<uint8_t> binary = test::Pattern(3000, 9, 256);
        std::fill(binary.begin(), binary.begin() + 10, 'A');
        binary[10] = 0;
        test::WriteFile(src + "/binary.s", binary);
        TBitmap picture(4, 3);
        test::WriteFile(src + "/graphics/ok.png", EncodePng(picture, TPngKind::Rgba));
        // It starts like a PNG but goes no further, so it must be reported as not decoding rather
        // than skipped.
        test::WriteFile(src + "/graphics/broken.png", std::string("\x89PNG not really"));
        std::vector<uint8_t> ogg = test::MakeOgg(test::Signal(44100, 2, 8000), 2, 44100);
        // Cutting the stream in half leaves an Ogg that no longer decodes.
        ogg.resize(ogg.size() / 2);
        test::WriteFile(src + "/sound/cut.ogg", ogg);
        // Its stored bytes get one bit flipped once the pack is built, which should make vekcheck
        // report a damaged entry.
        test::WriteFile(src + "/blob.bin", test::Pattern(4000, 5, 256));

        const std::string dir = game_->Path() + "/game";
        const std::string pack = dir + "/GameData/data0.pack";
        fs::create_directories(dir + "/GameData");
        const std::string build = std::string(VEK_BINARY_DIR) + "/vekpack build " + pack + " " + src + " --quiet";
        ASSERT_EQ(std::system(build.c_str()), 0);
        // One byte of blob.bin flipped where it is stored.
        TFilePack reader;
        ASSERT_TRUE(reader.Open(pack, false));
        const int k = reader.IndexOf("blob.bin");
        ASSERT_GE(k, 0);
        const auto offset = static_cast<size_t>(reader.Entry(static_cast<size_t>(k)).offset);
        auto bytes = test::ReadFile(pack);
        bytes[offset + 40] ^= 0x20;
        test::WriteFile(pack, bytes);
        // A second pack that is no pack at all.
        test::WriteFile(dir + "/GameData/data1.pack", test::Pattern(5000, 3, 256));
        test::WriteFile(dir + "/DLL/Old.dll", "MZ");
        test::WriteFile(dir + "/Extras/notes.txt", "a");
        // The two names differ only in letter case, which gives a warning on the second one.
        test::WriteFile(dir + "/Extras/NOTES.txt", "b");
        // Unpacked scripts: one beside its packed copy, one only loose.
        test::WriteFile(dir + "/hidden.s", "@@h\r\n");
        test::WriteFile(dir + "/extra.s", "@@there\r\n");

        // vekcheck runs once for the whole suite. Its results are copied onto the heap so that
        // every TEST_F reads them, and TearDownTestSuite frees them.
        const CheckRun r = RunVekCheck(dir, game_->Path());
        status_ = r.status;
        output_ = new std::string(r.output);
        json_ = new std::string(r.json);
    }
    static void TearDownTestSuite() {
        delete game_;
        delete output_;
        delete json_;
    }

    static test::TempFolder* game_;
    static int status_;
    static std::string* output_;
    static std::string* json_;
};

test::TempFolder* VekCheckFaultsTest::game_ = nullptr;
int VekCheckFaultsTest::status_ = -1;
std::string* VekCheckFaultsTest::output_ = nullptr;
std::string* VekCheckFaultsTest::json_ = nullptr;

TEST_F(VekCheckFaultsTest, EachPlantedFaultIsReportedWithItsFileAndLineInTextAndJson) {
    // Exit status 1 means the check ran and found errors; the other tests use 2 for a folder it
    // cannot read.
    EXPECT_EQ(status_, 1) << *output_;
    struct Case {
        const char* severity;
        const char* file;
        int line;
        const char* fragment;
    };
    const Case cases[] = {
        {"error", "StartUp.s", 3, "graphics\\\\missing.png"},
        {"error", "StartUp.s", 4, "@@nowhere"},
        {"error", "StartUp.s", 6, "@@gone"},
        {"error", "scene.s", 3, "nothere.s"},
        {"error", "System\\\\etc\\\\Game.dat", 2, "no Linux build"},
        {"error", "GameData\\\\data0.pack", 0, "blob.bin: damaged entry"},
        {"error", "GameData\\\\data1.pack", 0, "does not open"},
        {"error", "graphics\\\\broken.png", 0, "does not decode"},
        {"error", "sound\\\\cut.ogg", 0, "does not decode"},
        // The game names a plug-in, whose objects take any command name.
        {"warning", "StartUp.s", 9, "unknown command \\\\frobnicate"},
        {"error", "StartUp.s", 11, "unknown command \\\\zz: neither a command of the language nor one of the objects in scope here (img)"},
        {"error", "StartUp.s", 13, "sound\\\\gone.ogg is not in the game's packs"},
        {"error", "StartUp.s", 15, "intro.mpg"},
        {"warning", "StartUp.s", 17, "anim.swf is a Flash movie"},
        {"error", "StartUp.s", 19, "the folder nofolder holds no file"},
        {"warning", "System\\\\etc\\\\Game.dat", 3, "does not know the key ScreenWidht"},
        {"warning", "binary.s", 1, "NUL byte"},
        {"warning", "Extras\\\\NOTES.txt", 0, "differ only in letter case"},
        {"error", "hidden.s", 0, "a loose script hides hidden.s"},
        {"warning", "extra.s", 0, "the engine never reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        // The JSON escapes the backslash; the text shows it once.
        std::string file = c.file, fragment = c.fragment;
        // Each doubled backslash loses one character, so graphics\\missing.png becomes
        // graphics\missing.png. The ++at then steps past the backslash that is kept.
        for (std::string* s : {&file, &fragment})
            for (size_t at = 0; (at = s->find("\\\\", at)) != std::string::npos; ++at) s->erase(at, 1);
        const std::string where = file + (c.line ? ":" + std::to_string(c.line) : std::string()) + ": ";
        bool inText = false;
        // Every place the position occurs is tried, because one file and line can carry several
        // reports. The fragment must sit on the same output line; when no newline follows, find
        // returns npos and substr runs to the end.
        for (size_t at = 0; (at = output_->find(where, at)) != std::string::npos; ++at)
            inText = inText || output_->substr(at, output_->find('\n', at) - at).find(fragment) != std::string::npos;
        EXPECT_TRUE(inText) << *output_;
        // The record prefix must match the JSON exactly, spaces included. The escaped fragment
        // must then appear on that record's line, so the JSON is expected to hold one record per
        // line.
        const std::string record = std::string("{\"severity\": \"") + c.severity + "\", \"file\": \"" + c.file +
                                   "\", \"line\": " + std::to_string(c.line) + ", \"text\": \"";
        bool inJson = false;
        for (size_t at = 0; (at = json_->find(record, at)) != std::string::npos; ++at)
            inJson = inJson || json_->substr(at, json_->find('\n', at) - at).find(c.fragment) != std::string::npos;
        EXPECT_TRUE(inJson) << *json_;
    }
    // What is fine stays out of the errors: the label in scene.s, ok.png,
    // the self calls; the computed target is counted as not checkable.
    EXPECT_EQ(output_->find("@@here:"), std::string::npos);
    EXPECT_EQ(output_->find("ok.png is not"), std::string::npos);
    EXPECT_EQ(output_->find("StartUp.s:7:"), std::string::npos);
    // In apart.s, "self" means StartUp.s, the file that includes it, and StartUp.s has @@top.
    EXPECT_EQ(output_->find("apart.s:"), std::string::npos);
    EXPECT_EQ(output_->find("StartUp.s:20:"), std::string::npos);  // a folder that holds files
    EXPECT_NE(output_->find("1 jump targets or file names are computed at run time"), std::string::npos) << *output_;
}

TEST(VekCheckTest, PlayRunsACopyOfTheGameAndReportsTheFirstScriptErrorWithItsPosition) {
    test::TempFolder work("vekcheck-play");
    const std::string src = work.Path() + "/src", dir = work.Path() + "/game";
    test::WriteFile(src + "/System/etc/Game.dat", "GameTitle=Play\r\n");
    test::WriteFile(src + "/StartUp.s", "@@top\r\n\\gvar,img,bg\r\n\\scp,bg\r\n\\wait,1500\r\n\\l,\"nothere.png\"\r\n\\frobnicate\r\n");
    fs::create_directories(dir + "/GameData");
    const std::string build =
        std::string(VEK_BINARY_DIR) + "/vekpack build " + dir + "/GameData/data0.pack " + src + " --quiet";
    ASSERT_EQ(std::system(build.c_str()), 0);
    // A listing taken before the run and compared after it proves that the engine wrote its
    // configuration and log only into its copy of the game.
    const auto before = Listing(dir);
    const CheckRun r = RunVekCheck(dir, work.Path(), " --play 4");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("--play: the first script error: \\l"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothere.png: at startup.s @@top(5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("StartUp.s:6: unknown command \\frobnicate"), std::string::npos) << r.output;
    // The engine wrote its configuration and error log into the copy only.
    EXPECT_EQ(Listing(dir), before);
}

TEST(VekCheckTest, PlayChoosesTheFirstButtonOfAButtonWait) {
    // The second button lies where the pointer starts; the player must
    // move to the first one to choose it. A left click is the game's own
    // "click" key, as games bind it.
    test::TempFolder work("vekcheck-buttons");
    const std::string src = work.Path() + "/src", dir = work.Path() + "/game";
    test::WriteFile(src + "/System/etc/Game.dat", "GameTitle=Buttons\r\n");
    TBitmap picture(100, 100);
    test::WriteFile(src + "/b.png", EncodePng(picture, TPngKind::Rgba));
    test::WriteFile(src + "/StartUp.s",
                    "@@top\r\n\\gvar,btn,b1,b2\r\n\\scp,skey\r\n\\a,65537,\"click\"\r\n"
                    "\\scp,b1\r\n\\l,\"b.png\"\r\n\\p,300,300,0,0\r\n\\ss,300,300,400,400\r\n\\ui,1\r\n\\e,1\r\n"
                    "\\scp,b2\r\n\\l,\"b.png\"\r\n\\p,0,0,0,0\r\n\\ss,0,0,100,100\r\n\\ui,2\r\n\\e,1\r\n"
                    "\\btn\r\n\\if,ResultBtnInt[0]==1\r\n\\l,\"first.png\"\r\n\\fi\r\n\\l,\"second.png\"\r\n");
    fs::create_directories(dir + "/GameData");
    const std::string build =
        std::string(VEK_BINARY_DIR) + "/vekpack build " + dir + "/GameData/data0.pack " + src + " --quiet";
    ASSERT_EQ(std::system(build.c_str()), 0);
    // Only the first error's text and position are checked here, not the exit status.
    const CheckRun r = RunVekCheck(dir, work.Path(), " --play 3");
    EXPECT_NE(r.output.find("--play: the first script error: \\l"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("first.png: at startup.s @@top(19"), std::string::npos) << r.output;
}

// Status 2 is given when no game can be read at all: the folder is absent, or it has no GameData.
TEST(VekCheckTest, AFolderItCannotReadExitsWithTwo) {
    test::TempFolder work("vekcheck-none");
    EXPECT_EQ(RunVekCheck(work.Path() + "/missing", work.Path()).status, 2);
    EXPECT_EQ(RunVekCheck(work.Path(), work.Path()).status, 2);  // no GameData
    // A game folder holding nothing the engine needs is read, with errors.
    fs::create_directories(work.Path() + "/game/GameData");
    // GameData is present but holds no pack, so the game is read, the lack of a pack is an error
    // and the status is 1.
    const CheckRun r = RunVekCheck(work.Path() + "/game", work.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("no pack"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace vek
