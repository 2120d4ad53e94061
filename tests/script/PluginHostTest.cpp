// The plug-in host: which file a DLLObject setting loads (and which it never
// loads), libraries that do not load, the last library of a type word
// winning, and the lifecycle the tests' library logs: every create met by
// its destroy before the library is finalised, once.
#include "script/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../TestSandbox.h"
#include "base/ShiftJis.h"
#include "commands/ObjectTypeTable.h"
#include "services/EngineContext.h"
#include "storage/GamePathPolicy.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

using TSettings = std::array<TDLLObjectSetting, kDLLObjects>;

// Copies the given settings into the front of a full array of kDLLObjects entries; the slots past
// them keep their default value.
TSettings Settings(std::initializer_list<TDLLObjectSetting> given) {
    TSettings settings;
    std::copy(given.begin(), given.end(), settings.begin());
    return settings;
}

// Each test gets a temporary game folder with a DLL subfolder, and the tests' library is pointed
// at a log file inside it through VEK_TEST_PLUGIN_LOG.
class PluginHost : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(game_ / "DLL");
        // Set before any library is loaded, and overwritten (last argument 1) so that a value left
        // in the environment never redirects the log.
        setenv("VEK_TEST_PLUGIN_LOG", log_.c_str(), 1);
    }
    // Unset so that a library loaded after this test does not write into a folder that is removed
    // with it.
    void TearDown() override { unsetenv("VEK_TEST_PLUGIN_LOG"); }
    // Copies a built library into DLL under the name a test chooses; overwrite_existing lets a
    // case replace a file already there.
    void Install(const char* built, const std::string& name) const {
        fs::copy_file(built, game_ / "DLL" / name, fs::copy_options::overwrite_existing);
    }
    // The whole log as one string; a missing log file reads as "".
    std::string Log() const {
        std::ifstream f(log_);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // Declaration order matters: game_ is initialised from folder_ and log_ from game_.
    test::TempFolder folder_{"vek-plugins"};
    fs::path game_ = folder_.Path();
    std::string log_ = (game_ / "lifecycle.txt").string();
};

TEST_F(PluginHost, TheLastLibraryOfAWordMakesTheObjectAndEveryCreateMeetsItsDestroy) {
    // The names differ in case from the settings below ("one.dll", "TWO.dll"), so both must be
    // found by a case-insensitive lookup that maps .dll to .so.
    Install(VEK_TEST_PLUGIN, "one.so");
    Install(VEK_TEST_PLUGIN_B, "Two.SO");
    {
        TVekDLLCustomObject host(game_.string());
        // "TPlug" and "tplug" are one type word, so the second library is the one that makes
        // objects of it.
        ASSERT_TRUE(
            host.LoadPlugins(Settings({{"DLL\\one.dll", "TPlug"}, {"dll\\TWO.dll", "tplug"}}), EngineObjectTypes()))
            << host.Error();
        ASSERT_EQ(host.PluginCount(), 2u);
        // The word is kept in lower case even though the setting wrote "TPlug".
        EXPECT_EQ(host.PluginTypeWord(0), "tplug");
        // The file name is the canonical path of the file as it is named on disk, with its own
        // case.
        EXPECT_EQ(host.PluginFileName(1), fs::canonical(game_ / "DLL" / "Two.SO").string());
        TEngineContext engine;
        // Routes object creation for plug-in words through the host.
        engine.objectTypes = &host;
        // Only the last library's ObjectCreate runs: the first makes nothing
        // that would have to be destroyed.
        auto first = NewSceneObject(EngineObjectTypes(), engine, " TPLUG ", "x");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->TypeId, kPluginTypeId);
        EXPECT_STREQ(ObjectTypeWord(EngineObjectTypes(), *first), "tplug");
        EXPECT_EQ(first->Describe(), "ObjectName(tplug)");
        // This Reset is what the log shows as "b init 1".
        first->Reset();
        auto second = NewSceneObject(EngineObjectTypes(), engine, "tplug", "y");
        EXPECT_NE(second, nullptr);
        // Only the whole word matches: a longer word or an empty one makes nothing.
        EXPECT_EQ(NewSceneObject(EngineObjectTypes(), engine, "tplugs", "z"), nullptr);
        EXPECT_EQ(NewSceneObject(EngineObjectTypes(), engine, "", "z"), nullptr);
        // Built-in types are still made by the table.
        auto list = NewSceneObject(EngineObjectTypes(), engine, "list", "l");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->TypeId, 28);
    }
    // The destroys run in reverse order of creation because the locals go out of scope in that
    // order; then the host is destroyed and finalises both libraries, including a, which made
    // nothing.
    EXPECT_EQ(Log(),
              "a initialize\nb initialize\n"
              "b create 1\nb init 1\nb create 2\nb destroy 2\nb destroy 1\n"
              "a finalize\nb finalize\n");
}

TEST_F(PluginHost, APluginWordHidesTheEngineTypeOfThatWord) {
    Install(VEK_TEST_PLUGIN, "lists.so");
    TVekDLLCustomObject host(game_.string());
    testing::internal::CaptureStderr();
    // A plug-in word equal to a built-in type's word is accepted, with a note on stderr naming the
    // file and the lower-case word.
    ASSERT_TRUE(host.LoadPlugins(Settings({{"DLL\\lists.dll", "List"}}), EngineObjectTypes()));
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("lists.so (list)"), std::string::npos) << told;
    EXPECT_NE(told.find("takes the type word list"), std::string::npos) << told;
    TEngineContext engine;
    engine.objectTypes = &host;
    // The built-in list type is no longer reached through this word.
    auto object = NewSceneObject(EngineObjectTypes(), engine, "LIST", "x");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->TypeId, kPluginTypeId);
}

// Which file a setting names, and what is said about it on stderr.
TEST_F(PluginHost, OnlyRegularFilesInsideTheGameFolderAreFound) {
    Install(VEK_TEST_PLUGIN, "good.so");
    // "MZ" begins a Windows executable; the two symbolic links lead outside the game folder, once
    // by a file and once by a directory.
    std::ofstream(game_ / "DLL" / "windows.dll") << "MZ";
    fs::create_directories(game_ / "DLL" / "folder.so");
    test::TempFolder outside("vek-outside");
    std::ofstream(fs::path(outside.Path()) / "evil.so") << "x";
    fs::create_symlink(fs::path(outside.Path()) / "evil.so", game_ / "DLL" / "link.so");
    fs::create_directory_symlink(outside.Path(), game_ / "Linked");
    const std::string good = (game_ / "DLL" / "good.so").string();

    const struct {
        std::string setting;
        bool found;
        // An empty note means the case must leave path.note empty.
        const char* note;  // part of the stderr line; "" for none
    } cases[] = {
        {"DLL\\good.dll", true, ""},
        {"dll\\GOOD.DLL", true, ""},
        {"DLL/good.so", true, ""},
        {"DLL\\missing.dll", false, ""},
        {"DLL\\windows.dll", false, "has no Linux build"},
        {game_.string() + "/DLL/good.dll", false, "absolute paths are refused"},
        {"C:\\game\\DLL\\good.dll", false, "drive paths are refused"},
        {"DLL\\..\\DLL\\good.dll", false, "\"..\" is refused"},
        {"..\\x\\DLL\\good.dll", false, "\"..\" is refused"},
        {"DLL\\link.dll", false, "symbolic link"},
        {"Linked\\evil.dll", false, "outside the game folder"},
        {"DLL\\folder.dll", false, "not a regular file"},
    };
    TLooseFiles files(game_.string());
    TGamePathPolicy policy(files, game_.string());
    for (const auto& c : cases) {
        const TPluginPath path = FindPluginLibrary(policy, c.setting);
        EXPECT_EQ(!path.hostPath.empty(), c.found) << c.setting;
        if (c.found) {
            // Compared canonically, because the setting may be written in another case or with
            // another separator than the file's own name.
            EXPECT_EQ(fs::canonical(path.hostPath).string(), good) << c.setting;
        }
        // A non-empty note is checked by its first character.
        if (*c.note) {
            EXPECT_NE(path.note.find(c.note), std::string::npos) << c.setting << ": " << path.note;
        } else {
            EXPECT_EQ(path.note, "") << c.setting;
        }
    }

    // None of them stops the load; the good one loads, nothing else does.
    TVekDLLCustomObject host(game_.string());
    testing::internal::CaptureStderr();
    // Settings that find no library are skipped with a note, so the load still succeeds and only
    // "e" is counted.
    EXPECT_TRUE(host.LoadPlugins(Settings({{"DLL\\missing.dll", "a"},
                                           {"DLL\\windows.dll", "b"},
                                           {"DLL\\link.dll", "c"},
                                           {"Linked\\evil.dll", "d"},
                                           {"DLL\\good.dll", "e"}})));
    // Ends the capture; the notes were checked above.
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(host.PluginCount(), 1u);
    EXPECT_EQ(host.PluginTypeWord(0), "e");
}

// A library that is there but does not load fails the load with the
// engine's message; those loaded before it stay loaded and are finalised.
TEST_F(PluginHost, LibrariesThatDoNotLoadFailWithTheirMessage) {
    Install(VEK_TEST_PLUGIN, "good.so");
    std::ofstream(game_ / "DLL" / "text.so") << "not a library at all";
    // The tests' library marked as built for another machine.
    std::ifstream in(VEK_TEST_PLUGIN, std::ios::binary);
    std::string elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(elf.size(), 20u);
    // The copy must start with the ELF magic, because bytes 18 and 19 are read as its machine
    // field.
    ASSERT_EQ(elf.substr(1, 3), "ELF");
    const bool x86 = elf[18] == 62;               // EM_X86_64
    elf[18] = static_cast<char>(x86 ? 183 : 62);  // EM_AARCH64 or EM_X86_64
    // The high byte of the little-endian machine field; both values fit in the low byte.
    elf[19] = 0;
    std::ofstream(game_ / "DLL" / "foreign.so", std::ios::binary) << elf;
    // A build of the tests' library that lacks ObjectTimeMove.
    Install(VEK_TEST_PLUGIN_NO_TIME_MOVE, "partial.so");

    const struct {
        const char* file;
        std::string error;  // Shift-JIS
    } cases[] = {
        {"text", "Not Found ObjectDLL \r\n(" + fs::canonical(game_ / "DLL" / "text.so").string() + ")"},
        {"foreign", "Not Found ObjectDLL \r\n(" + fs::canonical(game_ / "DLL" / "foreign.so").string() + ")"},
        {"partial", Sjis("関数(ObjectTimeMove)の所得に失敗しました")},
    };
    for (const auto& c : cases) {
        // Each case starts with no log file, so Log() sees only this case's lifecycle.
        fs::remove(log_);
        {
            TVekDLLCustomObject host(game_.string());
            testing::internal::CaptureStderr();
            // The failing library comes after a good one, so what was loaded before the failure
            // stays loaded.
            EXPECT_FALSE(host.LoadPlugins(Settings(
                {{"DLL\\good.dll", "g"}, {std::string("DLL\\") + c.file + ".dll", "x"}, {"DLL\\never.dll", "n"}})))
                << c.file;
            const std::string told = testing::internal::GetCapturedStderr();
            EXPECT_EQ(host.Error(), c.error) << c.file;
            EXPECT_NE(told.find(c.file), std::string::npos) << told;
            // Only the good library is counted; the failing one is not.
            EXPECT_EQ(host.PluginCount(), 1u) << c.file;
        }
        // The partial library was never initialised, so never finalised.
        EXPECT_EQ(Log(), "a initialize\na finalize\n") << c.file;
    }
}

}  // namespace
}  // namespace vek
