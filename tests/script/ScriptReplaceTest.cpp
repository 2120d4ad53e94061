#include "script/ScriptReplaceLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "../TestSandbox.h"
#include "platform/posix/SharedLibrary.h"

namespace vek {
namespace {

namespace fs = std::filesystem;

// A game folder with the test library installed as DLL/ScrRep.SO: a game
// asks for "DLL\SCRREP.dll", so the name must be found in any case.
class ScriptReplace : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(game_ / "Dll"); }
    void Install(const char* name) { fs::copy_file(VEK_TEST_SCRREP, game_ / "Dll" / name); }
    std::string GamePath(const std::string& windowsName) const { return game_.string() + "\\" + windowsName; }

    test::TempFolder folder_{"vek-scrrep"};
    fs::path game_ = folder_.Path();
};

TEST_F(ScriptReplace, LoadsTheLibraryWhateverTheCaseAndRewritesLines) {
    Install("ScrRep.SO");
    EXPECT_EQ(FindSharedLibrary(GamePath("DLL\\SCRREP.dll")), (game_ / "Dll" / "ScrRep.SO").string());
    TScriptReplaceDLL replacer;
    ASSERT_TRUE(replacer.Load(GamePath("DLL\\SCRREP.dll")));
    EXPECT_TRUE(replacer.Loaded());
    EXPECT_EQ(replacer.ReplaceLine("\\t,abc"), "<\\t,abc>");
    EXPECT_EQ(replacer.ReplaceLine(""), "<>");
    // A line past the original 1023-byte buffer reaches the library whole.
    std::string longLine(3000, 'x');
    EXPECT_EQ(replacer.ReplaceLine(longLine), "<" + longLine + ">");
    replacer.Unload();
    EXPECT_FALSE(replacer.Loaded());
    EXPECT_EQ(replacer.ReplaceLine("abc"), "abc");
}

TEST_F(ScriptReplace, WithoutAUsableLibraryLinesPassUnchanged) {
    TScriptReplaceDLL replacer;
    EXPECT_FALSE(replacer.Load(GamePath("DLL\\SCRREP.dll")));  // no file
    // A file that is no shared object.
    std::ofstream(game_ / "Dll" / "scrrep.so") << "not a library";
    EXPECT_FALSE(replacer.Load(GamePath("DLL\\SCRREP.dll")));
    // A shared object without SRReplace: the regular-expression library's.
    Dl_info info{};
    void* symbol = dlsym(RTLD_DEFAULT, "pcre2_compile_8");
    ASSERT_TRUE(symbol && dladdr(symbol, &info));
    fs::copy_file(info.dli_fname, game_ / "Dll" / "scrrep.so", fs::copy_options::overwrite_existing);
    EXPECT_FALSE(replacer.Load(GamePath("DLL\\SCRREP.dll")));
    EXPECT_FALSE(replacer.Loaded());
    EXPECT_EQ(replacer.ReplaceLine("\\t,abc"), "\\t,abc");
}

TEST(SharedLibrary, FindsNothingForMissingPartsAndNeverABareName) {
    EXPECT_EQ(FindSharedLibrary("NoSuchFolder\\X.dll"), "");
    EXPECT_EQ(FindSharedLibrary(""), "");
    SharedLibrary library;
    EXPECT_FALSE(library.Open("./no-such-library.so"));
    EXPECT_FALSE(library.Error().empty());
    EXPECT_EQ(library.Symbol("SRReplace"), nullptr);
}

}  // namespace
}  // namespace vek
