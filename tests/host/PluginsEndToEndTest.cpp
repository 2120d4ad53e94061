// A game with plug-in object types, played by the vek program: the tests'
// library and the authors' guide's example counter, both built into the
// test game's DLL/ folder.
#include <gtest/gtest.h>

#include <sstream>

#include "VekRunner.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

TEST(PluginsEndToEnd, AGameDrivesPluginObjectsAndEveryInstanceIsDestroyedBeforeTheLibraryCloses) {
    GameCopy game("plugins");
    game.Write("DLL/notbuilt.dll", "MZ");  // a Windows library with no build here
    const std::string dump = (game.Dir() / "vars.json").string();
    const RunResult run = RunVek("--frames 5 --dump-vars " + dump + " " + game.Dir().string());
    // The undefined command at the end halts play at the error screen.
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("/DLL/testplug.so (tplug)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("/DLL/counter.so (counter)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DLL\\notbuilt.dll has no Linux build"), std::string::npos) << run.output;
    // Paths that leave the game folder are refused, and play goes on.
    EXPECT_NE(run.output.find("plug-in ..\\..\\evil.dll refused: \"..\" is refused"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("plug-in /tmp/evil.dll refused: absolute paths are refused"), std::string::npos)
        << run.output;

    const std::string vars = game.Read("vars.json");
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"sum", "10"}, {"serial", "1"}, {"text", "\"hello\""}, {"tag", "\"a\""},
        {"e0", "7"}, {"e1", "0"}, {"e2", "0"}, {"et0", "\"7\""}, {"et1", "\"\""}, {"et2", "\"x\""},
        {"cleared", "0"}, {"swapped", "100"},
        {"count", "6"}, {"name", "\"apples\""},
        {"after", "0"},
    };
    for (const auto& e : expected) EXPECT_EQ(Elements(vars, e.name), e.value) << e.name;
    const std::string errors = SjisToUtf8(game.Read("ERRORLOG.txt"));
    EXPECT_NE(errors.find("未定義の命令："), std::string::npos) << errors;
    EXPECT_NE(errors.find("(tplug).\\nosuch"), std::string::npos) << errors;

    // The library's own log: two objects, each destroyed, then one
    // finalisation as the very last call.
    std::istringstream log(game.Read("plugin-log.txt"));
    int initialized = 0, created = 0, destroyed = 0, finalized = 0;
    std::string line, last;
    while (std::getline(log, line)) {
        initialized += line == "a initialize";
        created += line.rfind("a create ", 0) == 0;
        destroyed += line.rfind("a destroy ", 0) == 0;
        finalized += line == "a finalize";
        last = line;
    }
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(last, "a finalize");
}

TEST(PluginsEndToEnd, APluginThatDoesNotLoadStopsStartUp) {
    GameCopy game("plugins");
    game.Write("DLL/counter.so", "not a library");
    const RunResult run = RunVek("--frames 3 " + game.Dir().string());
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Not Found ObjectDLL"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("EngineSetupERROR"), std::string::npos) << run.output;
    // The library loaded before it was finalised on the way out.
    EXPECT_EQ(game.Read("plugin-log.txt"), "a initialize\na finalize\n");
}

}  // namespace
}  // namespace vek
