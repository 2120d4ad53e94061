// The file, read-text log and viewed-files log objects in a game run by the
// vek program: the answers a script gets, and a name that points outside
// the game folder, which is never read (the script error ends the run).
#include <gtest/gtest.h>

#include <filesystem>

#include "VekRunner.h"
#include "base/ShiftJis.h"

namespace vek {
namespace {

struct FilesRun {
    RunResult result;
    std::string vars;
};

FilesRun PlayFiles(GameCopy& game) {
    const std::string dump = (game.Dir() / "vars.json").string();
    FilesRun run;
    run.result = RunVek("--frames 5 --dump-vars " + dump + " " + game.Dir().string());
    run.vars = game.Read("vars.json");
    return run;
}

TEST(FilesEndToEnd, ScriptsReadFilesAndTheLogs) {
    GameCopy game("files");
    FilesRun run = PlayFiles(game);
    // The script ends on the file outside the game folder (the next test).
    EXPECT_EQ(run.result.status, 3) << run.result.output;
    const struct {
        const char* name;
        std::string value;
    } expected[] = {
        {"lines", "4"},
        {"line1", "\"HP=120\""},
        {"hp", "120"},
        {"hpText", "\"120\""},
        {"name", "\"剣\""},
        {"noKey", "0"},
        {"fileName", "\"table\\\\items.txt\""},
        {"listLines", "4"},
        // Found once by the file, once by the list; the settings file is
        // the engine's own and never counts.
        {"views", "2"},
        {"sysViews", "-1"},
        {"readValue", "7"},
        {"readNone", "-1"},
    };
    for (const auto& e : expected) EXPECT_EQ(Elements(run.vars, e.name), e.value) << e.name << run.vars;
}

TEST(FilesEndToEnd, AFileOutsideTheGameFolderIsNeverRead) {
    GameCopy game("files");
    // "..\outside.txt" from the game folder, and a link in the game folder
    // that points at it.
    const fs::path outside = game.Dir() / "outside.txt";
    const fs::path folder = game.Dir() / "game";
    fs::create_directory(folder);
    for (const auto& entry : fs::directory_iterator(game.Dir()))
        if (entry.path() != folder) fs::rename(entry.path(), folder / entry.path().filename());
    game.Write("outside.txt", "secret=1\r\n");

    for (bool link : {false, true}) {
        if (link) fs::create_symlink(outside, folder / "link.txt");
        const std::string dump = (game.Dir() / "vars.json").string();
        const RunResult r = RunVek("--frames 5 --dump-vars " + dump + " " + folder.string());
        const std::string vars = game.Read("vars.json");
        const std::string log = SjisToUtf8(game.Read("game/ERRORLOG.txt"));
        EXPECT_EQ(r.status, 3) << r.output;
        const std::string name = link ? "link.txt" : "..\\outside.txt";
        EXPECT_NE(log.find("\\l:ファイルの読み込みに失敗：" + name + "\r\n"), std::string::npos) << log;
        EXPECT_EQ(Elements(vars, "afterError"), "0");
        EXPECT_EQ(Elements(vars, "lines"), "4");  // the file read before stays
        EXPECT_EQ(vars.find("secret"), std::string::npos);
        EXPECT_EQ(game.Read("outside.txt"), "secret=1\r\n");
    }
}

}  // namespace
}  // namespace vek
